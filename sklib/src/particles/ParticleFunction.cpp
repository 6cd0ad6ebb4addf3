// The particle operations (the F classes), the stream runner and the table of named operations. The
// operations are private to the particle compiler: scripts reach them by name, the compiler through the table
// and the two constructors for constants and member reads.
#include "particles/ParticleFunction.h"

#include "particles/ParticleRandom.h"
#include "particles/ParticleStack.h"

#include <cmath>
#include <cstring>

bool TParticleFunction::IsKindOf(const char* className) const {
    // Only the base name and the object's exact class name match.
    return std::strcmp(className, "TParticleFunction") == 0 || std::strcmp(className, ClassName()) == 0;
}

namespace {

// Operation classes name themselves and report their result size; Execute holds the behaviour.
#define SK_PARTICLE_CLASS(Name, Opcode)                                                                                \
    const char* ClassName() const override {                                                                           \
        return #Name;                                                                                                  \
    }                                                                                                                  \
    TParticleOperationInfo Info() const override {                                                                     \
        return TParticleOperationInfo{TParticleOpcode::Opcode};                                                        \
    }                                                                                                                  \
    static std::shared_ptr<TParticleFunction> Make() {                                                                 \
        return std::make_shared<Name>();                                                                               \
    }

// Writes the value's floats into the particle from float trunc(base) on.
class FAssign : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FAssign, Assign)
    uint8_t ResultSize(int, const uint8_t*) const override { return 0; }
    bool Execute(TParticleView& particle, TParticleStack& stack) const override {
        // Three arguments are required: the value is argument 0 and the base is argument 1.
        // Example: a 3-float value with base 4 writes floats 4 to 6 when the particle holds them.
        if (stack.argumentCount != 3 || !stack.IsScalar(1))
            return false;
        int base = 0;
        int size = stack.ArgumentSize(0);
        if (!ParticleTruncate(stack.Scalar(1), base) || !particle.Holds(base, size))
            return false;
        std::memcpy(particle.floats + base, stack.Argument(0), sizeof(float) * static_cast<size_t>(size));
        return true;
    }
};

// One float of a member: (base as 8-bit) + key - 1.
class FIndex : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FIndex, Index)
    uint8_t ResultSize(int, const uint8_t*) const override { return 1; }
    bool Execute(TParticleView& particle, TParticleStack& stack) const override {
        if (stack.argumentCount != 2 || !stack.IsScalar(0) || !stack.IsScalar(1))
            return false;
        int base = 0, key = 0;
        if (!ParticleTruncate(stack.Scalar(0), base) || !ParticleTruncate(stack.Scalar(1), key))
            return false;
        // Only the low 8 bits of base are used, and key is 1-based. Example: base 260 and key 2
        // give 4 + 2 - 1 = 5.
        int at = static_cast<uint8_t>(base) + key - 1;
        if (!particle.Holds(at, 1))
            return false;
        float value = particle.floats[at];
        return stack.Push(&value, 1);
    }
};

// Writes one float of member number `member` (0 = first allocated) and pushes the value.
class FNewIndex : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FNewIndex, NewIndex)
    uint8_t ResultSize(int, const uint8_t*) const override { return 1; }
    bool Execute(TParticleView& particle, TParticleStack& stack) const override {
        if (stack.argumentCount != 3 || !stack.IsScalar(0) || !stack.IsScalar(1) || !stack.IsScalar(2))
            return false;
        int member = 0, key = 0;
        if (!ParticleTruncate(stack.Scalar(0), member) || !ParticleTruncate(stack.Scalar(1), key))
            return false;
        // The member number selects from particle.offsets, and numbers outside memberCount are
        // refused. The written value is pushed as the node's result.
        if (member < 0 || member >= particle.memberCount)
            return false;
        int at = particle.offsets[member] + key - 1;
        if (!particle.Holds(at, 1))
            return false;
        float value = stack.Scalar(2);
        particle.floats[at] = value;
        return stack.Push(&value, 1);
    }
};

// Component-wise a op b; the operands must have one size.
template <class TOp> bool ComponentWise(TParticleStack& stack, TOp op) {
    // Example: (1,2) + (3,4) gives (4,6). Operands of different sizes fail the stream.
    if (stack.argumentCount != 2 || stack.ArgumentSize(0) != stack.ArgumentSize(1))
        return false;
    int size = stack.ArgumentSize(0);
    const float* a = stack.Argument(0);
    const float* b = stack.Argument(1);
    float result[4];
    for (int i = 0; i < size; ++i)
        result[i] = op(a[i], b[i]);
    return stack.Push(result, size);
}

