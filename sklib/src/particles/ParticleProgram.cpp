// Compiling an operation stream into column steps, and running the steps over blocks of particles. The
// compiler walks the stream as the interpreter would, but with sizes and columns instead of values: an
// operation that the interpreter would refuse for every particle (wrong count or sizes, a full value stack)
// ends the program there, as it ends the interpreter's run.
#include "particles/ParticleProgram.h"

#include "particles/ParticleRandom.h"
#include "particles/ParticleStack.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <map>

namespace {

constexpr float kPi = 3.1415927410125732f;
// More columns than this is no particle rule anyone writes: such a stream stays with the interpreter.
constexpr size_t kMaxColumns = 4096;

enum class TColumnKind : uint8_t {
    Constant,  // Filled when built
    Elapsed,   // The step's milliseconds, filled by Begin
    BeginTemp, // A result that is the same for every particle, worked out by Begin
    Particle,  // One float of the particle: gathered, and scattered back when written
    Temp,      // A result per particle
    Draw,      // One random draw per particle
};

} // namespace

// Walks a stream with the value stack's shapes, emitting steps. Private to this file.
class TParticleProgramBuilder {
public:
    TParticleProgramBuilder(TParticleProgram& program, int stride) : mProgram(program), mStride(stride) {
        mParticleColumns.assign(static_cast<size_t>(stride), -1);
        mRead.assign(static_cast<size_t>(stride), false);
        mWritten.assign(static_cast<size_t>(stride), false);
        mProgram.mElapsedColumn = NewColumn(TColumnKind::Elapsed);
    }

    // False when the stream has to stay with the per-particle interpreter.
    bool Compile(const TParticleStream& stream) {
        for (const TParticleInstruction& instruction : stream) {
            const int k = instruction.argumentCount;
            if (k > static_cast<int>(mStack.size()))
                break;
            const TOutcome outcome = Apply(instruction.operation->Info(), static_cast<int>(mStack.size()) - k, k);
            if (outcome == TOutcome::Interpret || mKinds.size() > kMaxColumns)
                return false;
            if (outcome == TOutcome::Stop)
                break;
        }
        Finish();
        return true;
    }

private:
    using TStepKind = TParticleProgram::TStepKind;
    enum class TOutcome { Next, Stop, Interpret };

    // A value on the stack: its size and the columns that hold its components.
    struct TEntry {
        int size = 0;
        uint16_t columns[4] = {};
        bool known = false; // A constant whose floats are known now
        float values[4] = {};
    };

    uint16_t NewColumn(TColumnKind kind) {
        mKinds.push_back(kind);
        mConstantValues.push_back(0.0f);
        return static_cast<uint16_t>(mKinds.size() - 1);
    }

    uint16_t ConstantColumn(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        auto it = mConstants.find(bits);
        if (it != mConstants.end())
            return it->second;
        const uint16_t column = NewColumn(TColumnKind::Constant);
        mConstantValues[column] = value;
        mConstants.emplace(bits, column);
        return column;
    }

    uint16_t ParticleColumn(int index) {
        int& column = mParticleColumns[static_cast<size_t>(index)];
        if (column < 0) {
            column = NewColumn(TColumnKind::Particle);
            mFloatOfColumn.emplace(static_cast<uint16_t>(column), index);
        }
        return static_cast<uint16_t>(column);
    }

    bool Uniform(uint16_t column) const {
        const TColumnKind kind = mKinds[column];
        return kind == TColumnKind::Constant || kind == TColumnKind::Elapsed || kind == TColumnKind::BeginTemp;
    }

    bool Holds(int base, int size) const { return base >= 0 && size >= 0 && base + size <= mStride; }

    // Marks particle floats read by a step, so they are gathered.
    void NoteRead(uint16_t column) {
        auto it = mFloatOfColumn.find(column);
        if (it != mFloatOfColumn.end())
            mRead[static_cast<size_t>(it->second)] = true;
    }

