-- A message with one button over the screen that shows it: DisplayDialog { 'scripts/message.lua',
-- title = label, text = label, arg = text for %1% }. Return and Escape close it as the button does.
ReadFile('scripts/lib_front.lua')

local t = gDialogTable or {}

MakeDialog {
    Bitmap { name = 'shade', image = 'game/backclouds', x = 0, y = 0, alpha = 0.6 },
    Window { name = 'messagepanel', x = kCenter, y = kCenter, w = 520, h = 380,
        Bitmap { name = 'paper', image = 'ui/dialog', x = 0, y = 0 },
        Text { name = 'title', label = t.title or 'windowtitle', font = { 'fonts/bold.mvec', 26, kFrontInk }, x = 0,
               y = 28, w = 520, h = 40, flags = kHAlignCenter + kVAlignCenter },
        Text { name = 'message', label = '#' .. GetString(t.text or 'windowtitle', PlainName(t.arg or '')),
               font = { 'fonts/regular.mvec', 20, kFrontInk }, x = 40, y = 90, w = 440, h = 150,
               flags = kHAlignCenter + kVAlignCenter },
        FrontButton('ok', 'okbutton', kCenter, 270, function() CloseWindow() end, kFrontGreenLooks, nil, nil, nil,
                    { default = true, cancel = true }),
    },
}
