-- Stars that spin out of a popped ball: a burst of a dozen golden and white stars flying outward, turning,
-- slowing down, sinking a little and fading away within a second. Started by "gActive = true; totalage=0;".
require("sparkle.lua")
SetUpSparkle("star.png")
pSpin = Allocate(1)
pSpinSpeed = Allocate(1)
SetNumParticles(64)

pPosition:Init(f2dRadius(fRange(2, 8)))
pVelocity:Init(f2dRadius(fRange(90, 170)))
pScale:Init(fRange(0.45, 0.85))
InitTint(Color(1, 0.86, 0.3, 1), Color(1, 0.66, 0.2, 1), Color(1, 1, 0.85, 1))
pSpin:Init(fRange(0, 6.2832))
pSpinSpeed:Init(fPick(-6, -3.5, 3.5, 6))
pUp:Init(f2dRotation(pSpin))

AnimAgeAndMove()
pVelocity:Anim(pVelocity - fTimeScale(pVelocity * 1.8))
SetUpGravity(160)
pSpin:Anim(pSpin + fTimeScale(pSpinSpeed))
pUp:Anim(f2dRotation(pSpin))
pColor:Anim(pTint * fFade(pAge, 1, 450, 1, 450, 0))
ExpireAfter(900)

BurstAtEachStart(12)
