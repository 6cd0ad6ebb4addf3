// The compiled particle program against the per-particle interpreter: for a table of rule sets and hand-built
// streams, both run over the same particles from the same random sequence and must leave every float and every
// alive mark the same to the bit, with the particles in order, reversed and shuffled, across block edges and
// over steps of equal and of different lengths.
#include "support/GraphicsTestSupport.h"

#include "particles/LuaParticleSystem.h"
#include "particles/ParticleProgram.h"
#include "particles/ParticleRandom.h"
#include "particles/ParticleStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kCount = 2 * TParticleProgram::kBlock + 44;
// Rules run over particles with their own members: pA (4 floats), pB (2), pC (1), after the renderer's ten.
const char* kMembers = "pA = Allocate(4); pB = Allocate(2); pC = Allocate(1); SetNumParticles(1);";

void Seed() {
    const uint32_t key[4] = {0x9e37, 0x79b9, 0x7f4a, 0x7c15};
    TParticleRandom::SeedForRepeat(key);
}

// Particles whose floats spread over negative, zero and positive values, so comparisons, divisions and fades
// take every branch.
std::vector<float> Particles(int stride) {
    std::vector<float> floats(static_cast<size_t>(kCount) * stride);
    for (size_t i = 0; i < floats.size(); ++i)
        floats[i] = static_cast<float>(static_cast<int>((i * 37) % 23) - 6) * 0.75f;
    return floats;
}

std::vector<std::vector<uint32_t>> SlotOrders() {
    std::vector<uint32_t> ascending(kCount);
    std::iota(ascending.begin(), ascending.end(), 0u);
    std::vector<uint32_t> descending(ascending.rbegin(), ascending.rend());
    std::vector<uint32_t> shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
    return {ascending, descending, shuffled};
}

// Runs the stream both ways for three steps (two of one length, then a longer one) and compares. The stream
// must hold instructions, and change some float or alive mark unless `changes` says it leaves them all (so that
// agreement says something).
void ExpectSameAsInterpreter(const TParticleStream& stream, int stride, const std::string& what, bool changes = true) {
    ASSERT_FALSE(stream.empty()) << what << ": no instructions";
    bool changed = false;
    TParticleProgram program;
    program.Build(stream, stride);
    ASSERT_TRUE(program.IsCompiled()) << what;
    std::vector<uint8_t> sizes(static_cast<size_t>(stride), 1);
    std::vector<uint16_t> offsets(static_cast<size_t>(stride));
    std::iota(offsets.begin(), offsets.end(), uint16_t{0});
    for (const std::vector<uint32_t>& slots : SlotOrders()) {
        std::vector<float> expected = Particles(stride), got = expected;
        for (float elapsed : {20.0f, 20.0f, 35.0f}) {
            std::vector<char> expectedAlive(kCount), gotAlive(kCount);
            Seed();
            for (int i = 0; i < kCount; ++i) {
                TParticleView view{expected.data() + static_cast<size_t>(slots[i]) * stride, stride, sizes.data(),
                                   offsets.data(), stride};
                bool alive = true;
                RunParticleStream(stream, view, elapsed, alive);
                expectedAlive[i] = alive;
            }
            Seed();
            program.Begin(elapsed);
            bool alive[kCount];
            std::fill(alive, alive + kCount, true);
            for (int first = 0; first < kCount; first += TParticleProgram::kBlock)
                program.Run(got.data(), stride, slots.data() + first,
                            std::min(TParticleProgram::kBlock, kCount - first), alive + first);
            std::copy(alive, alive + kCount, gotAlive.begin());
            ASSERT_EQ(std::memcmp(expected.data(), got.data(), sizeof(float) * expected.size()), 0)
                << what << " (slots from " << slots[0] << ", step of " << elapsed << " ms)";
            ASSERT_EQ(expectedAlive, gotAlive) << what;
            changed |= expected != Particles(stride) || std::count(gotAlive.begin(), gotAlive.end(), 0) > 0;
        }
    }
    EXPECT_EQ(changed, changes) << what << (changes ? ": the stream changed no particle" : ": a refused stream wrote");
}

