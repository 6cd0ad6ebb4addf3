-- Asks before a player is deleted; returns true when confirmed. gConfirmName is the player's name.
ReadFile('scripts/lib_front.lua')

MakeDialog {
    Bitmap { name = 'shade', image = 'backgrounds/mainmenu', x = 0, y = 0 },
    Window { name = 'panel', x = kCenter, y = kCenter, w = 420, h = 260,
        Bitmap { name = 'paper', image = 'ui/dialog_small', x = 0, y = 0 },
        Text { name = 'question', label = '#', font = { 'fonts/bold.mvec', 22, kFrontInk }, x = 30, y = 40, w = 360,
               h = 110, flags = kHAlignCenter + kVAlignCenter },
        FrontButton('yes', 'yesbutton', 60, 180, function() CloseWindow(true) end, kFrontSmallLooks, 140, 40, 20),
        FrontButton('no', 'nobutton', 220, 180, function() CloseWindow(false) end, kFrontSmallLooks, 140, 40, 20,
                    { default = true, cancel = true }),
    },
}
SetLabel('question', GetString('deleteconfirm', PlainName(gConfirmName or '')))
