-- The pause menu over the board: continue, restart the level, options (not yet offered) and back to the map;
-- over the level editor: continue or close the editor.
local dark = Color(74, 42, 30)
local white = Color(255, 255, 255)
local kLooks = { 'ui/button_normal', 'ui/button_pressed', 'ui/button_rollover' }

-- keys (optional): { default = true } takes Return, { cancel = true } Escape.
local function MenuButton(name, label, y, command, keys)
    keys = keys or {}
    return Button { name = name, x = kCenter, y = y, graphics = kLooks, command = command, default = keys.default,
                    cancel = keys.cancel, sound = 'audio/sfx/click.ogg', rolloversound = 'audio/sfx/rollover.ogg',
        Text { name = name .. 'label', label = label, font = { 'fonts/bold.mvec', 20, white },
               x = 0, y = 0, w = 200, h = 52, flags = kHAlignCenter + kVAlignCenter } }
end

local panel = { name = 'pausepanel', image = 'ui/dialog', x = kCenter, y = kCenter,
    Text { name = 'pausetitle', label = 'pause_title', font = { 'fonts/bold.mvec', 28, dark },
           x = 0, y = 30, w = kMax, h = 40, flags = kHAlignCenter },
    -- Return and Escape both go back to the board.
    MenuButton('continue', 'pause_continue', 90, function()
        DebugOut('Pause: back to the board')
        CloseWindow()
    end, { default = true, cancel = true }),
}
-- Over the level editor there is no level to restart, and the last button closes the editor.
if gEditorOpen then
    table.insert(panel, MenuButton('quit', 'pause_quit_editor', 150, function() SendGameMessage('quit') end))
else
    table.insert(panel, MenuButton('restart', 'pause_restart', 150, function() SendGameMessage('restart') end))
    table.insert(panel, MenuButton('quit', 'pause_quit', 210, function() SendGameMessage('quit') end))
end
MakeDialog { Bitmap(panel) }
