-- The level description: a title and a body from the string table (the labels come from the dialog's table),
-- and one button. A level's page ("level" and its number) is titled with the level as players count it, from 1,
-- and its button starts play: closing it tells the game window that play may start. The time-up page (body
-- "time_up") has its own title and a button that says it leads back to the map.
local t = gDialogTable or {}
local dark = Color(74, 42, 30)
local white = Color(255, 255, 255)

local body = t.body or 'level0'
local title = t.title or 'windowtitle'
local button = 'description_ok'
local timeUp = body == 'time_up'
local level = tonumber(string.match(body, '^level(%d+)$') or '')
if timeUp then
    title = 'timeup_title'
    button = 'timeup_button'
elseif level then
    title = '#' .. GetString('level_title', tostring(level + 1))
end

local function Close()
    DebugOut('Level description: closed')
    if not timeUp then
        SendGameMessage('dialogshown')
    end
    CloseWindow()
end

MakeDialog {
    Bitmap { name = 'descriptionpanel', image = 'ui/dialog', x = kCenter, y = kCenter,
        Text { name = 'title', label = title, font = { 'fonts/bold.mvec', 28, dark },
               x = 0, y = 28, w = kMax, h = 40, flags = kHAlignCenter },
        Text { name = 'body', label = body, font = { 'fonts/regular.mvec', 20, dark },
               x = 40, y = 90, w = 440, h = 150, flags = kHAlignCenter },
        -- The one way on: Return and Escape press it too.
        Button { name = 'ok', x = kCenter, y = 250, default = true, cancel = true, sound = 'audio/sfx/click.ogg',
                 graphics = { 'ui/green_normal', 'ui/green_pressed', 'ui/green_rollover' }, command = Close,
            Text { name = 'oklabel', label = button, font = { 'fonts/bold.mvec', 20, white },
                   x = 0, y = 0, w = 200, h = 52, flags = kHAlignCenter + kVAlignCenter } },
    },
}
