-- The end of the campaign: the last level is won, the path is walked. A congratulation over the map, then on to
-- the main menu (the map starts again at the first level; "New game" is offered there from now on).
ReadFile('scripts/lib_front.lua')

-- Closes the layer the map ran in, so the main loop shows the main menu again.
local function ToMainMenu()
    DebugOut('Finish: on to the main menu')
    CloseWindow()
end

-- This file is swapped into the layer the game played in, which the swap leaves at size 0 × 0 until the file
-- is read: a centred panel needs a screen-sized window to be centred in.
MakeDialog {
    Bitmap { name = 'backdrop', image = 'backgrounds/map', x = 0, y = 0 },
    Window { name = 'finishscreen', x = 0, y = 0, w = 800, h = 600,
        Window { name = 'finishpanel', x = kCenter, y = kCenter, w = 520, h = 380,
            Bitmap { name = 'paper', image = 'ui/dialog', x = 0, y = 0 },
            Text { name = 'title', label = 'finish_title', font = { 'fonts/bold.mvec', 26, kFrontWhite }, x = 0, y = 12,
                   w = 520, h = 40, flags = kHAlignCenter + kVAlignCenter },
            Bitmap { name = 'cup', image = 'tropheys/100000', x = kCenter, y = 76 },
            Text { name = 'body', label = 'finish_text', font = { 'fonts/regular.mvec', 20, kFrontInk }, x = 40, y = 204,
                   w = 440, h = 90, flags = kHAlignCenter },
            FrontButton('tomenu', 'finish_button', kCenter, 300, ToMainMenu, kFrontGreenLooks, nil, nil, nil,
                        { default = true, cancel = true }),
        },
    },
}