    // A step whose result takes fresh columns. It runs once per Begin when it draws nothing, has no effect on
    // the alive mark and reads only values that are the same for every particle.
    TEntry Emit(TStepKind kind, int size, const std::vector<uint16_t>& operands, int count = 0, int draws = 0) {
        bool uniform = draws == 0 && kind != TStepKind::Expire;
        for (uint16_t column : operands)
            uniform = uniform && Uniform(column);
        TParticleProgram::TStep step;
        step.kind = kind;
        step.size = static_cast<uint8_t>(size);
        step.count = static_cast<uint16_t>(count);
        step.refs = static_cast<uint32_t>(mProgram.mRefs.size());
        TEntry result;
        result.size = size;
        for (int c = 0; c < size; ++c) {
            result.columns[c] = NewColumn(uniform ? TColumnKind::BeginTemp : TColumnKind::Temp);
            mProgram.mRefs.push_back(result.columns[c]);
        }
        for (uint16_t column : operands) {
            mProgram.mRefs.push_back(column);
            NoteRead(column);
        }
        if (draws > 0) {
            // Consecutive columns, one per draw in the order the interpreter makes them.
            step.draw = static_cast<uint16_t>(mKinds.size());
            for (int d = 0; d < draws; ++d)
                mProgram.mDraws.push_back(NewColumn(TColumnKind::Draw));
        }
        (uniform ? mProgram.mBeginSteps : mProgram.mBlockSteps).push_back(step);
        return result;
    }

    void EmitCopy(const uint16_t* to, const uint16_t* from, int size) {
        TParticleProgram::TStep step;
        step.kind = TStepKind::Copy;
        step.size = static_cast<uint8_t>(size);
        step.refs = static_cast<uint32_t>(mProgram.mRefs.size());
        mProgram.mRefs.insert(mProgram.mRefs.end(), to, to + size);
        mProgram.mRefs.insert(mProgram.mRefs.end(), from, from + size);
        for (int c = 0; c < size; ++c)
            NoteRead(from[c]);
        mProgram.mBlockSteps.push_back(step);
    }

    // Values on the stack are copies: before particle floats are written, every entry that still reads them
    // in place gets columns of its own.
    void Detach(const uint16_t* targets, int count) {
        for (TEntry& entry : mStack) {
            bool touched = false;
            for (int c = 0; c < entry.size; ++c)
                for (int t = 0; t < count; ++t)
                    touched = touched || entry.columns[c] == targets[t];
            if (!touched)
                continue;
            uint16_t copies[4];
            for (int c = 0; c < entry.size; ++c)
                copies[c] = NewColumn(TColumnKind::Temp);
            EmitCopy(copies, entry.columns, entry.size);
            std::memcpy(entry.columns, copies, sizeof copies);
        }
    }

    static void AddColumns(std::vector<uint16_t>& operands, const TEntry& entry) {
        operands.insert(operands.end(), entry.columns, entry.columns + entry.size);
    }

