-- The animation library: the vocabulary of animation scripts. Runs in every animated sprite's script host
-- before the animation's own script; the sprite gives it SetCurrentFrame, WaitLuaNextFrame, SetAlpha, Load,
-- GetScript, Die, Pause, IsPlaying and Random. Frame numbers in lists are 1-based.

local frameDelay = 16

alpha = 1
alphadelta = 0
alphacount = 0

-- The pause between frames, in milliseconds.
function delay( ms )
    frameDelay = ms
end

function pause( ms )
    WaitLuaNextFrame( ms )
end

function showFrame()
    WaitLuaNextFrame( frameDelay )
end

-- Fades reach their end over the next n frames shown by frames{}.
function fadeout( n )
    alphadelta = -alpha / n
    alphacount = n
end

function fadein( n )
    alphadelta = ( 1 - alpha ) / n
    alphacount = n
end

function setAlpha( a )
    alpha = a
    SetAlpha( a )
end

-- Shows the listed frames in order, one frame delay each, stepping a running fade.
function frames( list )
    count = table.getn( list )
    for i = 1, count do
        frame = list[ i ]
        if alphacount ~= 0 then
            alpha = alpha + alphadelta
            SetAlpha( alpha )
            alphacount = alphacount - 1
            if alphacount == 0 then
                alphadelta = 0
            end
        end
        SetCurrentFrame( frame - 1 )
        WaitLuaNextFrame( frameDelay )
    end
end

function loop( n, list )
    for i = 1, n do
        frames( list )
    end
end

-- Switches the sprite to another animation and plays its function (t.anim, "DoAnim" by default).
function run( t )
    local name = t[ 1 ]
    local image = t.image or ""
    local mask = t.mask or ""
    local anim = t.anim or "DoAnim"
    if Load( name, image, mask ) then
        local chunk = loadstring( GetScript() .. "; " .. anim .. "()" )
        if chunk then
            chunk()
        end
    end
end

function die()
    Die()
end

function halt()
    Pause( true, -1 )
end

function isPlaying( n )
    return IsPlaying( n or -1 )
end

function endReferences()
end

function stop( n )
    Pause( true, n or -1 )
end

function random( a, b )
    return Random( a, b )
end
