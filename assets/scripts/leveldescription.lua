-- The level description: a title and a body from the string table (the labels come from the dialog's table),
-- and one button. Closing it tells the game window that play may start.
local t = gDialogTable or {}
local dark = Color(74, 42, 30)
local white = Color(255, 255, 255)

MakeDialog {
    Bitmap { name = 'descriptionpanel', image = 'ui/dialog', x = kCenter, y = kCenter,
        Text { name = 'title', label = t.title or 'windowtitle', font = { 'fonts/bold.mvec', 28, dark },
               x = 0, y = 28, w = kMax, h = 40, flags = kHAlignCenter },
        Text { name = 'body', label = t.body or 'level0', font = { 'fonts/regular.mvec', 20, dark },
               x = 40, y = 90, w = 440, h = 150, flags = kHAlignCenter },
        Button { name = 'ok', x = kCenter, y = 250, graphics = { 'ui/green_normal', 'ui/green_pressed', 'ui/green_rollover' },
                 command = function() DebugOut('Level description: closed'); SendGameMessage('dialogshown'); CloseWindow() end,
            Text { name = 'oklabel', label = 'description_ok', font = { 'fonts/bold.mvec', 20, white },
                   x = 0, y = 0, w = 200, h = 52, flags = kHAlignCenter + kVAlignCenter } },
    },
}
SetDefault('ok')