    // One instruction over the stack's shapes; the arguments are entries first .. first + k - 1.
    TOutcome Apply(const TParticleOperationInfo& info, int first, int k) {
        auto arg = [&](int i) -> TEntry& { return mStack[static_cast<size_t>(first + i)]; };
        auto scalar = [&](int i) { return arg(i).size == 1; };
        auto operandsOf = [&](std::initializer_list<int> indices) {
            std::vector<uint16_t> operands;
            for (int i : indices)
                AddColumns(operands, arg(i));
            return operands;
        };
        TEntry result;
        switch (info.opcode) {
        case TParticleOpcode::Assign: {
            if (k != 3 || !scalar(1))
                return TOutcome::Stop;
            if (!arg(1).known)
                return TOutcome::Interpret;
            int base = 0;
            const int size = arg(0).size;
            if (!ParticleTruncate(arg(1).values[0], base) || !Holds(base, size))
                return TOutcome::Stop;
            uint16_t targets[4];
            for (int c = 0; c < size; ++c) {
                targets[c] = ParticleColumn(base + c);
                mWritten[static_cast<size_t>(base + c)] = true;
            }
            Detach(targets, size);
            EmitCopy(targets, arg(0).columns, size);
            mStack.resize(static_cast<size_t>(first));
            return TOutcome::Next;
        }
        case TParticleOpcode::Index: {
            if (k != 2 || !scalar(0) || !scalar(1))
                return TOutcome::Stop;
            if (!arg(0).known || !arg(1).known)
                return TOutcome::Interpret;
            int base = 0, key = 0;
            if (!ParticleTruncate(arg(0).values[0], base) || !ParticleTruncate(arg(1).values[0], key))
                return TOutcome::Stop;
            const int at = static_cast<uint8_t>(base) + key - 1;
            if (!Holds(at, 1))
                return TOutcome::Stop;
            result.size = 1;
            result.columns[0] = ParticleColumn(at);
            break;
        }
        case TParticleOpcode::NewIndex:
            return TOutcome::Interpret;
        case TParticleOpcode::Add:
        case TParticleOpcode::Sub:
            if (k != 2 || arg(0).size != arg(1).size)
                return TOutcome::Stop;
            result = Emit(info.opcode == TParticleOpcode::Add ? TStepKind::Add : TStepKind::Sub, arg(0).size,
                          operandsOf({0, 1}));
            break;
        case TParticleOpcode::Mul:
        case TParticleOpcode::Div:
            if (k != 2 || !scalar(1))
                return TOutcome::Stop;
            result = Emit(info.opcode == TParticleOpcode::Mul ? TStepKind::Mul : TStepKind::Div, arg(0).size,
                          operandsOf({0, 1}));
            break;
        case TParticleOpcode::Lt:
        case TParticleOpcode::Le:
            if (k != 2 || !scalar(0) || !scalar(1))
                return TOutcome::Stop;
            result = Emit(info.opcode == TParticleOpcode::Lt ? TStepKind::Lt : TStepKind::Le, 1, operandsOf({0, 1}));
            break;
        case TParticleOpcode::TimeScale:
            if (k != 1)
                return TOutcome::Stop;
            result = Emit(TStepKind::TimeScale, arg(0).size, operandsOf({0}));
            break;
        case TParticleOpcode::Age:
            if (k != 0)
                return TOutcome::Stop;
            result.size = 1;
            result.columns[0] = mProgram.mElapsedColumn;
            break;
        case TParticleOpcode::Expire:
            if (k != 1 || !scalar(0))
                return TOutcome::Stop;
            result = Emit(TStepKind::Expire, 1, operandsOf({0}));
            break;
        case TParticleOpcode::Vec: {
            if (k < 1 || k > 4)
                return TOutcome::Stop;
            // The first k floats from where the first argument begins.
            result.size = k;
            result.known = true;
            int taken = 0;
            for (int i = 0; i < k && taken < k; ++i)
                for (int c = 0; c < arg(i).size && taken < k; ++c, ++taken) {
                    result.columns[taken] = arg(i).columns[c];
                    result.values[taken] = arg(i).values[c];
                    result.known = result.known && arg(i).known;
                }
            break;
        }
        case TParticleOpcode::Range:
            if (k != 2 || arg(0).size != arg(1).size)
                return TOutcome::Stop;
            result = Emit(TStepKind::Range, arg(0).size, operandsOf({0, 1}), 0, arg(0).size);
            break;
        case TParticleOpcode::Pick: {
            if (k < 1)
                return TOutcome::Stop;
            std::vector<uint16_t> operands;
            for (int i = 0; i < k; ++i) {
                // Operands of different sizes give results of different sizes: the interpreter's case.
                if (arg(i).size != arg(0).size)
                    return TOutcome::Interpret;
                AddColumns(operands, arg(i));
            }
            result = Emit(TStepKind::Pick, arg(0).size, operands, k, 1);
            break;
        }
        case TParticleOpcode::Fade: {
            if (k < 2 || !scalar(0))
                return TOutcome::Stop;
            const int size = arg(1).size;
            if (k < 3) {
                result = arg(1);
                break;
            }
            if (k % 2 != 0)
                return TOutcome::Stop;
            for (int i = 1; i < k; i += 2)
                if (arg(i).size != size || (i + 1 < k && !scalar(i + 1)))
                    return TOutcome::Stop;
            // Time, then each key followed by its duration (the last key has none).
            std::vector<uint16_t> operands;
            for (int i = 0; i < k; ++i)
                AddColumns(operands, arg(i));
            result = Emit(TStepKind::Fade, size, operands, k);
            break;
        }
        case TParticleOpcode::Radius2d:
            if (k < 1 || k > 2 || !scalar(0) || (k == 2 && arg(1).size != 2))
                return TOutcome::Stop;
            result = Emit(TStepKind::Radius2d, 2, operandsOf({0}), 0, 1);
            break;
        case TParticleOpcode::Rotation2d:
            if (k != 1 || !scalar(0))
                return TOutcome::Stop;
            result = Emit(TStepKind::Rotation2d, 2, operandsOf({0}));
            break;
        case TParticleOpcode::Push:
            if (k != 0 || info.size < 1 || info.size > 4)
                return TOutcome::Stop;
            result.size = info.size;
            result.known = true;
            for (int c = 0; c < info.size; ++c) {
                result.columns[c] = ConstantColumn(info.values[c]);
                result.values[c] = info.values[c];
            }
            break;
        case TParticleOpcode::GetParam:
            if (k != 0 || info.size < 1 || info.size > 4 || !Holds(info.base, info.size))
                return TOutcome::Stop;
            result.size = info.size;
            for (int c = 0; c < info.size; ++c)
                result.columns[c] = ParticleColumn(info.base + c);
            break;
        }
        // The result replaces the arguments, if the value stack has room for it.
        int offset = 0;
        for (int i = 0; i < first; ++i)
            offset += mStack[static_cast<size_t>(i)].size;
        if (first >= TParticleStack::kMaxEntries || offset + result.size > TParticleStack::kMaxFloats)
            return TOutcome::Stop;
        mStack.resize(static_cast<size_t>(first));
        mStack.push_back(result);
        return TOutcome::Next;
    }

