-- A glitter trail: each start scatters two glints at once and more around the point for a quarter of a
-- second; each glint twinkles (grows and shrinks twice), drifts up a little and fades. Owners start it point after point along
-- a path, so the glitter follows the path. Started by "gActive = true; totalage=0;".
require("sparkle.lua")
SetUpSparkle("glint.png")
pSize = Allocate(1)
SetNumParticles(48)

local generator = NewParticleGenerator()

pPosition:Init(f2dRadius(fRange(0, 10)))
pVelocity:Init(Vec2(fRange(-8, 8), fRange(-30, -12)))
pSize:Init(fRange(0.5, 0.9))
pScale:Init(0)
InitTint(Color(1, 1, 1, 1), Color(1, 0.92, 0.55, 1), Color(0.75, 0.9, 1, 1))
pUp:Init(f2dRotation(fRange(-1.9, -1.25)))

AnimAgeAndMove()
pScale:Anim(pSize * fFade(pAge, 0, 180, 1, 180, 0.35, 180, 1, 260, 0))
pColor:Anim(pTint * fFade(pAge, 1, 520, 1, 280, 0))
ExpireAfter(800)

function Create()
end

function Update(seconds)
    if gActive and totalage == 0 then
        Spawn(2)
    end
    totalage = totalage + seconds
    if gActive then
        local n = generator(40, seconds * 1000)
        if n > 0 then
            Spawn(n)
        end
        if totalage > 0.25 then
            gActive = false
        end
    end
end
