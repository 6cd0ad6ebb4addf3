-- The pause menu over the board: continue, restart the level, options (not yet offered) and back to the map;
-- over the level editor: continue or close the editor.
local dark = Color(74, 42, 30)
local white = Color(255, 255, 255)
local kLooks = { 'ui/button_normal', 'ui/button_pressed', 'ui/button_rollover' }

local function MenuButton(name, label, y, command)
    return Button { name = name, x = kCenter, y = y, graphics = kLooks, command = command,
        Text { name = name .. 'label', label = label, font = { 'fonts/bold.mvec', 20, white },
               x = 0, y = 0, w = 200, h = 52, flags = kHAlignCenter + kVAlignCenter } }
end

local panel = { name = 'pausepanel', image = 'ui/dialog', x = kCenter, y = kCenter,
    Text { name = 'pausetitle', label = 'pause_title', font = { 'fonts/bold.mvec', 28, dark },
           x = 0, y = 30, w = kMax, h = 40, flags = kHAlignCenter },
    MenuButton('continue', 'pause_continue', 90, function() CloseWindow() end),
}
-- Over the level editor there is no level to restart, and the last button closes the editor.
if gEditorOpen then
    table.insert(panel, MenuButton('quit', 'pause_quit_editor', 150, function() SendGameMessage('quit') end))
else
    table.insert(panel, MenuButton('restart', 'pause_restart', 150, function() SendGameMessage('restart') end))
    table.insert(panel, MenuButton('quit', 'pause_quit', 210, function() SendGameMessage('quit') end))
end
MakeDialog { Bitmap(panel) }
SetDefault('continue')