    // Makes the columns and fills the constants; lists the particle floats to gather and to write back.
    void Finish() {
        mProgram.mColumns.assign(mKinds.size() * TParticleProgram::kBlock, 0.0f);
        for (size_t column = 0; column < mKinds.size(); ++column)
            if (mKinds[column] == TColumnKind::Constant) {
                float* values = mProgram.Column(static_cast<uint16_t>(column));
                std::fill(values, values + TParticleProgram::kBlock, mConstantValues[column]);
            }
        AddRuns(mRead, mProgram.mGather);
        AddRuns(mWritten, mProgram.mScatter);
    }

    // The marked particle floats in runs of up to four consecutive ones.
    void AddRuns(const std::vector<bool>& marked, std::vector<TParticleProgram::TRun>& runs) {
        for (int index = 0; index < mStride; ++index) {
            if (!marked[static_cast<size_t>(index)])
                continue;
            const auto column = static_cast<uint16_t>(mParticleColumns[static_cast<size_t>(index)]);
            TParticleProgram::TRun* run = runs.empty() ? nullptr : &runs.back();
            if (!run || run->length == 4 || run->index + run->length != index) {
                runs.push_back(TParticleProgram::TRun{static_cast<uint16_t>(index), 0, {}});
                run = &runs.back();
            }
            run->columns[run->length++] = column;
        }
    }

    TParticleProgram& mProgram;
    const int mStride;
    std::vector<TEntry> mStack;
    std::vector<TColumnKind> mKinds;
    std::vector<float> mConstantValues;
    std::map<uint32_t, uint16_t> mConstants; // A constant's bits and its column
    std::vector<int> mParticleColumns;       // Per particle float: its column, or -1
    std::map<uint16_t, int> mFloatOfColumn;  // Particle columns: the float they hold
    std::vector<bool> mRead, mWritten;       // Per particle float
};

void TParticleProgram::Build(const TParticleStream& stream, int stride) {
    *this = TParticleProgram();
    mBuiltSize = stream.size();
    mBuiltStride = stride;
    mCompiled = stride > 0 && TParticleProgramBuilder(*this, stride).Compile(stream);
    if (!mCompiled) {
        mColumns.clear();
        mRefs.clear();
        mBeginSteps.clear();
        mBlockSteps.clear();
        mGather.clear();
        mScatter.clear();
        mDraws.clear();
    }
}

