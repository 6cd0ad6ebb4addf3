-- What the game's sparkle effects share, for their descriptions to require: an additive texture, particles
-- with a velocity, a tint and an age, a start by "gActive = true; totalage=0;", the tint picked per particle,
-- aging and moving, and bursts at each start.

-- The texture and blend, then the members every effect has: pVelocity, pTint (4 floats), pAge (ms). The
-- description allocates its own members after this and then calls SetNumParticles.
function SetUpSparkle(texture)
    SetTexture(texture)
    SetBlendMode(kBlendAdditiveAlpha)
    RequireVelocity()
    pTint = Allocate(4)
    pAge = Allocate(1)
    gActive = false
    totalage = 0
end

-- Each new particle takes one of the colours as its tint and starts in it.
function InitTint(...)
    pTint:Init(fPick(...))
    pColor:Init(pTint)
end

-- Every step a particle ages and moves by its velocity.
function AnimAgeAndMove()
    pAge:Anim(pAge + fAge())
    pPosition:Anim(pPosition + fTimeScale(pVelocity))
end

-- A particle older than ms is gone.
function ExpireAfter(ms)
    Anim(fExpire(fGreater(pAge, ms)))
end

-- Each start throws n particles at once.
function BurstAtEachStart(n)
    function Create()
    end
    function Update(seconds)
        totalage = totalage + seconds
        if gActive then
            gActive = false
            Spawn(n)
        end
    end
end
