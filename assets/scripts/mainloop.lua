-- Vexlies: the first script of a session. It runs as the window script's coroutine for the whole session:
-- it opens the title screen and keeps it, taking the messages that no window handled, until the program ends.
return function()
    DoMainWindow('scripts/title.lua')
end