bool TParticleProgram::IsBuiltFor(const TParticleStream& stream, int stride) const {
    return mBuiltSize == stream.size() && mBuiltStride == stride;
}

void TParticleProgram::Begin(float elapsed) {
    if (!mCompiled || (mBegun && elapsed == mElapsed))
        return;
    mElapsed = elapsed;
    mBegun = true;
    float* column = Column(mElapsedColumn);
    std::fill(column, column + kBlock, elapsed);
    for (const TStep& step : mBeginSteps)
        RunStep(step, kBlock, nullptr);
}

void TParticleProgram::Run(float* storage, int stride, const uint32_t* slots, int n, bool* alive) {
    if (!mCompiled || n <= 0 || n > kBlock)
        return;
    // Draws particle by particle, each particle's in stream order, as the interpreter takes them.
    if (!mDraws.empty())
        for (int i = 0; i < n; ++i)
            for (uint16_t column : mDraws)
                Column(column)[i] = TParticleRandom::NextUnit();
    // Particles made one after another lie at one distance from each other: then each is found from the first.
    const int64_t step = n > 1 ? static_cast<int64_t>(slots[1]) - static_cast<int64_t>(slots[0]) : 1;
    bool even = true;
    for (int i = 2; i < n; ++i)
        even = even && static_cast<int64_t>(slots[i]) - static_cast<int64_t>(slots[i - 1]) == step;
    float* particles[kBlock];
    std::ptrdiff_t distance = 0;
    if (even && step != 0) {
        particles[0] = storage + static_cast<std::ptrdiff_t>(slots[0]) * stride;
        distance = static_cast<std::ptrdiff_t>(step) * stride;
    } else {
        for (int i = 0; i < n; ++i)
            particles[i] = storage + static_cast<std::ptrdiff_t>(slots[i]) * stride;
    }
    MoveRuns(mGather, false, particles, n, distance);
    for (const TStep& s : mBlockSteps)
        RunStep(s, n, alive);
    MoveRuns(mScatter, true, particles, n, distance);
}

// Copies runs between the particles and their columns. A distance of 0 means the particles lie anywhere.
void TParticleProgram::MoveRuns(const std::vector<TRun>& runs, bool scatter, float* const* particles, int n,
                                std::ptrdiff_t distance) {
    for (const TRun& run : runs) {
        switch (run.length * 2 + (scatter ? 1 : 0)) {
        case 2:
            MoveRun<1, false>(run, particles, n, distance);
            break;
        case 3:
            MoveRun<1, true>(run, particles, n, distance);
            break;
        case 4:
            MoveRun<2, false>(run, particles, n, distance);
            break;
        case 5:
            MoveRun<2, true>(run, particles, n, distance);
            break;
        case 6:
            MoveRun<3, false>(run, particles, n, distance);
            break;
        case 7:
            MoveRun<3, true>(run, particles, n, distance);
            break;
        case 8:
            MoveRun<4, false>(run, particles, n, distance);
            break;
        case 9:
            MoveRun<4, true>(run, particles, n, distance);
            break;
        default:
            break;
        }
    }
}

template <int L, bool Scatter>
void TParticleProgram::MoveRun(const TRun& run, float* const* particles, int n, std::ptrdiff_t distance) {
    float* const c0 = Column(run.columns[0]);
    float* const c1 = Column(run.columns[L > 1 ? 1 : 0]);
    float* const c2 = Column(run.columns[L > 2 ? 2 : 0]);
    float* const c3 = Column(run.columns[L > 3 ? 3 : 0]);
    auto move = [&](float* particle, int i) {
        if constexpr (Scatter) {
            particle[0] = c0[i];
            if constexpr (L > 1)
                particle[1] = c1[i];
            if constexpr (L > 2)
                particle[2] = c2[i];
            if constexpr (L > 3)
                particle[3] = c3[i];
        } else {
            c0[i] = particle[0];
            if constexpr (L > 1)
                c1[i] = particle[1];
            if constexpr (L > 2)
                c2[i] = particle[2];
            if constexpr (L > 3)
                c3[i] = particle[3];
        }
    };
    if (distance != 0) {
        float* const first = particles[0] + run.index;
        for (int i = 0; i < n; ++i)
            move(first + i * distance, i);
    } else {
        for (int i = 0; i < n; ++i)
            move(particles[i] + run.index, i);
    }
}

