-- A tutorial page shown once per player: a title, a short explanation from the string table
-- ("tutorial_" .. name) and a button; closing it tells the game window ("tutorial" .. name .. "shown"),
-- which stores the flag.
local dark = Color(74, 42, 30)
local white = Color(255, 255, 255)

function TutorialPage(name)
    MakeDialog {
        Bitmap { name = 'tutorialpanel', image = 'ui/dialog_small', x = kCenter, y = 330,
            Text { name = 'title', label = 'tutorial_title', font = { 'fonts/bold.mvec', 24, dark },
                   x = 0, y = 8, w = 420, h = 36, flags = kHAlignCenter + kVAlignCenter },
            Text { name = 'body', label = 'tutorial_' .. name, font = { 'fonts/regular.mvec', 20, dark },
                   x = 30, y = 64, w = 360, h = 110, flags = kHAlignCenter },
            -- The one way on: Return and Escape press it too.
            Button { name = 'ok', default = true, cancel = true, sound = 'audio/sfx/click.ogg', x = kCenter, y = 180,
                     graphics = { 'ui/green_normal', 'ui/green_pressed', 'ui/green_rollover' },
                     command = function() SendGameMessage('tutorial' .. name .. 'shown'); CloseWindow() end,
                Text { name = 'oklabel', label = 'tutorial_ok', font = { 'fonts/bold.mvec', 20, white },
                       x = 0, y = 0, w = 200, h = 52, flags = kHAlignCenter + kVAlignCenter } },
        },
    }
end