// A stream written instruction by instruction, with the operations of a system's factories.
struct TStreamBuilder {
    TLuaParticleSystem system;
    TParticleStream stream;
    TStreamBuilder& Push(std::vector<float> values) {
        stream.push_back(
            TParticleInstruction{MakeParticleConstant(values.data(), static_cast<int>(values.size())), 0, {}});
        return *this;
    }
    TStreamBuilder& Read(int base, int size) {
        stream.push_back(TParticleInstruction{MakeParticleMemberRead(base, size), 0, {}});
        return *this;
    }
    TStreamBuilder& Op(const char* name, int count) {
        stream.push_back(TParticleInstruction{system.MakeOperation(name), static_cast<uint8_t>(count), {}});
        return *this;
    }
    // value on the stack, then base, size, assign
    TStreamBuilder& AssignTo(int base, int size) { return Push({float(base)}).Push({float(size)}).Op("assign", 3); }
};

} // namespace

TEST(ParticleProgram, RuleSets_MatchTheInterpreter) {
    const char* rules[] = {
        // Movement, gravity, age and arithmetic on members and constants.
        "pPosition:Anim(pPosition + fTimeScale(pB)); SetUpGravity(200); pC:Anim(pC + fAge());"
        "pScale:Anim(pScale * 2 - pC / 4); pA:Anim(pA / 3 + Color(1, 2, 3, 4) * fAge())",
        // Fades: several keys with durations of their own per particle (zero and negative ones too), two keys,
        // one key, a time that runs past the keys.
        "pA:Anim(fFade(pC, Color(1, 0, 0, 1), pB[1], Color(0, 1, 0, 1), pB[2], Color(0, 0, 1, 0), 4, Color(1, 1, 1, "
        "1)))",
        "pA:Anim(fFade(pC, Color(1, 0.5, 0, 1), pB[1], Color(0, 1, 0, 0))); pB:Anim(fFade(pScale, 3, 0, 9, pC, 2))",
        "pC:Anim(fFade(pC, pScale)); pB:Anim(fFade(pC + 100, Vec2(1, 2), 1, Vec2(3, 4), 1, Vec2(5, 6)))",
        "pB:Anim(Vec2(fFade(pC, 1, pC, 5), fFade(pC, 1, pC, 5, pC, 7)))", // Durations equal to the time left
        // Random draws in one stream: each particle takes its numbers in stream order.
        "pA:Anim(fRange(pA, Color(1, 1, 1, 1))); pB:Anim(f2dRadius(pC) + fPick(pB, Vec2(1, 2), {3, 4}));"
        "pC:Anim(fPick(1, 2, pC)); pUp:Anim(f2dRadius(2, Vec2(0, 0)))",
        // Values that read members in place while those members are written: swaps and shifted copies.
        "pB:Anim(Vec2(pB[2], pB[1])); pPosition:Anim(fVec(pPosition[2], pB)); pUp:Anim(f2dRotation(pC));"
        "pA:Anim(fVec(pA[2], pA[3], pA[4], pA[1]))",
        // Comparisons (with NaN from 0 / 0), division by zero, expiry, values left on the stack.
        "Anim(fExpire(fGreater(pC, 3))); pA:Anim(Color(fLess(pC, pB[1]), fLessEqual(pC, pB[2]), pC / pB[1],"
        "fGreaterEqual(pB[1], pC))); pB:Anim(Vec2(pC / pC, fLess(pC / pC, 1))); Anim(fExpire(fLess(pC, -3)))",
        // Rules the interpreter refuses end the stream there: the rule after a refused one never runs.
        "pC:Anim(3); pA:Anim(fFade(pC, Vec2(1, 2), 3)); pB:Anim(Vec2(7, 7))",
        // Values that are the same for every particle: worked out once per step.
        "pB:Anim(fTimeScale(Vec2(3, 4)) * fAge() + pB); pC:Anim(fFade(fAge(), 1, 30, 5) + pC)",
    };
    // A rule refused at once ends the stream before anything is written: every particle stays as it was.
    const char* refusedAtOnce = "pB:Anim(Vec2(1, 2) + Vec3(1, 2, 3)); pC:Anim(8)";
    auto check = [](const char* rule, bool changes) {
        for (bool init : {false, true}) {
            TLuaParticleSystem system;
            std::string text = std::string(kMembers) + rule;
            if (init) // The same rules as creation rules
                for (size_t at = text.find(":Anim("); at != std::string::npos; at = text.find(":Anim(", at))
                    text.replace(at, 6, ":Init(");
            ASSERT_TRUE(system.Load(text)) << text;
            ExpectSameAsInterpreter(init ? system.InitStream() : system.AnimStream(), system.Stride(), text, changes);
        }
    };
    for (const char* rule : rules)
        check(rule, true);
    check(refusedAtOnce, false);
}

