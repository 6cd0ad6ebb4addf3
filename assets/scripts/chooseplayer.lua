-- The player choice: up to seven players as radio buttons; choose, add, rename or delete one.
ReadFile('scripts/lib_front.lua')

local kRows = 7
local gChoiceCount = 0

-- Called by the choice window with the current player, the number of players and the first seven names.
function UpdatePlayerChoices(current, count, names)
    gChoiceCount = count
    for i = 0, kRows - 1 do
        local name = names[i + 1]
        EnableWindow('button' .. i, name ~= nil)
        EnableWindow('name' .. i, name ~= nil)
        if name then
            SetLabel('name' .. i, PlainName(name))
            SetButtonToggleState('button' .. i, i == current)
        end
    end
    EnableWindow('choose', count > 0)
    EnableWindow('rename', count > 0)
    EnableWindow('delete', count > 0)
    EnableWindow('new', count < kRows)
end

local function Choose()
    SetCurrentUser(GetCurrentSelectedUser())
    CloseWindow('chosen')
end

local function New()
    local name = DoModal('scripts/entername.lua')
    if name and name ~= '' and not IsNameInUse(name) then
        CreateNewUser(name)
    end
    SetPlayerChoices()
end

local function Rename()
    local index = GetCurrentSelectedUser()
    gNameEntryInitial = GetSelectedPlayerName()
    local name = DoModal('scripts/entername.lua')
    if name and name ~= '' and not IsNameInUse(name) then
        SetCurrentUser(index)
        ChangeCurrentUserName(name)
    end
    SetPlayerChoices()
end

local function Delete()
    gConfirmName = GetSelectedPlayerName()
    if DoModal('scripts/confirmdelete.lua') then
        DeleteUser(GetCurrentSelectedUser())
    end
    SetPlayerChoices()
end

local function Row(i)
    local y = 86 + i * 36
    return Group {
        Button { name = 'button' .. i, type = kRadio, x = 60, y = y, graphics = kFrontRadioLooks },
        Text { name = 'name' .. i, label = '#', font = { 'fonts/regular.mvec', 20, kFrontInk }, x = 100, y = y,
               w = 300, h = 32, flags = kVAlignCenter },
    }
end

MakeDialog {
    Bitmap { name = 'shade', image = 'backgrounds/mainmenu', x = 0, y = 0 },
    Window { name = 'panel', x = kCenter, y = kCenter, w = 520, h = 380,
        Bitmap { name = 'paper', image = 'ui/dialog', x = 0, y = 0 },
        Text { name = 'title', label = 'chooseplayertitle', font = { 'fonts/bold.mvec', 24, kFrontInk }, x = 0,
               y = 28, w = 520, h = 36, flags = kHAlignCenter + kVAlignCenter },
        ChoosePlayerWindow { name = 'chooser', x = 0, y = 0, w = 520, h = 380,
            BeginGroup(), Row(0), Row(1), Row(2), Row(3), Row(4), Row(5), Row(6),
        },
        FrontButton('choose', 'choosebutton', 370, 90, Choose, kFrontSmallLooks, 140, 40, 20, { default = true }),
        FrontButton('new', 'newplayerbutton', 370, 140, New, kFrontSmallLooks, 140, 40, 20),
        FrontButton('rename', 'renamebutton', 370, 190, Rename, kFrontSmallLooks, 140, 40, 20),
        FrontButton('delete', 'deletebutton', 370, 240, Delete, kFrontSmallLooks, 140, 40, 20),
        FrontButton('close', 'cancelbutton', 370, 310, function() CloseWindow() end, kFrontSmallLooks, 140, 40, 20,
                    { cancel = true }),
    },
}
