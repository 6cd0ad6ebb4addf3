-- Sparks at a click: a quick ring of small bright sparks thrown outward, falling and shrinking away within
-- half a second. Started by "gActive = true; totalage=0;".
SetTexture("spark.png")
SetBlendMode(kBlendAdditiveAlpha)
RequireVelocity()
pTint = Allocate(4)
pAge = Allocate(1)
pSize = Allocate(1)
SetNumParticles(96)

gActive = false
totalage = 0

pVelocity:Init(f2dRadius(fRange(120, 260)))
pPosition:Init(fTimeScale(pVelocity))
pSize:Init(fRange(0.6, 1.1))
pScale:Init(pSize)
pTint:Init(fPick(Color(1, 0.95, 0.6, 1), Color(0.6, 0.9, 1, 1), Color(1, 1, 1, 1)))
pColor:Init(pTint)

pAge:Anim(pAge + fAge())
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pVelocity:Anim(pVelocity - fTimeScale(pVelocity * 3))
SetUpGravity(420)
pScale:Anim(pSize * fFade(pAge, 1, 500, 0.2))
pColor:Anim(pTint * fFade(pAge, 1, 250, 1, 250, 0))
Anim(fExpire(fGreater(pAge, 500)))

function Create()
end

function Update(seconds)
    totalage = totalage + seconds
    if gActive then
        gActive = false
        Spawn(16)
    end
end
