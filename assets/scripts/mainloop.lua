-- Vexlies: the first script of a session. It runs as the window script's coroutine for the whole session
-- and takes the messages that no window handled.
return function()
    while true do
        local message = WaitForMessage()
        if message then
            gLastMessage = message
        end
    end
end