TEST(ParticleProgram, HandBuiltStreams_MatchTheInterpreter) {
    constexpr int kStride = 17;
    {
        // A member read still on the stack when the member is written keeps the value it read.
        TStreamBuilder b;
        b.Read(0, 2).Push({7, 8}).AssignTo(0, 2).AssignTo(10, 2);
        ExpectSameAsInterpreter(b.stream, kStride, "read kept across a write");
    }
    {
        // An operation that finds fewer entries than it takes ends the stream.
        TStreamBuilder b;
        b.Push({5, 6}).AssignTo(0, 2).Push({1}).Op("add", 2).Push({9, 9}).AssignTo(0, 2);
        ExpectSameAsInterpreter(b.stream, kStride, "too few entries");
    }
    {
        // A full value stack refuses the next entry: what comes after never runs.
        TStreamBuilder b;
        b.Push({5, 6}).AssignTo(0, 2);
        for (int i = 0; i < 300; ++i)
            b.Push({1.5f});
        b.Push({9, 9}).AssignTo(10, 2);
        ExpectSameAsInterpreter(b.stream, kStride, "full stack");
    }
    {
        // Writes outside the particle, and reads by index past its end, are refused.
        TStreamBuilder b;
        b.Push({1, 2, 3, 4}).AssignTo(15, 4).Push({4}).AssignTo(0, 1).Push({16}).Push({3}).Op("index", 2);
        b.Push({2}).Push({1}).Op("index", 2).AssignTo(1, 1);
        ExpectSameAsInterpreter(b.stream, kStride, "outside the particle", false);
    }
}

TEST(ParticleProgram, ValueDependentStreams_StayWithTheInterpreter) {
    struct TCase {
        const char* rule;
        bool compiled;
    };
    const TCase cases[] = {
        {"pA:Anim(fPick(Vec2(1, 2), 7))", false}, // The result's size depends on the draw
        {"pA:Anim(fPick(Vec2(1, 2), Vec2(3, 4)))", true},
        {"Anim(CreateValue('assign', {pC, pC, 1}))", false},        // A member address read from the particle
        {"Anim(CreateValue('index', {pC, 1}))", false},             // Likewise
        {"Anim(CreateValue('newindex', {1, 1, 5}))", false},        // Writes by member number
        {"Anim(CreateValue('assign', {Vec2(1, 2), 10, 2}))", true}, // A constant address
    };
    for (const TCase& c : cases) {
        TLuaParticleSystem system;
        ASSERT_TRUE(system.Load(std::string(kMembers) + c.rule)) << c.rule;
        ASSERT_FALSE(system.AnimStream().empty()) << c.rule;
        TParticleProgram program;
        program.Build(system.AnimStream(), system.Stride());
        EXPECT_EQ(program.IsCompiled(), c.compiled) << c.rule;
    }
}