// A vector op a scalar.
template <class TOp> bool ByScalar(TParticleStack& stack, TOp op) {
    // The vector may be of any size, but the second operand must be a single float. Example: (2,4)
    // * 0.5 gives (1,2).
    if (stack.argumentCount != 2 || !stack.IsScalar(1))
        return false;
    int size = stack.ArgumentSize(0);
    const float* v = stack.Argument(0);
    float s = stack.Scalar(1);
    float result[4];
    for (int i = 0; i < size; ++i)
        result[i] = op(v[i], s);
    return stack.Push(result, size);
}

template <class TOp> bool Compare(TParticleStack& stack, TOp op) {
    if (stack.argumentCount != 2 || !stack.IsScalar(0) || !stack.IsScalar(1))
        return false;
    // The result is 1.0 when the comparison holds and 0.0 otherwise.
    float result = op(stack.Scalar(0), stack.Scalar(1)) ? 1.0f : 0.0f;
    return stack.Push(&result, 1);
}

uint8_t FirstSize(int count, const uint8_t* sizes) {
    // Gives 0 when there are no operands or no size array.
    return count > 0 && sizes ? sizes[0] : 0;
}

class FAdd : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FAdd, Add)
    uint8_t ResultSize(int count, const uint8_t* sizes) const override { return FirstSize(count, sizes); }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        return ComponentWise(stack, [](float a, float b) { return a + b; });
    }
};

class FSub : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FSub, Sub)
    uint8_t ResultSize(int count, const uint8_t* sizes) const override { return FirstSize(count, sizes); }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        return ComponentWise(stack, [](float a, float b) { return a - b; });
    }
};

class FMul : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FMul, Mul)
    uint8_t ResultSize(int count, const uint8_t* sizes) const override { return FirstSize(count, sizes); }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        return ByScalar(stack, [](float v, float s) { return v * s; });
    }
};

class FDiv : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FDiv, Div)
    uint8_t ResultSize(int count, const uint8_t* sizes) const override { return FirstSize(count, sizes); }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        return ByScalar(stack, [](float v, float s) { return v / s; });
    }
};

class FLt : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FLt, Lt)
    uint8_t ResultSize(int, const uint8_t*) const override { return 1; }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        return Compare(stack, [](float a, float b) { return a < b; });
    }
};

class FLe : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FLe, Le)
    uint8_t ResultSize(int, const uint8_t*) const override { return 1; }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        return Compare(stack, [](float a, float b) { return a <= b; });
    }
};

// A rate per second turned into the change over this step.
class FTimeScale : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FTimeScale, TimeScale)
    uint8_t ResultSize(int count, const uint8_t* sizes) const override { return FirstSize(count, sizes); }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        if (stack.argumentCount != 1)
            return false;
        int size = stack.ArgumentSize(0);
        const float* v = stack.Argument(0);
        float result[4];
        for (int i = 0; i < size; ++i)
            result[i] = v[i] * stack.elapsed / 1000.0f;
        return stack.Push(result, size);
    }
};

// The step's elapsed milliseconds (0 while a particle is created).
class FAge : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FAge, Age)
    uint8_t ResultSize(int, const uint8_t*) const override { return 1; }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        if (stack.argumentCount != 0)
            return false;
        return stack.Push(&stack.elapsed, 1);
    }
};

// Clears the alive mark when its condition is not zero.
class FExpire : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FExpire, Expire)
    uint8_t ResultSize(int, const uint8_t*) const override { return 1; }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        if (stack.argumentCount != 1 || !stack.IsScalar(0))
            return false;
        float result = 0.0f;
        // Pushes 1 when it expires the particle and 0 otherwise. RunParticleStream reads back the
        // cleared mark after the stream ends.
        if (stack.Scalar(0) != 0.0f) {
            stack.alive = false;
            result = 1.0f;
        }
        return stack.Push(&result, 1);
    }
};

// A vector of as many floats as it has arguments, read from the floats that begin at the first argument.
class FVec : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FVec, Vec)
    uint8_t ResultSize(int count, const uint8_t*) const override { return static_cast<uint8_t>(count); }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        // Only 1 to 4 arguments are allowed, matching the four-float result buffer.
        if (stack.argumentCount < 1 || stack.argumentCount > 4)
            return false;
        float result[4];
        std::memcpy(result, stack.Argument(0), sizeof(float) * static_cast<size_t>(stack.argumentCount));
        return stack.Push(result, stack.argumentCount);
    }
};

// A random point between two values, drawn afresh for each component.
class FRange : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FRange, Range)
    uint8_t ResultSize(int count, const uint8_t* sizes) const override { return FirstSize(count, sizes); }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        if (stack.argumentCount != 2 || stack.ArgumentSize(0) != stack.ArgumentSize(1))
            return false;
        int size = stack.ArgumentSize(0);
        const float* a = stack.Argument(0);
        const float* b = stack.Argument(1);
        float result[4];
        // Each component draws its own NextUnit value u and gives a + u × (b − a). Example: a = 0,
        // b = 10 and u = 0.25 give 2.5.
        for (int i = 0; i < size; ++i)
            result[i] = a[i] + TParticleRandom::NextUnit() * (b[i] - a[i]);
        return stack.Push(result, size);
    }
};