namespace {

// Column kernels. They run over the whole block, whatever the number of particles in it: the trip count is
// fixed and the columns never overlap, so the compiler turns each loop into vector instructions. Lanes past
// the block's particles hold values of earlier blocks, or zeros, and nothing reads what is made from them.
constexpr int kLanes = TParticleProgram::kBlock;
using TColumn = float* __restrict;
using TInput = const float* __restrict;

void AddColumn(TColumn r, TInput a, TInput b) {
    for (int i = 0; i < kLanes; ++i)
        r[i] = a[i] + b[i];
}
void SubColumn(TColumn r, TInput a, TInput b) {
    for (int i = 0; i < kLanes; ++i)
        r[i] = a[i] - b[i];
}
void MulColumn(TColumn r, TInput a, TInput s) {
    for (int i = 0; i < kLanes; ++i)
        r[i] = a[i] * s[i];
}
void DivColumn(TColumn r, TInput a, TInput s) {
    for (int i = 0; i < kLanes; ++i)
        r[i] = a[i] / s[i];
}
void LtColumn(TColumn r, TInput a, TInput b) {
    for (int i = 0; i < kLanes; ++i)
        r[i] = a[i] < b[i] ? 1.0f : 0.0f;
}
void LeColumn(TColumn r, TInput a, TInput b) {
    for (int i = 0; i < kLanes; ++i)
        r[i] = a[i] <= b[i] ? 1.0f : 0.0f;
}
void TimeScaleColumn(TColumn r, TInput a, float elapsed) {
    for (int i = 0; i < kLanes; ++i)
        r[i] = a[i] * elapsed / 1000.0f;
}
void RangeColumn(TColumn r, TInput a, TInput b, TInput u) {
    for (int i = 0; i < kLanes; ++i)
        r[i] = a[i] + u[i] * (b[i] - a[i]);
}
// The part of a key's duration that has gone, and whether the duration has passed altogether (a mask of all
// ones). Both sides of each choice are computed and then one is taken by its bits, so the loops have no
// branches and become vector instructions; the values are those of the plain conditional forms.
uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}
uint32_t Mask(bool condition) {
    return 0u - static_cast<uint32_t>(condition);
}
void FadePartColumn(TColumn part, uint32_t* __restrict passed, TInput t, TInput d) {
    for (int i = 0; i < kLanes; ++i) {
        const uint32_t positive = Mask(d[i] > 0.0f);
        const float divisor = std::bit_cast<float>((Bits(d[i]) & positive) | (Bits(1.0f) & ~positive));
        part[i] = std::bit_cast<float>(Bits(t[i] / divisor) & positive);
        passed[i] = Mask(d[i] <= t[i]);
    }
}
void FadeBlendColumn(TColumn r, TInput from, TInput to, TInput part, const uint32_t* __restrict passed) {
    for (int i = 0; i < kLanes; ++i) {
        const float blend = from[i] + part[i] * (to[i] - from[i]);
        r[i] = std::bit_cast<float>((Bits(to[i]) & passed[i]) | (Bits(blend) & ~passed[i]));
    }
}

} // namespace

