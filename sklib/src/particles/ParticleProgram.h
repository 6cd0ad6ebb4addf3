// TParticleProgram: an operation stream compiled once into steps that each run over a block of particles.
// Every value the stream would put on its value stack gets columns (one float per particle of the block for
// each component): members are gathered from the particles into columns before the steps and the written ones
// scattered back after; constants and what depends only on them and the step's time are worked out once per
// step, not per particle. A step is a tight loop over the block, so the per-particle cost is a few float
// operations and no dispatch. Random draws are made ahead, particle by particle in the order the stream would
// make them, so a run takes the same numbers from the shared generator as the per-particle interpreter.
// Streams whose work depends on a particle's values in ways columns cannot carry (an operand chosen at random
// among operands of different sizes, a member address computed from particle values) stay with the
// per-particle interpreter (RunParticleStream).
#pragma once

#include "particles/ParticleFunction.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TParticleProgram {
public:
    // Particles per block: the steps run over this many at a time.
    static constexpr int kBlock = 128;

    // Compiles the stream for particles of `stride` floats.
    void Build(const TParticleStream& stream, int stride);
    // True when the program was built from this stream (streams only grow) at this stride.
    bool IsBuiltFor(const TParticleStream& stream, int stride) const;
    // False when the stream needs the per-particle interpreter.
    bool IsCompiled() const { return mCompiled; }
    // Sets the step's elapsed milliseconds and works out the values that are the same for every particle.
    void Begin(float elapsed);
    // Runs the stream over n particles (1 .. kBlock) after Begin: the particles of those slots in storage of
    // `stride` floats per slot. alive[i] comes in true and may be cleared.
    void Run(float* storage, int stride, const uint32_t* slots, int n, bool* alive);

    // Steps that run per block, and those that run once per Begin (for tests and measurements).
    int BlockStepCount() const { return static_cast<int>(mBlockSteps.size()); }
    int StepCountPerBegin() const { return static_cast<int>(mBeginSteps.size()); }

    enum class TStepKind : uint8_t {
        Copy,
        Add,
        Sub,
        Mul,
        Div,
        Lt,
        Le,
        TimeScale,
        Expire,
        Range,
        Pick,
        Fade,
        Radius2d,
        Rotation2d,
    };
    // One step: its result columns then its operands' columns, in mRefs from `refs` on.
    struct TStep {
        TStepKind kind = TStepKind::Copy;
        uint8_t size = 0;   // Result components
        uint16_t count = 0; // Operands (pick, fade)
        uint32_t refs = 0;  // First column reference
        uint16_t draw = 0;  // First column of its random draws
    };

private:
    friend class TParticleProgramBuilder;

    float* Column(uint16_t column) { return mColumns.data() + static_cast<size_t>(column) * kBlock; }
    void RunStep(const TStep& step, int n, bool* alive);
    void RunFade(const TStep& step, int n);

    bool mCompiled = false;
    size_t mBuiltSize = static_cast<size_t>(-1);
    int mBuiltStride = -1;
    float mElapsed = 0.0f;
    bool mBegun = false;
    uint16_t mElapsedColumn = 0;
    std::vector<float> mColumns;
    std::vector<uint16_t> mRefs;
    std::vector<TStep> mBeginSteps;
    std::vector<TStep> mBlockSteps;
    // Up to four consecutive floats of a particle and their columns: read before the steps (gather) or
    // written back after them (scatter), a run at a time.
    struct TRun {
        uint16_t index = 0;
        uint8_t length = 0;
        uint16_t columns[4] = {};
    };
    template <int L, bool Scatter>
    void MoveRun(const TRun& run, float* const* particles, int n, std::ptrdiff_t distance);
    void MoveRuns(const std::vector<TRun>& runs, bool scatter, float* const* particles, int n, std::ptrdiff_t distance);
    std::vector<TRun> mGather;
    std::vector<TRun> mScatter;
    // Columns that take one random draw per particle, in draw order.
    std::vector<uint16_t> mDraws;
};