// One of its arguments, chosen at random, with its own size.
class FPick : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FPick, Pick)
    uint8_t ResultSize(int count, const uint8_t* sizes) const override { return FirstSize(count, sizes); }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        if (stack.argumentCount < 1)
            return false;
        // Arguments may differ in size, but ResultSize reports the first one's size.
        int chosen = static_cast<int>(TParticleRandom::Range(0, stack.argumentCount - 1));
        float result[4];
        int size = stack.ArgumentSize(chosen);
        std::memcpy(result, stack.Argument(chosen), sizeof(float) * static_cast<size_t>(size));
        return stack.Push(result, size);
    }
};

// fFade(t, key1, d1, key2, d2, ..., keyN): passes over every key whose duration fits in the remaining time,
// then blends the current key into the next by the part of its duration that has gone.
class FFade : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(FFade, Fade)
    uint8_t ResultSize(int count, const uint8_t* sizes) const override { return count > 1 && sizes ? sizes[1] : 0; }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        const int count = stack.argumentCount;
        if (count < 2 || !stack.IsScalar(0))
            return false;
        const int size = stack.ArgumentSize(1);
        float result[4];
        // With only t and one key, the key is returned as it is.
        if (count < 3) {
            std::memcpy(result, stack.Argument(1), sizeof(float) * static_cast<size_t>(size));
            return stack.Push(result, size);
        }
        // Keys sit at arguments 1, 3, 5, ...; each duration right after its key.
        if (count % 2 != 0)
            return false;
        for (int i = 1; i < count; i += 2)
            if (stack.ArgumentSize(i) != size || (i + 1 < count && !stack.IsScalar(i + 1)))
                return false;
        // Example with keys a, b, c and durations 1 and 2. When t = 2, a is passed (t becomes 1),
        // then b blends halfway toward c (part 1/2). When t = 5, both durations are passed and c
        // is returned.
        float t = stack.Scalar(0);
        int key = 1;
        for (;;) {
            const float* current = stack.Argument(key);
            if (key + 1 >= count) {
                std::memcpy(result, current, sizeof(float) * static_cast<size_t>(size));
                break;
            }
            float d = stack.Scalar(key + 1);
            if (d <= t) {
                t -= d;
                key += 2;
                continue;
            }
            // A non-positive duration above t (t below zero) cannot blend: the key itself stands.
            float part = d > 0.0f ? t / d : 0.0f;
            const float* next = stack.Argument(key + 2);
            for (int i = 0; i < size; ++i)
                result[i] = current[i] + part * (next[i] - current[i]);
            break;
        }
        return stack.Push(result, size);
    }
};

constexpr float kPi = 3.1415927410125732f;

// A point at distance r in a random direction.
class F2dRadius : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(F2dRadius, Radius2d)
    uint8_t ResultSize(int, const uint8_t*) const override { return 2; }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        if (stack.argumentCount < 1 || stack.argumentCount > 2 || !stack.IsScalar(0))
            return false;
        // An optional second argument must be two floats.
        if (stack.argumentCount == 2 && stack.ArgumentSize(1) != 2)
            return false;
        float r = stack.Scalar(0);
        // theta is spread over a full turn, so the pushed point lies on the circle of radius r.
        float theta = TParticleRandom::NextUnit() * 2.0f * kPi;
        float result[2] = {r * std::cos(theta), r * std::sin(theta)};
        return stack.Push(result, 2);
    }
};

// The direction of an angle in radians.
class F2dRotation : public TParticleFunction {
public:
    SK_PARTICLE_CLASS(F2dRotation, Rotation2d)
    uint8_t ResultSize(int, const uint8_t*) const override { return 2; }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        if (stack.argumentCount != 1 || !stack.IsScalar(0))
            return false;
        float angle = stack.Scalar(0);
        // The result is the unit vector (cos, sin) of the angle. Example: 0 gives (1, 0).
        float result[2] = {std::cos(angle), std::sin(angle)};
        return stack.Push(result, 2);
    }
};

// A constant of N floats.
template <int N> class FPush : public TParticleFunction {
public:
    // Copies exactly N floats, so values must point at N floats or more.
    explicit FPush(const float* values) { std::memcpy(mValues, values, sizeof mValues); }
    const char* ClassName() const override {
        static const char* const names[] = {"FPush<float>", "FPush<TVec2>", "FPush<TVec3>", "FPush<TVec4>"};
        // The name is chosen by N - 1, which works because N is only 1 to 4 here.
        return names[N - 1];
    }
    uint8_t ResultSize(int, const uint8_t*) const override { return N; }
    bool Execute(TParticleView&, TParticleStack& stack) const override {
        if (stack.argumentCount != 0)
            return false;
        return stack.Push(mValues, N);
    }
    TParticleOperationInfo Info() const override {
        // Reports the Push opcode with the N constant floats copied into the info.
        TParticleOperationInfo info{TParticleOpcode::Push, 0, N};
        std::memcpy(info.values, mValues, sizeof mValues);
        return info;
    }

private:
    float mValues[N];
};

