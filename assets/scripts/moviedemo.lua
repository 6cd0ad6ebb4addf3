-- The movie showcase: the sprite showcase's screen, then the demo movie (assets/movies/demo.ogv, made by
-- tools/skmovie/regenerate) over it with its texts from the string table and its jingle; Escape, Space, Return or
-- a click skip it. The screen below comes back when the movie ends.
return function()
    local screen = PushModal('scripts/spritedemo.lua')
    ReadFile('scripts/spritedemo.lua')
    Pause(1000)
    if StartMovie('movies/demo.ogv', true, true) then
        while IsMoviePlaying() do
            Pause(20)
        end
        StopMovie()
    end
    while true do
        WaitForMessage()
    end
end
