-- Runs the controls showcase as the first script: opens it and reports every message on its status line and on
-- the standard output (which the end-to-end run reads). A word waits on the clipboard for pasting.
local function Describe(m)
    if m.type == kButtonPress then
        local text = 'Pressed ' .. m.name
        if m.name ~= 'push' then
            text = text .. (GetButtonToggleState(m.name) and ' (on)' or ' (off)')
        end
        return text
    elseif m.type == 7 and m.name == 'secret' then
        return 'Typed a secret word'
    elseif m.type == 7 then
        return 'Typed in ' .. m.name .. ': ' .. GetLabel(m.name)
    elseif m.type == 9 then
        return 'Moved ' .. m.name
    elseif m.type == kDefaultAction then
        return 'Return'
    end
    return nil
end

return function()
    StringToClipboard('Lee')
    PushModal('scripts/showcase.lua')
    ReadFile('scripts/showcase.lua')
    while true do
        local m = WaitForMessage()
        local text = m and Describe(m)
        if text then
            SetLabel('status', text)
            print('showcase: ' .. text)
        end
    end
end
