-- The particle library: runs in every particle system's state before the system's own script. It allocates
-- the members the renderer reads, gives member handles and expression nodes their operators, and offers the
-- helpers descriptions are written with (Init/Anim rules, spawning, generators, time-outs, gravity).

kBlendNormal = 0
kBlendOpaque = 1
kBlendAdditiveAlpha = 2
kBlendSubtractive = 3
kBlendMode = "blendmode"

-- Expression nodes: {cmd = operation name, params = operands}.
ValueMT = {}

function CreateValue(name, args)
    local value = { cmd = name, params = args }
    setmetatable(value, ValueMT)
    return value
end

-- The seven operators build nodes of the same names; "unm" has no operation and compiles to nothing.
local function AddOperators(mt)
    mt.__lt = function(a, b) return CreateValue("lt", { a, b }) end
    mt.__le = function(a, b) return CreateValue("le", { a, b }) end
    mt.__add = function(a, b) return CreateValue("add", { a, b }) end
    mt.__sub = function(a, b) return CreateValue("sub", { a, b }) end
    mt.__div = function(a, b) return CreateValue("div", { a, b }) end
    mt.__mul = function(a, b) return CreateValue("mul", { a, b }) end
    mt.__unm = function(a) return CreateValue("unm", { a }) end
end

AddOperators(ValueMT)
AddOperators(ParticleMemberMT)

-- handle[k] reads float k (counted from 1) of the member; other keys find the handle's methods.
ParticleMemberMT.__index = function(handle, key)
    if type(key) == "number" then
        local base = GetParticleMemberParts(handle)
        return CreateValue("index", { base, key })
    end
    return ParticleMemberMT[key]
end

function CompileParameters(list)
    local sizes = {}
    for i = 1, table.getn(list) do
        sizes[i] = CompileParam(list[i])
    end
    return sizes
end

-- handle:Init(expr) sets the member when a particle is made; handle:Anim(expr) every step.
function ParticleMemberMT.Init(handle, expr)
    local base, size = GetParticleMemberParts(handle)
    CompileParameters({ CreateValue("assign", { expr, base, size }) })
    AccumulateInitStream()
end

function ParticleMemberMT.Anim(handle, expr)
    local base, size = GetParticleMemberParts(handle)
    CompileParameters({ CreateValue("assign", { expr, base, size }) })
    AccumulateAnimStream()
end

function fGreater(a, b) return fLess(b, a) end
function fGreaterEqual(a, b) return fLessEqual(b, a) end

-- A statement (for example an fExpire rule) run at creation or every step.
function Init(statement)
    CompileParameters({ statement })
    AccumulateInitStream()
end

function Anim(statement)
    CompileParameters({ statement })
    AccumulateAnimStream()
end

-- Makes n particles (fractions add up), then calls the description's Create().
function Spawn(n)
    CreateParticles(n)
    Create()
end

function Vec2(x, y) return setmetatable({ x, y }, ValueMT) end
function Vec3(x, y, z) return setmetatable({ x, y, z }, ValueMT) end
function Color(r, g, b, a) return setmetatable({ r, g, b, a }, ValueMT) end

function Do(what, ...)
    _Do(what, arg)
end

function Gravity(amount)
    DoVelocity("vAdd", Vec3(0, amount, 0))
end

-- The renderer has one blend option: the mode, or the layer when no mode is given.
function SetBlendMode(mode, layer)
    if type(mode) ~= "number" then mode = layer or 0 end
    SetRendererOption1(kBlendMode, mode)
end

-- A generator of so many particles per second: each call with the milliseconds passed answers how many are due.
function NewParticleGenerator()
    local accumulator = 0
    local generator = function(pps, ms)
        accumulator = accumulator + ms
        local n = math.floor(accumulator / 1000 * pps)
        if n > 0 then
            accumulator = accumulator - math.floor(n * 1000 / pps)
        end
        return n
    end
    ParticlesPerSecond = generator
    return generator
end

-- A time-out: answers false while time remains, true once the remaining time has gone below zero.
function NewTimeout(ms)
    local remaining = ms
    return function(step)
        if remaining < 0 then return true end
        remaining = remaining - step
        return false
    end
end

function SetTexture(name)
    _SetTexture(name)
end

function RequireVelocity()
    if not pVelocity then pVelocity = Allocate(2) end
end

function SetUpGravity(accel)
    RequireVelocity()
    pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, accel)))
end

-- The description replaces this.
function Update()
end

pPosition = Allocate(2)
pUp = Allocate(2)
pScale = Allocate(1)
pColor = Allocate(4)
pFrame = Allocate(1)
