// TParticleFunction: one operation of a compiled particle rule. Each operation reads its arguments from the
// top entries of the value stack, checks their count and sizes, and pushes its result in their place. An
// operation that does not get what it needs answers false, which ends the stream for that particle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TParticleStack;
struct TParticleView;

// What an operation is, for the compiler that turns a stream into column steps (TParticleProgram).
enum class TParticleOpcode : uint8_t {
    Assign,
    Index,
    NewIndex,
    Add,
    Sub,
    Mul,
    Div,
    Lt,
    Le,
    TimeScale,
    Age,
    Expire,
    Vec,
    Range,
    Pick,
    Fade,
    Radius2d,
    Rotation2d,
    Push,
    GetParam,
};

// An operation's kind with its stored data: the floats of a constant, the base and size of a member read.
struct TParticleOperationInfo {
    TParticleOpcode opcode = TParticleOpcode::Push;
    int base = 0;
    int size = 0;
    float values[4] = {};
};

class TParticleFunction {
public:
    virtual ~TParticleFunction() = default;
    virtual const char* ClassName() const = 0;
    virtual bool IsKindOf(const char* className) const;
    // The size of the value it pushes (0 when it pushes nothing), given the compile-time argument sizes.
    virtual uint8_t ResultSize(int argumentCount, const uint8_t* argumentSizes) const = 0;
    virtual bool Execute(TParticleView& particle, TParticleStack& stack) const = 0;
    virtual TParticleOperationInfo Info() const = 0;
};

using TParticleFunctionFactory = std::shared_ptr<TParticleFunction> (*)();

// One compiled instruction: the operation, its argument count and the argument sizes seen when compiling.
struct TParticleInstruction {
    std::shared_ptr<TParticleFunction> operation;
    uint8_t argumentCount = 0;
    std::vector<uint8_t> argumentSizes;
};

using TParticleStream = std::vector<TParticleInstruction>;

// The named operations in the order the engine registers them: ("assign", FAssign) ... ("fLessEqual", FLe).
// The names from "fTimeScale" on are also script functions that build expression nodes.
struct TParticleFunctionName {
    const char* name;
    TParticleFunctionFactory factory;
    bool scriptFunction;
};
const std::vector<TParticleFunctionName>& ParticleFunctionNames();

// A constant of 1 to 4 floats (FPush<float>, FPush<TVec2>, FPush<TVec3>, FPush<TVec4>).
std::shared_ptr<TParticleFunction> MakeParticleConstant(const float* values, int count);
// A read of the particle's floats base .. base + size - 1 (FGetParticleParam).
std::shared_ptr<TParticleFunction> MakeParticleMemberRead(int base, int size);

// A float from the value stack as an integer, truncated toward zero. False for NaN and for magnitudes beyond
// 2^24, which no particle address or member number reaches (and which would not fit an int).
bool ParticleTruncate(float value, int& out);

// Runs a stream over one particle: true when every instruction ran, false when one answered false or found
// fewer entries than it takes (the rest of the stream is skipped). `alive` comes in set and may be cleared.
bool RunParticleStream(const TParticleStream& stream, TParticleView& particle, float elapsed, bool& alive);