// The particle's floats of one member.
class FGetParticleParam : public TParticleFunction {
public:
    FGetParticleParam(int base, int size) : mBase(base), mSize(size) {}
    const char* ClassName() const override { return "FGetParticleParam"; }
    uint8_t ResultSize(int, const uint8_t*) const override { return static_cast<uint8_t>(mSize); }
    bool Execute(TParticleView& particle, TParticleStack& stack) const override {
        // Bases below zero never come from Allocate; reads outside the particle are refused.
        if (stack.argumentCount != 0 || !particle.Holds(mBase, mSize))
            return false;
        return stack.Push(particle.floats + mBase, mSize);
    }
    TParticleOperationInfo Info() const override {
        // Reports the GetParam opcode with this read's base and size.
        return TParticleOperationInfo{TParticleOpcode::GetParam, mBase, mSize};
    }

private:
    int mBase;
    int mSize;
};

} // namespace

bool ParticleTruncate(float value, int& out) {
    constexpr float kLimit = 16777216.0f;
    // NaN fails both comparisons and is refused, as are values at or beyond ±16777216 (2^24).
    // Other values are truncated toward zero. Example: -2.7 gives -2.
    if (!(value > -kLimit && value < kLimit))
        return false;
    out = static_cast<int>(value);
    return true;
}

const std::vector<TParticleFunctionName>& ParticleFunctionNames() {
    // Entries marked true become script functions in OpenParticleScript; the others are reached
    // only through "cmd" names. FLt and FLe each appear under two names.
    static const std::vector<TParticleFunctionName> names = {
        {"assign", &FAssign::Make, false},
        {"lt", &FLt::Make, false},
        {"le", &FLe::Make, false},
        {"add", &FAdd::Make, false},
        {"mul", &FMul::Make, false},
        {"div", &FDiv::Make, false},
        {"sub", &FSub::Make, false},
        {"index", &FIndex::Make, false},
        {"newindex", &FNewIndex::Make, false},
        {"fTimeScale", &FTimeScale::Make, true},
        {"fAge", &FAge::Make, true},
        {"fPick", &FPick::Make, true},
        {"fFade", &FFade::Make, true},
        {"f2dRadius", &F2dRadius::Make, true},
        {"f2dRotation", &F2dRotation::Make, true},
        {"fVec", &FVec::Make, true},
        {"fRange", &FRange::Make, true},
        {"fExpire", &FExpire::Make, true},
        {"fLess", &FLt::Make, true},
        {"fLessEqual", &FLe::Make, true},
    };
    return names;
}

std::shared_ptr<TParticleFunction> MakeParticleConstant(const float* values, int count) {
    // Any count outside 1 to 4 gives null.
    switch (count) {
    case 1:
        return std::make_shared<FPush<1>>(values);
    case 2:
        return std::make_shared<FPush<2>>(values);
    case 3:
        return std::make_shared<FPush<3>>(values);
    case 4:
        return std::make_shared<FPush<4>>(values);
    default:
        return nullptr;
    }
}

std::shared_ptr<TParticleFunction> MakeParticleMemberRead(int base, int size) {
    if (base < 0 || size < 1 || size > 4)
        return nullptr;
    return std::make_shared<FGetParticleParam>(base, size);
}

bool RunParticleStream(const TParticleStream& stream, TParticleView& particle, float elapsed, bool& alive) {
    // Each run starts from an empty stack. elapsed and the alive mark are the only state that
    // operations share with the caller.
    TParticleStack stack;
    stack.elapsed = elapsed;
    stack.alive = alive;
    bool complete = true;
    for (const TParticleInstruction& instruction : stream) {
        const int k = instruction.argumentCount;
        // An instruction that needs more values than the stack holds stops the stream, and so does
        // an Execute that answers false. The run then reports false.
        if (k > stack.count) {
            complete = false;
            break;
        }
        // The arguments stay readable; the stack ends at them unless the operation pushes a result.
        stack.first = stack.count - k;
        stack.argumentCount = k;
        stack.count = stack.first;
        if (!instruction.operation->Execute(particle, stack)) {
            complete = false;
            break;
        }
    }
    // alive is written back even when the stream stops early, so an fExpire that ran before the
    // stop still counts.
    alive = stack.alive;
    return complete;
}
