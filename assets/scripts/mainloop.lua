-- Vexlies: the first script of a session. It runs as the window script's coroutine for the whole session:
-- the title for a moment, then the main menu again and again; a first start asks for a name first.
local function AskForFirstName()
    local name = DoModal('scripts/entername.lua')
    if name and name ~= '' and not IsNameInUse(name) then
        CreateNewUser(name)
    end
end

return function()
    local title = PushModal('scripts/title.lua')
    ReadFile('scripts/title.lua')
    Pause(2500, true)
    PopModal(title)
    while true do
        if GetNumUsers() == 0 then
            AskForFirstName()
        end
        local choice = DoModal('scripts/mainmenu.lua')
        if choice == 'play' then
            if GetNumUsers() == 0 then
                AskForFirstName()
            elseif loadfile('scripts/map.lua') then
                DoModal('scripts/map.lua')
            end
        elseif choice == 'editor' then
            DoModal('scripts/editor.lua')
            gEditorOpen = nil
        end
    end
end
