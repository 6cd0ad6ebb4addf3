-- Sparks at a click: a quick ring of small bright sparks thrown outward, falling and shrinking away within
-- half a second. Started by "gActive = true; totalage=0;".
require("sparkle.lua")
SetUpSparkle("spark.png")
pSize = Allocate(1)
SetNumParticles(96)

pVelocity:Init(f2dRadius(fRange(120, 260)))
pPosition:Init(fTimeScale(pVelocity))
pSize:Init(fRange(0.6, 1.1))
pScale:Init(pSize)
InitTint(Color(1, 0.95, 0.6, 1), Color(0.6, 0.9, 1, 1), Color(1, 1, 1, 1))

AnimAgeAndMove()
pVelocity:Anim(pVelocity - fTimeScale(pVelocity * 3))
SetUpGravity(420)
pScale:Anim(pSize * fFade(pAge, 1, 500, 0.2))
pColor:Anim(pTint * fFade(pAge, 1, 250, 1, 250, 0))
ExpireAfter(500)

BurstAtEachStart(16)
