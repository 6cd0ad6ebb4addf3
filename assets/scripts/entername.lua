-- The name entry: OK is enabled only while a name is typed, and a name already in use is refused with a
-- message. Returns the name, or nil when cancelled. gNameEntryInitial (optional) is the text to start with.
ReadFile('scripts/lib_front.lua')

local initial = gNameEntryInitial or ''
gNameEntryInitial = nil

local function Accept()
    local name = GetLabel('nameedit')
    if name == '' then
        return
    end
    if IsNameInUse(name) then
        SetLabel('message', GetString('nameinuse'))
        return
    end
    CloseWindow(name)
end

MakeDialog {
    Bitmap { name = 'shade', image = 'backgrounds/mainmenu', x = 0, y = 0 },
    Window { name = 'panel', x = kCenter, y = kCenter, w = 420, h = 260,
        Bitmap { name = 'paper', image = 'ui/dialog_small', x = 0, y = 0 },
        Text { name = 'title', label = 'enternametitle', font = { 'fonts/bold.mvec', 24, kFrontInk }, x = 0, y = 8,
               w = 420, h = 36, flags = kHAlignCenter + kVAlignCenter },
        Bitmap { name = 'field', image = 'ui/textfield', x = 60, y = 78 },
        TextEdit { name = 'nameedit', label = '#' .. PlainName(initial), length = 20, enablewindow = 'ok',
                   font = { 'fonts/regular.mvec', 22, kFrontInk }, x = 72, y = 84, w = 276, h = 32,
                   flags = kVAlignCenter },
        Text { name = 'message', label = '#', font = { 'fonts/regular.mvec', 18, Color(170, 40, 30) }, x = 20,
               y = 130, w = 380, h = 30, flags = kHAlignCenter + kVAlignCenter },
        -- OK greys out while the field is empty: the grey picture lies under the live button.
        Bitmap { name = 'okoff', image = 'ui/small_disabled', x = 60, y = 180,
            Text { name = 'okofflabel', label = 'okbutton', font = { 'fonts/bold.mvec', 20, Color(150, 132, 118) }, x = 0,
                   y = 0, w = 140, h = 40, flags = kHAlignCenter + kVAlignCenter } },
        FrontButton('ok', 'okbutton', 60, 180, Accept, kFrontSmallLooks, 140, 40, 20, { default = true }),
        FrontButton('cancel', 'cancelbutton', 220, 180, function() CloseWindow() end, kFrontSmallLooks, 140, 40, 20,
                    { cancel = true }),
    },
}
-- Return presses OK (Accept), Escape Cancel; OK starts greyed without a name.
EnableWindow('ok', initial ~= '')
SetFocus('nameedit')
