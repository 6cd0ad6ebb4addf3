-- A trophy dialog, shown when a level won earns a trophy: the title band, the trophy's picture, its name and
-- what it was won for (labels from the string table), and a button that closes the dialog.
local dark = Color(74, 42, 30)
local white = Color(255, 255, 255)

-- trophy = { image = picture name, name = label of the trophy's name, text = label of what it was won for }.
-- The picture is drawn from its double-size rendering at three quarters, larger than in flight and still crisp.
function TrophyDialog(trophy)
    MakeDialog {
        Bitmap { name = 'trophypanel', image = 'ui/dialog', x = kCenter, y = kCenter,
            Text { name = 'title', label = 'trophy_title', font = { 'fonts/bold.mvec', 28, dark },
                   x = 0, y = 28, w = kMax, h = 40, flags = kHAlignCenter },
            Bitmap { name = 'picture', image = trophy.image .. '@2x', scale = 0.75, x = 40, y = 78 },
            Text { name = 'trophyname', label = trophy.name, font = { 'fonts/bold.mvec', 26, dark },
                   x = 206, y = 100, w = 280, h = 36, flags = kVAlignCenter },
            Text { name = 'body', label = trophy.text, font = { 'fonts/regular.mvec', 20, dark },
                   x = 206, y = 146, w = 280, h = 110 },
            -- The one way on: Return and Escape press it too.
            Button { name = 'ok', default = true, cancel = true, sound = 'audio/sfx/click.ogg', x = kCenter, y = 272,
                     graphics = { 'ui/green_normal', 'ui/green_pressed', 'ui/green_rollover' },
                     command = function() CloseWindow() end,
                Text { name = 'oklabel', label = 'trophy_ok', font = { 'fonts/bold.mvec', 20, white },
                       x = 0, y = 0, w = 200, h = 52, flags = kHAlignCenter + kVAlignCenter } },
        },
    }
end