void TParticleProgram::RunStep(const TStep& step, int n, bool* alive) {
    const uint16_t* refs = mRefs.data() + step.refs;
    const int size = step.size;
    // Operand columns follow the result's.
    auto out = [&](int c) { return Column(refs[c]); };
    auto in = [&](int i) { return Column(refs[size + i]); };
    switch (step.kind) {
    case TStepKind::Copy:
        for (int c = 0; c < size; ++c)
            if (out(c) != in(c))
                std::memcpy(out(c), in(c), sizeof(float) * static_cast<size_t>(n));
        break;
    case TStepKind::Add:
        for (int c = 0; c < size; ++c)
            AddColumn(out(c), in(c), in(size + c));
        break;
    case TStepKind::Sub:
        for (int c = 0; c < size; ++c)
            SubColumn(out(c), in(c), in(size + c));
        break;
    case TStepKind::Mul:
        for (int c = 0; c < size; ++c)
            MulColumn(out(c), in(c), in(size));
        break;
    case TStepKind::Div:
        for (int c = 0; c < size; ++c)
            DivColumn(out(c), in(c), in(size));
        break;
    case TStepKind::Lt:
        LtColumn(out(0), in(0), in(1));
        break;
    case TStepKind::Le:
        LeColumn(out(0), in(0), in(1));
        break;
    case TStepKind::TimeScale:
        for (int c = 0; c < size; ++c)
            TimeScaleColumn(out(c), in(c), mElapsed);
        break;
    case TStepKind::Expire: {
        float* r = out(0);
        const float* condition = in(0);
        for (int i = 0; i < n; ++i) {
            const bool expire = condition[i] != 0.0f;
            r[i] = expire ? 1.0f : 0.0f;
            alive[i] = alive[i] && !expire;
        }
        break;
    }
    case TStepKind::Range:
        for (int c = 0; c < size; ++c)
            RangeColumn(out(c), in(c), in(size + c), Column(static_cast<uint16_t>(step.draw + c)));
        break;
    case TStepKind::Pick: {
        const float* u = Column(step.draw);
        for (int i = 0; i < n; ++i) {
            const auto chosen = static_cast<int>(TParticleRandom::RangeFromUnit(u[i], 0, step.count - 1));
            for (int c = 0; c < size; ++c)
                out(c)[i] = in(chosen * size + c)[i];
        }
        break;
    }
    case TStepKind::Fade:
        RunFade(step, n);
        break;
    case TStepKind::Radius2d: {
        float *x = out(0), *y = out(1);
        const float *radius = in(0), *u = Column(step.draw);
        for (int i = 0; i < n; ++i) {
            const float theta = u[i] * 2.0f * kPi;
            x[i] = radius[i] * std::cos(theta);
            y[i] = radius[i] * std::sin(theta);
        }
        break;
    }
    case TStepKind::Rotation2d: {
        float *x = out(0), *y = out(1);
        const float* angle = in(0);
        for (int i = 0; i < n; ++i) {
            x[i] = std::cos(angle[i]);
            y[i] = std::sin(angle[i]);
        }
        break;
    }
    }
}

// fFade over columns: operands are the time, then each key (size columns) followed by its duration.
void TParticleProgram::RunFade(const TStep& step, int n) {
    const uint16_t* refs = mRefs.data() + step.refs;
    const int size = step.size;
    const float* time = Column(refs[size]);
    const uint16_t* keys = refs + size + 1;
    const int keyCount = step.count / 2;
    const int keyStride = size + 1;
    auto key = [&](int q, int c) { return Column(keys[q * keyStride + c]); };
    auto duration = [&](int q) { return Column(keys[q * keyStride + size]); };
    if (keyCount == 2) {
        // One blend: the second key from its duration on, the blend before.
        float part[kLanes];
        uint32_t passed[kLanes];
        FadePartColumn(part, passed, time, duration(0));
        for (int c = 0; c < size; ++c)
            FadeBlendColumn(Column(refs[c]), key(0, c), key(1, c), part, passed);
        return;
    }
    for (int i = 0; i < n; ++i) {
        float t = time[i];
        int q = 0;
        // Pass over every key whose duration fits in what is left of t.
        while (q + 1 < keyCount && duration(q)[i] <= t) {
            t -= duration(q)[i];
            ++q;
        }
        if (q + 1 == keyCount) {
            for (int c = 0; c < size; ++c)
                Column(refs[c])[i] = key(q, c)[i];
            continue;
        }
        const float d = duration(q)[i];
        // A non-positive duration above t (t below zero) cannot blend: the key itself stands.
        const float part = d > 0.0f ? t / d : 0.0f;
        for (int c = 0; c < size; ++c)
            Column(refs[c])[i] = key(q, c)[i] + part * (key(q + 1, c)[i] - key(q, c)[i]);
    }
}
