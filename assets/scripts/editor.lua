-- The level editor screen: the editor window on the board (700 x 548) with a line of help, the current link with
-- the board's counts and a warning line over its top; the tool column on the right (Save, Load, Clear links,
-- Clear all, the grid snap, the level whose colours a try plays with, Try it, Quit) and the file name along the
-- bottom. Opened from the main menu when the setting "editor=1" is given; Quit (or Escape, then the pause
-- menu's last button) closes it.
local white = Color(255, 255, 255)
local ink = Color(74, 42, 30)
local kToolLooks = { 'editor/button_normal', 'editor/button_pressed', 'editor/button_rollover' }
local kTryLooks = { 'editor/green_normal', 'editor/green_pressed', 'editor/green_rollover' }
local kCheckLooks = { 'ui/check_off', 'ui/check_on', 'ui/check_off_rollover', 'ui/check_on_rollover' }
local kColumnX = 704

-- The pause menu offers to close the editor while it is open (the main loop clears this when it closes).
gEditorOpen = true
-- The level whose colours, goals and backdrop a try plays with; -1 is the player's current level.
gEditorLevel = gEditorLevel or -1

local function Tool(name, label, y, command, looks)
    return Button { name = name, x = kColumnX, y = y, graphics = looks or kToolLooks, command = command,
        Text { name = name .. 'label', label = label, font = { 'fonts/bold.mvec', 13, white }, x = 0, y = 0, w = 92,
               h = 27, flags = kHAlignCenter + kVAlignCenter } }
end

-- The name in the field is the file Save and Load use.
local function Command(command)
    return function()
        gLevelFileName = GetLabel('filename')
        SendGameMessage(command)
    end
end

local function ShowLevel()
    if gEditorLevel < 0 then
        SetLabel('trylevel', GetString('editor_currentlevel'))
    else
        SetLabel('trylevel', GetString('editor_level', tostring(gEditorLevel)))
    end
end

-- The choice runs from the current level through every level of the level list.
local function StepLevel(step)
    return function()
        local count = EditorLevelCount()
        gEditorLevel = gEditorLevel + step
        if gEditorLevel >= count then
            gEditorLevel = -1
        elseif gEditorLevel < -1 then
            gEditorLevel = count - 1
        end
        ShowLevel()
        SendGameMessage('focus')
    end
end

local function Snap()
    SendGameMessage(GetButtonToggleState('snap') and 'snap_on' or 'snap_off')
end

-- The board is saved to the editor's working file and played in the game window over the editor; Escape there
-- brings the editor back, which then takes the commands again.
local function TryIt()
    if not SendGameMessage('try') then
        return
    end
    gEditorTry = { level = gEditorLevel }
    DoModal('scripts/game.lua')
    gEditorTry = nil
end

MakeDialog {
    Bitmap { name = 'backdrop', image = 'editor/backdrop', x = 0, y = 0 },
    EditorWindow { name = 'editor', x = 0, y = 0, w = 700, h = 548, status_text = 'status', warning_text = 'warning',
                   swatch_x = 8, swatch_y = 25, swatch_size = 14 },
    Text { name = 'help', label = 'editor_help', font = { 'fonts/regular.mvec', 12, Color(220, 228, 236) }, x = 8,
           y = 4, w = 690, h = 16 },
    Text { name = 'status', label = '#', font = { 'fonts/bold.mvec', 13, white }, x = 28, y = 23, w = 670, h = 18 },
    Text { name = 'warning', label = '#', font = { 'fonts/bold.mvec', 13, Color(255, 170, 60) }, x = 8, y = 42,
           w = 690, h = 18 },

    Tool('save', 'editor_save', 10, Command('save')),
    Tool('load', 'editor_load', 46, Command('load')),
    Tool('clearlinks', 'editor_clearlinks', 96, function() SendGameMessage('delete_links') end),
    Tool('clearall', 'editor_clearall', 132, function() SendGameMessage('clear') end),
    Button { name = 'snap', type = kToggle, x = kColumnX + 4, y = 184, graphics = kCheckLooks, command = Snap },
    Text { name = 'snaplabel', label = 'editor_snap', font = { 'fonts/bold.mvec', 13, white }, x = kColumnX + 40,
           y = 184, w = 56, h = 32, flags = kVAlignCenter },
    Text { name = 'colourslabel', label = 'editor_colours', font = { 'fonts/regular.mvec', 12, white }, x = kColumnX,
           y = 236, w = 92, h = 16, flags = kHAlignCenter },
    Tool('levelback', '#\\<', 256, StepLevel(-1)),
    Text { name = 'trylevel', label = '#', font = { 'fonts/bold.mvec', 13, Color(255, 226, 150) }, x = kColumnX,
           y = 288, w = 92, h = 18, flags = kHAlignCenter },
    Tool('levelon', '#>', 308, StepLevel(1)),
    Tool('try', 'editor_try', 360, TryIt, kTryLooks),
    Tool('quit', 'editor_quit', 508, function() SendGameMessage('quit') end),

    Text { name = 'filelabel', label = 'editor_file', font = { 'fonts/bold.mvec', 14, white }, x = 8, y = 560, w = 40,
           h = 28, flags = kVAlignCenter },
    Bitmap { name = 'field', image = 'editor/field', x = 48, y = 560 },
    TextEdit { name = 'filename', label = '#', length = 60, font = { 'fonts/regular.mvec', 15, ink }, x = 56, y = 561,
               w = 326, h = 26, flags = kVAlignCenter },
}
SetLabel('filename', gLevelFileName or '')
ShowLevel()
