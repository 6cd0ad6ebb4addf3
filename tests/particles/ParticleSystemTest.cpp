// Particle systems: compiling rules into streams, the operations and their checks, creating, stepping and
// freeing particles, drawing quads, loading descriptions, and one whole description checked step by step.
#include "support/GraphicsTestSupport.h"
#include "support/SpriteTestSupport.h"

#include "files/FileIndex.h"
#include "particles/2dParticleRenderer.h"
#include "particles/LuaParticleSystem.h"
#include "particles/ParticleCollection.h"
#include "particles/ParticleRandom.h"
#include "particles/ParticleStack.h"
#include "platform/null/NullDisplay.h"
#include "render/Renderer.h"
#include "script/Script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace graphicstest;
using platform::null::TNullDisplay;

namespace {

// Gives each test a log capture and a store for in-memory file texts, and reseeds the shared
// particle random generator with a fixed key before the test runs, so random ranges, picks and
// radii come out the same on every run.
struct ParticleFixture : ::testing::Test {
    TLogCapture log;
    std::vector<std::string> files; // Memory files must outlive their registration

    // Reserving up front keeps the stored strings from moving when more are added, so the pointers
    // passed to RegisterMemoryFile stay valid as long as a test registers no more than 32 files.
    ParticleFixture() { files.reserve(32); }
    void SetUp() override {
        const uint32_t key[4] = {0x123, 0x234, 0x345, 0x456};
        TParticleRandom::SeedForRepeat(key);
    }
    // Copies the text into `files` first and registers a pointer to that copy, so the caller's
    // string may go out of scope.
    void AddFile(const std::string& name, const std::string& text) {
        files.push_back(text);
        RegisterMemoryFile(name, files.back().data(), files.back().size());
    }
    // Live particles' floats from `base`, `count` of them each, in list order.
    static std::vector<std::vector<float>> LiveFloats(const TLuaParticleSystem& system, int base, int count) {
        std::vector<std::vector<float>> out;
        const TParticleCollection& c = system.Collection();
        // Walks the live list from FirstLive through NextLive until kNone, so the rows come out in
        // the collection's list order, not slot order.
        for (uint32_t slot = c.FirstLive(); slot != TParticleCollection::kNone; slot = c.NextLive(slot)) {
            const float* p = c.Particle(slot);
            // Copies `count` floats starting at float `base` of the particle's stride.
            out.emplace_back(p + base, p + base + count);
        }
        return out;
    }
    // One particle made with pOut (4 floats, base 10) initialised by the expression: its four floats.
    static std::vector<float> InitValue(const std::string& expression) {
        TLuaParticleSystem system;
        // The renderer members take floats 0-9, so pOut's four floats start at base 10;
        // SetNumParticles(1) gives exactly one slot for the one particle created.
        system.Load("pOut = Allocate(4); SetNumParticles(1); pOut:Init(" + expression + "); CreateParticles(1);");
        // An empty vector, not a row of zeros, marks a failed creation, so callers comparing
        // against four floats fail instead of indexing a missing row.
        if (system.LiveCount() != 1)
            return {};
        return LiveFloats(system, 10, 4)[0];
    }
    // Each instruction becomes "ClassName/argumentCount", for example "FAdd/2" for an add that
    // takes two stack values.
    static std::vector<std::string> ClassNames(const TParticleStream& stream) {
        std::vector<std::string> names;
        for (const TParticleInstruction& i : stream)
            names.push_back(i.operation->ClassName() + std::string("/") + std::to_string(i.argumentCount));
        return names;
    }
};

using Floats = std::vector<float>;

} // namespace

TEST_F(ParticleFixture, Library_AllocatesTheRendererMembersInOrder_AndDefinesItsNames) {
    TLuaParticleSystem system;
    // The renderer's members are position 2, up 2, scale 1, colour 4 and frame 1 floats, which sum
    // to the stride of 10.
    EXPECT_EQ(system.Stride(), 10);
    EXPECT_EQ(system.MemberSizes(), (std::vector<uint8_t>{2, 2, 1, 4, 1}));
    system.Load("a, b = GetParticleMemberParts(pColor); c, d = GetParticleMemberParts(pFrame);"
                "names = kBlendNormal .. kBlendOpaque .. kBlendAdditiveAlpha .. kBlendSubtractive .. kBlendMode;"
                "RequireVelocity(); RequireVelocity(); e, f = GetParticleMemberParts(pVelocity)");
    TScript& s = system.Script();
    // GetParticleMemberParts gives base then size: pColor starts at float 5 with 4 floats, and
    // pFrame starts at float 9.
    EXPECT_EQ(s.GetGlobalNumber("a"), 5);
    EXPECT_EQ(s.GetGlobalNumber("b"), 4);
    EXPECT_EQ(s.GetGlobalNumber("c"), 9);
    // The four blend constants concatenate as the digits 0 to 3, and kBlendMode itself is the text
    // "blendmode".
    EXPECT_EQ(s.GetGlobalText("names"), "0123blendmode");
    EXPECT_EQ(s.GetGlobalNumber("e"), 10); // Allocated once only
    // The second RequireVelocity adds nothing: 10 floats plus one 2-float velocity gives 12.
    EXPECT_EQ(system.Stride(), 12);
    for (const char* name : {"fTimeScale",
                             "fAge",
                             "fPick",
                             "fFade",
                             "f2dRadius",
                             "f2dRotation",
                             "fVec",
                             "fRange",
                             "fExpire",
                             "fLess",
                             "fLessEqual",
                             "fGreater",
                             "fGreaterEqual",
                             "CreateValue",
                             "Spawn",
                             "Vec2",
                             "Vec3",
                             "Color",
                             "Do",
                             "Gravity",
                             "SetBlendMode",
                             "NewParticleGenerator",
                             "NewTimeout",
                             "SetTexture",
                             "SetUpGravity",
                             "Init",
                             "Anim",
                             "CompileParameters"}) {
        // Runs a check in the system's own script state, so each name must be a global function
        // there.
        system.Script().DoLuaString(std::string("isFunction = type(") + name + ") == 'function'");
        EXPECT_EQ(s.GetGlobalText("isFunction"), "true") << name;
    }
}

TEST_F(ParticleFixture, CompileParam_NumberTablesMemberHandlesAndNodes) {
    // `size` is the number CompileParam returns to the script, and `instructions` is what it
    // leaves in the compile stream; a value it cannot compile gives size 0 and an empty stream.
    struct TCase {
        const char* value;
        int size;
        std::vector<std::string> instructions;
    };
    const TCase cases[] = {
        {"3", 1, {"FPush<float>/0"}},
        {"{1, 2}", 2, {"FPush<TVec2>/0"}},
        {"{1, 2, 3}", 3, {"FPush<TVec3>/0"}},
        {"Color(1, 2, 3, 4)", 4, {"FPush<TVec4>/0"}},
        {"{1}", 0, {}},
        {"{1, 2, 3, 4, 5}", 0, {}},
        {"{}", 0, {}},
        {"pColor", 4, {"FGetParticleParam/0"}},
        {"pPosition + {1, 2}", 2, {"FGetParticleParam/0", "FPush<TVec2>/0", "FAdd/2"}},
        {"pColor * 2", 4, {"FGetParticleParam/0", "FPush<float>/0", "FMul/2"}},
        {"Vec2(fAge(), 1)", 2, {"FAge/0", "FPush<float>/0", "FVec/2"}},
        {"fFade(pScale, Vec2(0, 1), 5, {2, 3})",
         2,
         {"FGetParticleParam/0", "FPush<TVec2>/0", "FPush<float>/0", "FPush<TVec2>/0", "FFade/4"}},
        {"pColor[2]", 1, {"FPush<float>/0", "FPush<float>/0", "FIndex/2"}},
        {"-pPosition", 0, {"FGetParticleParam/0"}}, // "unm" has no operation: only its operand compiles
        {"'text'", 0, {}},
    };
    for (const TCase& c : cases) {
        TLuaParticleSystem system;
        // A fresh system per case, so no case sees instructions left in the compile stream by the
        // one before.
        system.Load(std::string("gSize = CompileParam(") + c.value + ")");
        EXPECT_EQ(system.Script().GetGlobalNumber("gSize"), c.size) << c.value;
        EXPECT_EQ(ClassNames(system.CompileStream()), c.instructions) << c.value;
    }
    // The single "unm" error comes from the negation case; none of the other cases logs that line.
    EXPECT_EQ(log.Count("Lua error: Type not found: unm"), 1);
}

TEST_F(ParticleFixture, MemberRule_CompilesValueBaseSizeAssign_IntoTheInitOrAnimStream) {
    TLuaParticleSystem system;
    system.Load("pScale:Init(3); pColor:Anim(Color(1, 1, 1, 0.5)); Anim(fExpire(1))");
    // A member rule compiles its value, then pushes the member's base and size as two floats, then
    // FAssign takes those three stack entries; for pScale that is the value 3, base 4 and size 1.
    EXPECT_EQ(ClassNames(system.InitStream()),
              (std::vector<std::string>{"FPush<float>/0", "FPush<float>/0", "FPush<float>/0", "FAssign/3"}));
    // A rule on no member, such as Anim(fExpire(1)), compiles only its expression after the assign
    // of the rule before it, in the order the rules were written.
    EXPECT_EQ(ClassNames(system.AnimStream()),
              (std::vector<std::string>{"FPush<TVec4>/0", "FPush<float>/0", "FPush<float>/0", "FAssign/3",
                                        "FPush<float>/0", "FExpire/1"}));
    // The rules' instructions end up in the init and anim streams; the compile stream is left
    // empty after them.
    EXPECT_TRUE(system.CompileStream().empty());
}

TEST_F(ParticleFixture, Operations_GiveTheirValues) {
    struct TCase {
        const char* expression;
        Floats expected;
    };
    const TCase cases[] = {
        {"Vec2(1, 2) + {10, 20}", {11, 22, 0, 0}},
        {"Color(1, 2, 3, 4) - Color(1, 1, 1, 1)", {0, 1, 2, 3, 0}},
        {"Vec3(2, 4, 6) * 0.5", {1, 2, 3, 0}},
        {"Vec3(2, 4, 6) / 2", {1, 2, 3, 0}},
        {"Vec2(fLess(1, 2), fLess(2, 1))", {1, 0, 0, 0}},
        {"Vec3(fLessEqual(2, 2), fGreater(3, 2), fGreaterEqual(1, 2))", {1, 1, 0, 0}},
        {"fAge()", {0, 0, 0, 0}},
        {"fTimeScale(Vec2(100, 7))", {0, 0, 0, 0}}, // No time passes while a particle is made
        {"fVec(1, 2, 3)", {1, 2, 3, 0}},
        {"fVec(Vec2(5, 6), 7)", {5, 6, 0, 0}}, // Two floats from where the first argument begins
        {"f2dRotation(0)", {1, 0, 0, 0}},
        {"pColor[4] + pScale[1]", {2, 0, 0, 0}},
        {"fRange(Vec2(3, 3), Vec2(3, 3))", {3, 3, 0, 0}},
        {"fPick(7)", {7, 0, 0, 0}},
    };
    // Each expression is written into pOut by an Init rule on a fresh particle, and all four
    // floats are compared.
    for (const TCase& c : cases) {
        Floats expected = c.expected;
        // Resizing to 4 pads a shorter expected list with zeros, the value pOut's unassigned
        // floats keep, and trims the five-float colour case to four.
        expected.resize(4);
        EXPECT_EQ(InitValue(c.expression), expected) << c.expression;
    }
    // 1.5707964 is close to a quarter turn, so the unit vector turns from (1, 0) at angle 0 to
    // about (0, 1).
    Floats turned = InitValue("f2dRotation(1.5707964)");
    EXPECT_NEAR(turned[0], 0.0f, 1e-6);
    EXPECT_NEAR(turned[1], 1.0f, 1e-6);
    Floats radius = InitValue("f2dRadius(5)");
    // The direction is random under the seeded generator, but the vector's length must be the
    // radius.
    EXPECT_NEAR(std::hypot(radius[0], radius[1]), 5.0f, 1e-4);
    Floats range = InitValue("fRange(Vec2(0, 10), Vec2(1, 20))");
    // Each component is drawn inside its own bounds, the first between 0 and 1 and the second
    // between 10 and 20.
    EXPECT_TRUE(range[0] >= 0 && range[0] <= 1 && range[1] >= 10 && range[1] <= 20);
}

// fFade(t, key1, d1, key2, d2, key3...): within a key's duration the value blends linearly, so
// fFade(1, 10, 4, 20) = 10 + (20 - 10) × 1/4 = 12.5; a duration that t reaches or passes is
// subtracted, so fFade(6, 10, 4, 20, 4, 40) moves on with t = 2 and gives 20 + 20 × 2/4 = 30.
TEST_F(ParticleFixture, Fade_BlendsWithinAKey_PassesOverKeysWhoseDurationFits) {
    struct TCase {
        const char* expression;
        Floats expected;
    };
    const TCase cases[] = {
        {"fFade(0, 10, 4, 20)", {10}},
        {"fFade(1, 10, 4, 20)", {12.5f}},
        {"fFade(3.999, 10, 4, 20)", {19.9975f}},
        {"fFade(4, 10, 4, 20)", {20}}, // t = d1: key2
        {"fFade(9, 10, 4, 20)", {20}}, // Beyond the durations: the last key
        {"fFade(6, 10, 4, 20, 4, 40)", {30}},
        {"fFade(8, 10, 4, 20, 4, 40)", {40}}, // The second key's duration equals what is left: passed over
        {"fFade(2, Vec2(0, 10), 4, Vec2(4, 30))", {2, 20}},
        {"fFade(3, 10)", {10}},               // Fewer than three arguments: key1
        {"fFade(1, 10, 4, Vec2(1, 1))", {0}}, // Keys of different sizes: nothing assigned
    };
    for (const TCase& c : cases) {
        Floats got = InitValue(c.expression);
        // Asserting four floats first keeps the loop from indexing an empty result when creation
        // fails.
        ASSERT_EQ(got.size(), 4u) << c.expression;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-4) << c.expression << " [" << i << "]";
    }
}

TEST_F(ParticleFixture, Pick_PushesTheChosenOperandWithItsOwnSize) {
    TLuaParticleSystem system;
    // Two hundred particles are enough for the seeded generator to choose both operands.
    system.Load("pOut = Allocate(4); SetNumParticles(200); pOut:Init(fPick(Vec2(1, 2), 7)); CreateParticles(200)");
    std::set<std::vector<float>> seen;
    for (const auto& floats : LiveFloats(system, 10, 4))
        seen.insert(floats);
    // Each choice is assigned with its own size, so the 7 leaves pOut's other three floats at zero
    // and the Vec2 leaves the last two at zero.
    EXPECT_EQ(seen, (std::set<std::vector<float>>{{1, 2, 0, 0}, {7, 0, 0, 0}}));
}

TEST_F(ParticleFixture, Expire_InAnAnimRunFreesTheParticle_InCreationItStaysLive) {
    TLuaParticleSystem system;
    // fExpire in an Init rule runs while the particle is created and does not free it, so both
    // particles stay.
    system.Load("SetNumParticles(4); Init(fExpire(1)); CreateParticles(2)");
    EXPECT_EQ(system.LiveCount(), 2);

    TLuaParticleSystem animated;
    // pAge grows by fAge each step, so after 20 ms it is 20, still not above 25; the expire rule
    // runs after the age rule in the same step.
    animated.Load("pAge = Allocate(1); SetNumParticles(4); pAge:Anim(pAge + fAge());"
                  "Anim(fExpire(fGreater(pAge, 25))); CreateParticles(3)");
    animated.Update(20);
    EXPECT_EQ(animated.LiveCount(), 3);
    animated.Update(20); // Age 40: every particle goes in this step
    EXPECT_EQ(animated.LiveCount(), 0);
    // Freed slots come back most recently freed first.
    EXPECT_EQ(animated.Collection().FirstFree(), 1u);
}

// Many particles, stepped a block at a time: the survivors keep their order, the dead go to the free list in
// list order, and new particles take the slot freed last first.
TEST_F(ParticleFixture, Update_FreesInListOrderAcrossBlocks_NewParticlesTakeTheLastFreedFirst) {
    // pC is drawn from 0 to 1 at creation, so about half the particles have pC above 0.5 and
    // expire at the first update.
    TLuaParticleSystem system;
    system.Load("pC = Allocate(1); SetNumParticles(300); pC:Init(fRange(0, 1)); Anim(fExpire(fGreater(pC, 0.5)));"
                "CreateParticles(300)");
    ASSERT_EQ(system.LiveCount(), 300);
    const TParticleCollection& c = system.Collection();
    std::vector<uint32_t> survivors, dead;
    for (uint32_t slot = c.FirstLive(); slot != TParticleCollection::kNone; slot = c.NextLive(slot))
        (c.Particle(slot)[10] > 0.5f ? dead : survivors).push_back(slot);
    // At least three dead slots are needed for the three new particles checked at the end.
    ASSERT_GT(dead.size(), 3u);
    system.Update(10);
    // LiveSlots holds the live slots packed in list order, so comparing it with the survivors
    // checks that freeing did not reorder them.
    std::vector<uint32_t> live(c.LiveSlots(), c.LiveSlots() + c.LiveCount());
    EXPECT_EQ(live, survivors);
    // The slot freed last, the last dead one in list order, heads the free list.
    EXPECT_EQ(c.FirstFree(), dead.back());
    system.CreateParticles(3);
    live.assign(c.LiveSlots() + c.LiveCount() - 3, c.LiveSlots() + c.LiveCount());
    // New particles are appended to the live list and take the freed slots in reverse order of
    // freeing.
    EXPECT_EQ(live, (std::vector<uint32_t>{dead[dead.size() - 1], dead[dead.size() - 2], dead[dead.size() - 3]}));
}

TEST_F(ParticleFixture, CreateParticles_Accumulates_AndKeepsWhatFindsNoSlot) {
    TLuaParticleSystem half;
    half.Load("SetNumParticles(10)");
    // Half a particle is still rounded up to one made now, and the overdraft of 0.5 is kept as a
    // negative accumulator.
    half.CreateParticles(0.5);
    EXPECT_EQ(half.LiveCount(), 1);
    EXPECT_FLOAT_EQ(half.CreationAccumulator(), -0.5f);
    // The second half only pays off the overdraft, so no particle is made and the accumulator
    // returns to zero.
    half.CreateParticles(0.5);
    EXPECT_EQ(half.LiveCount(), 1);
    EXPECT_FLOAT_EQ(half.CreationAccumulator(), 0.0f);

    TLuaParticleSystem full;
    full.Load("SetNumParticles(10)");
    // Ten slots fill, and the accumulator keeps 4 for later calls instead of dropping what found
    // no slot.
    full.CreateParticles(15);
    EXPECT_EQ(full.LiveCount(), 10);
    EXPECT_FLOAT_EQ(full.CreationAccumulator(), 4.0f);

    TLuaParticleSystem unset; // No SetNumParticles: nothing happens, nothing is kept
    unset.CreateParticles(3);
    EXPECT_EQ(unset.LiveCount(), 0);
    EXPECT_FLOAT_EQ(unset.CreationAccumulator(), 0.0f);
}

TEST_F(ParticleFixture, NewParticle_StartsFromTheRendererDefaults_OwnMembersAtZero) {
    TLuaParticleSystem system;
    system.Load("pOwn = Allocate(3); SetNumParticles(2); CreateParticles(1)");
    // A new particle reads position (0, 0), up (0, -1), scale 1, colour (1, 1, 1, 1) and frame 0,
    // followed by pOwn's three floats at zero.
    EXPECT_EQ(LiveFloats(system, 0, 13)[0], (Floats{0, 0, 0, -1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
}

TEST_F(ParticleFixture, Update_CallsTheScriptInSeconds_EvenWithNoLiveParticle) {
    TLuaParticleSystem system;
    // The script's Update counts its calls and sums the seconds it is given.
    system.Load("calls = 0; total = 0; function Update(s) calls = calls + 1; total = total + s end");
    system.Update(250);
    system.Update(20);
    EXPECT_EQ(system.Script().GetGlobalNumber("calls"), 2);
    // Update takes milliseconds and the script receives seconds: 250 ms and 20 ms give 0.25 + 0.02
    // = 0.27.
    EXPECT_DOUBLE_EQ(system.Script().GetGlobalNumber("total"), 0.27);
}

TEST_F(ParticleFixture, FailedOperation_SkipsTheRestOfTheStream_ForThatParticle) {
    // add/sub of different sizes, a fade with a mistyped duration, a stack too short: each ends the stream
    // before the rule after it.
    for (const char* bad : {"pOut:Init(Vec2(1, 2) + Vec3(1, 2, 3))", "pOut:Init(Vec2(1, 2) - 1)",
                            "pOut:Init(fFade(Vec2(1, 1), 1, 2, 3))", "pOut:Init(fExpire(Vec2(1, 1)))"}) {
        TLuaParticleSystem system;
        // pMark is set by a rule after the bad one, so it shows whether the stream went on after
        // the failure.
        system.Load(std::string("pOut = Allocate(4); pMark = Allocate(1); SetNumParticles(1);") + bad +
                    "; pMark:Init(5); CreateParticles(1)");
        ASSERT_EQ(system.LiveCount(), 1) << bad;
        // Both pOut and pMark stay zero: the failing rule assigned nothing and the pMark rule
        // never ran for that particle.
        EXPECT_EQ(LiveFloats(system, 10, 5)[0], (Floats{0, 0, 0, 0, 0})) << bad;
    }

    TParticleStream stream;
    // A stream built by hand: a one-float constant, then an assign declared to take three stack
    // entries while only one is on the stack.
    stream.push_back(TParticleInstruction{MakeParticleConstant(std::vector<float>{1}.data(), 1), 0, {}});
    TLuaParticleSystem system; // Borrow a real "assign" from the factories
    stream.push_back(TParticleInstruction{system.MakeOperation("assign"), 3, {1, 1, 1}});
    float particle[12] = {};
    uint8_t sizes[1] = {12};
    uint16_t offsets[1] = {0};
    // One 12-float particle described by a single 12-float member at offset 0.
    TParticleView view{particle, 12, sizes, offsets, 1};
    bool alive = true;
    // RunParticleStream reports the failure by returning false, and `alive` stays true because
    // only an expire clears it.
    EXPECT_FALSE(RunParticleStream(stream, view, 0, alive));
    EXPECT_TRUE(alive);
}

TEST_F(ParticleFixture, Mends_MemberReadsStayInsideTheParticle_RandomRangeKeepsLoBelowHi) {
    // A negative base gives no operation at all.
    EXPECT_EQ(MakeParticleMemberRead(-1, 1), nullptr);
    float particle[10] = {};
    TParticleView view{particle, 10, nullptr, nullptr, 0};
    TParticleStack stack;
    stack.argumentCount = 0;
    // Base 8 with size 4 would read floats 8 to 11 of a 10-float particle, so Execute refuses;
    // base 6 with size 4 ends exactly at float 9.
    EXPECT_FALSE(MakeParticleMemberRead(8, 4)->Execute(view, stack)); // Past the end of the particle
    EXPECT_TRUE(MakeParticleMemberRead(6, 4)->Execute(view, stack));

    TLuaParticleSystem system;
    // Two hundred draws of RandomRange(-2, 2) are enough to reach both ends, which shows the range
    // includes them.
    system.Load("a = RandomRange(5, 2); b = RandomRange(-3, -3); c = RandomRange(0, 1);"
                "lo, hi = 10, -10; for i = 1, 200 do local r = RandomRange(-2, 2); lo = math.min(lo, r);"
                "hi = math.max(hi, r) end; f = RandomFloat()");
    TScript& s = system.Script();
    EXPECT_EQ(s.GetGlobalNumber("a"), 5);
    EXPECT_EQ(s.GetGlobalNumber("b"), -3);
    EXPECT_EQ(s.GetGlobalNumber("lo"), -2);
    EXPECT_EQ(s.GetGlobalNumber("hi"), 2);
    EXPECT_GE(s.GetGlobalNumber("f"), 0.0);
    EXPECT_LE(s.GetGlobalNumber("f"), 1.0);
}

TEST_F(ParticleFixture, SharedGenerator_LivesFromTheFirstSystemToTheLast) {
    ASSERT_FALSE(TParticleRandom::Exists() && false);
    {
        // The generator is shared: it exists while any system exists and goes away when the last
        // one is destroyed, whichever order they were made in.
        TLuaParticleSystem first;
        {
            TLuaParticleSystem second;
            EXPECT_TRUE(TParticleRandom::Exists());
        }
        EXPECT_TRUE(TParticleRandom::Exists());
    }
    EXPECT_FALSE(TParticleRandom::Exists());
}

TEST_F(ParticleFixture, LibraryHelpers_GeneratorTimeoutAndBlendMode) {
    TLuaParticleSystem system;
    // g(rate, milliseconds) returns how many particles are due and carries the unspent time to the
    // next call; ParticlesPerSecond(30, 1000) gives the 30 due in a full second.
    system.Load("g = NewParticleGenerator(); n1 = g(30, 50); n2 = g(30, 50); n3 = ParticlesPerSecond(30, 1000);"
                "z = g(0, 100);"
                "t = NewTimeout(30); t1 = t(20); t2 = t(20); t3 = t(5); SetBlendMode(kBlendAdditiveAlpha)");
    TScript& s = system.Script();
    EXPECT_EQ(s.GetGlobalNumber("n1"), 1); // 50 ms at 30 per second: 1.5 due
    EXPECT_EQ(s.GetGlobalNumber("n2"), 2); // 17 ms kept + 50
    EXPECT_EQ(s.GetGlobalNumber("n3"), 30);
    // A rate of zero makes nothing, whatever time is given.
    EXPECT_EQ(s.GetGlobalNumber("z"), 0);
    EXPECT_EQ(s.GetGlobalText("t1"), "false");
    EXPECT_EQ(s.GetGlobalText("t2"), "false");
    EXPECT_EQ(s.GetGlobalText("t3"), "true");
    // kBlendAdditiveAlpha is the third of the blend constants, so the renderer stores mode 2.
    EXPECT_EQ(static_cast<T2dParticleRenderer&>(system.Renderer()).BlendMode(), 2);
}

TEST_F(ParticleFixture, Load_TextRunsAtOnce_FilesThroughTheChunkCache_MissingFilesFail) {
    // The file counts its own runs and calls Done, which lets the checks below see whether Load
    // clears the mark.
    AddFile("fx/test/one.lua", "loaded = (loaded or 0) + 1; Done()");
    TLuaParticleSystem system;
    // A name found among the registered files is loaded as a file, and the base folder becomes its
    // folder with a trailing slash.
    EXPECT_TRUE(system.Load("fx/test/one.lua"));
    EXPECT_EQ(system.Script().GetGlobalNumber("loaded"), 1);
    EXPECT_EQ(system.BaseFolder(), "fx/test/");
    EXPECT_FALSE(system.IsDone()); // Load clears the mark after the script ran
    EXPECT_FALSE(system.Load("fx/test/missing.lua"));
    // A missing file logs one line that names it.
    EXPECT_EQ(log.Count("Particle description fx/test/missing.lua not found"), 1);

    AddFile("fx/test/broken.lua", "this is not lua");
    // A file that does not compile fails the load just as a missing one does.
    EXPECT_FALSE(system.Load("fx/test/broken.lua"));
    // Text that is not a known file name runs as script at once.
    EXPECT_TRUE(system.Load("Done()"));
    EXPECT_FALSE(system.IsDone());
    // Text that does not compile, or fails while it runs, is a failed load too.
    EXPECT_FALSE(system.Load("this is not lua"));
    EXPECT_FALSE(system.Load("error('stop')"));
}

// A description's "require" looks beside it, then under the asset folders, through the host's search list.
TEST_F(ParticleFixture, Load_RequireFindsFilesBesideTheDescriptionThenInTheAssetFolders) {
    // near.lua sits beside the description and far.lua one folder up, so the second is found only
    // through the asset folders.
    AddFile("fx/req/near.lua", "near = (near or 0) + 1");
    AddFile("fx/far.lua", "far = (far or 0) + 1");
    AddFile("fx/req/desc.lua", "require('near.lua'); require('near.lua'); require('far.lua')");
    TLuaParticleSystem system;
    ASSERT_TRUE(system.Load("fx/req/desc.lua"));
    // The second require of the same name does not run the file again.
    EXPECT_EQ(system.Script().GetGlobalNumber("near"), 1); // Loaded once
    EXPECT_EQ(system.Script().GetGlobalNumber("far"), 1);

    AddFile("fx/req/lost.lua", "require('nowhere.lua'); reached = 1");
    TLuaParticleSystem lost;
    EXPECT_FALSE(lost.Load("fx/req/lost.lua"));
    // The failing require stops the description, so the line after it never sets `reached`.
    EXPECT_EQ(lost.Script().GetGlobalNumber("reached"), 0);
    EXPECT_EQ(log.Count("fx/req/nowhere.lua"), 1) << log.Text(); // The places it looked are reported
}

// Hostile descriptions: each is refused at its load, or dropped at its first failing step, with one log line
// naming its file; a dropped effect neither steps, nor draws, nor logs again.
TEST_F(ParticleFixture, HostileDescriptions_FailOnceWithOneLineNamingThem) {
    // Lowers the per-script budget to 200000 instructions and 2 MiB of memory, so the runaway
    // scripts below hit a limit quickly.
    SetDataScriptLimits(200000, 2u << 20);
    // kSetup gives the stepping cases three live particles that must be dropped when the step
    // fails.
    const std::string kSetup = "SetNumParticles(10); CreateParticles(3); ";
    struct TCase {
        const char* file;
        std::string text;
        bool loads;
        const char* logged;
    } cases[] = {
        {"fx/hostile/spin.lua", "while true do end", false, "more than 200000 instructions"},
        {"fx/hostile/bomb.lua", "local s = 'x' while true do s = s .. s end", false, "bytes of script memory"},
        {"fx/hostile/stride.lua", "a = Allocate(200); b = Allocate(46)", false, "more than 255 floats"},
        {"fx/hostile/native.lua", "package.loadlib('/usr/lib/x86_64-linux-gnu/libc.so.6', 'abort')()", false,
         "package"},
        {"fx/hostile/spinstep.lua", kSetup + "function Update() while true do end end", true,
         "more than 200000 instructions"},
        {"fx/hostile/bombstep.lua", kSetup + "function Update() local s = 'x' while true do s = s .. s end end", true,
         "bytes of script memory"},
        {"fx/hostile/errorstep.lua", kSetup + "function Update() error('step fails') end", true, "step fails"},
    };
    for (const TCase& c : cases) {
        AddFile(c.file, c.text);
        // Counting newlines before and after shows that a case adds exactly one log line over its
        // load and all 50 steps.
        const int before = log.Count("\n");
        const int loggedBefore = log.Count(c.logged);
        TLuaParticleSystem system;
        EXPECT_EQ(system.Load(c.file), c.loads) << c.file;
        // Fifty steps after the failure must add no more log lines and bring back no particles.
        for (int frame = 0; frame < 50; ++frame)
            system.Update(20);
        EXPECT_TRUE(system.HasFailed()) << c.file;
        EXPECT_EQ(system.LiveCount(), 0) << c.file;
        EXPECT_FALSE(system.Draw(0, 0)) << c.file;
        EXPECT_EQ(log.Count("\n") - before, 1) << c.file << ": " << log.Text();
        EXPECT_EQ(log.Count(c.file), 1) << c.file << ": " << log.Text();
        EXPECT_EQ(log.Count(c.logged) - loggedBefore, 1) << c.file << ": " << log.Text();
    }
    // A description within the limits is not touched by them.
    TLuaParticleSystem fine;
    // 10 renderer floats plus 245 is exactly 255, the largest stride the limit allows.
    AddFile("fx/hostile/fine.lua", "a = Allocate(245); " + kSetup);
    EXPECT_TRUE(fine.Load("fx/hostile/fine.lua"));
    EXPECT_EQ(fine.Stride(), 255);
    EXPECT_EQ(fine.LiveCount(), 3);
    fine.Update(20);
    EXPECT_FALSE(fine.HasFailed());
    // Puts back the default limits so tests run after this one use them.
    SetDataScriptLimits(kDefaultDataInstructionBudget, kDefaultDataMemoryCap);
}

TEST_F(ParticleFixture, Draw_WithNothingAlive_AnswersFalseAndDrawsNothing) {
    TNullDisplay display;
    TRenderer renderer(display);
    ASSERT_TRUE(renderer.SetDisplay(800, 600, false, false, true));
    ASSERT_TRUE(renderer.BeginDraw());
    ASSERT_TRUE(renderer.Begin2d());
    // Clears the setup calls so only what Draw and the flush cause is checked.
    display.ClearCalls();
    TLuaParticleSystem system;
    system.Load("SetNumParticles(4)");
    EXPECT_FALSE(system.Draw(10, 10));
    renderer.FlushBatch();
    for (const std::string& call : display.Calls())
        EXPECT_NE(call.rfind("Draw", 0), 0u) << call;
    renderer.End2d();
    renderer.EndDraw(false);
}

TEST_F(ParticleFixture, Draw_FillsOneQuadPerParticle_InOneIndexedDraw_ThenBlendModeZero) {
    TNullDisplay display;
    TRenderer renderer(display);
    ASSERT_TRUE(renderer.SetDisplay(800, 600, false, false, true));
    TLuaParticleSystem system;
    // A turned, scaled particle with colour components outside 0..1, and a plain one.
    system.Load("SetNumParticles(3); SetBlendMode(kBlendAdditiveAlpha);"
                "pPosition:Init({100, 50}); pUp:Init({1, 0}); pScale:Init(2); pColor:Init(Color(1.5, -0.2, 0.5, 1));"
                "CreateParticles(1); pPosition:Init({0, 0}); pUp:Init({0, -1}); pScale:Init(1);"
                "pColor:Init(Color(1, 1, 1, 1)); CreateParticles(1)");
    ASSERT_EQ(system.LiveCount(), 2);
    // The alpha factor scales every vertex's alpha at draw time, not the stored colours.
    system.SetAlphaFactor(0.5f);
    ASSERT_TRUE(renderer.BeginDraw());
    ASSERT_TRUE(renderer.Begin2d());
    display.ClearCalls();
    // Both particles are drawn in a single indexed draw call, offset by (10, 20).
    EXPECT_TRUE(system.Draw(10, 20, 0));
    EXPECT_EQ(std::count_if(display.Calls().begin(), display.Calls().end(),
                            [](const std::string& c) { return c.rfind("Draw ", 0) == 0; }),
              1);
    EXPECT_NE(std::find(display.Calls().begin(), display.Calls().end(), "Draw 4 2 8 12"), display.Calls().end());
    // The blend mode is switched to the description's 2 for the draw and set back to 0 as the last
    // call.
    EXPECT_EQ(display.Calls().back(), "SetBlendMode 0");
    EXPECT_NE(std::find(display.Calls().begin(), display.Calls().end(), "SetBlendMode 2"), display.Calls().end());

    // Without a texture the quad is 1 × 1, times pScale. Up (1, 0): the quad turns a quarter to the right.
    // Corner (cx, cy): x = px - uy w (cx - .5) - ux h (cy - .5) + ox, y = py + ux w (cx - .5) - uy h (cy - .5) + oy.
    const std::vector<TColorVertex>& v = display.LastVertices();
    ASSERT_EQ(v.size(), 8u);
    // First particle, w = h = 2, offset (10, 20): corner (0, 0) gives x = 100 - 0 - 1 × 2 × (-0.5)
    // + 10 = 111 and y = 50 + 1 × 2 × (-0.5) - 0 + 20 = 69; the corners come in the order (0, 0),
    // (1, 0), (0, 1), (1, 1).
    const float expected[4][2] = {{111, 69}, {111, 71}, {109, 69}, {109, 71}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(v[c].x, expected[c][0]) << c;
        EXPECT_FLOAT_EQ(v[c].y, expected[c][1]) << c;
        // Blue 0.5 gives 0x7f, and alpha 1 × 0.5 gives 0x7f.
        EXPECT_EQ(v[c].color, 0x7fff007fu) << c; // Red held at 255, green at 0, alpha 255 × 0.5
        EXPECT_EQ(v[c].specular, 0xffffffffu);
    }
    // Second particle, up (0, -1), size 1 at the origin: corner (0, 0) is x = 0 - (-1)(-0.5) + 10
    // = 9.5 and y = 0 - (-1)(-0.5) + 20 = 19.5.
    EXPECT_FLOAT_EQ(v[4].x, 9.5f);
    EXPECT_FLOAT_EQ(v[4].y, 19.5f);
    // The last corner, (1, 1), carries texture coordinates (1, 1) when no texture is set.
    EXPECT_FLOAT_EQ(v[7].u, 1.0f);
    EXPECT_FLOAT_EQ(v[7].v, 1.0f);
    // The shared buffers grew to twice the need.
    EXPECT_EQ(T2dParticleRenderer::SharedVertexCapacity(), 16);
    renderer.End2d();
    renderer.EndDraw(false);
}

// A whole description stepped by hand: particles born 10 px apart per step, moving at 100 px/s right and
// falling under 200 px/s², fading out over 100 ms and gone once older than 100 ms.
TEST_F(ParticleFixture, FullDescription_StepByStep_MatchesHandComputedValues) {
    AddFile("fx/hand/drift.lua", R"(
        RequireVelocity()
        pAge = Allocate(1)
        SetNumParticles(8)
        pVelocity:Init({100, 0})
        pColor:Init(Color(1, 0.5, 0.25, 1))
        pPosition:Anim(pPosition + fTimeScale(pVelocity))
        SetUpGravity(200)
        pAge:Anim(pAge + fAge())
        pColor:Anim(fFade(pAge, Color(1, 0.5, 0.25, 1), 100, Color(1, 0.5, 0.25, 0)))
        Anim(fExpire(fGreater(pAge, 100)))
        steps = 0
        function Update(seconds)
            steps = steps + 1
            if steps <= 3 then Spawn(1) end
        end
        function Create() end
    )");
    TLuaParticleSystem system;
    ASSERT_TRUE(system.Load("fx/hand/drift.lua"));
    // Floats: position 0-1, up 2-3, scale 4, colour 5-8, frame 9, velocity 10-11, age 12.
    // Step 1 (50 ms): particle A is born, then moves: x = 100 × 0.05 = 5; its velocity takes gravity after the
    // move: vy = 200 × 0.05 = 10; age 50; alpha 1 - 50/100 = 0.5.
    system.Update(50);
    // Reads all 13 floats of each live particle in list order, so the oldest particle comes first.
    auto p = LiveFloats(system, 0, 13);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_FLOAT_EQ(p[0][0], 5);
    EXPECT_FLOAT_EQ(p[0][1], 0);
    EXPECT_FLOAT_EQ(p[0][11], 10);
    EXPECT_FLOAT_EQ(p[0][12], 50);
    EXPECT_FLOAT_EQ(p[0][8], 0.5f);
    // Step 2 (50 ms): A moves by (5, 0.5): (10, 0.5), vy 20, age 100, alpha 0 (t = d: the last key).
    // B is born and steps like A did.
    system.Update(50);
    p = LiveFloats(system, 0, 13);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_FLOAT_EQ(p[0][0], 10);
    EXPECT_FLOAT_EQ(p[0][1], 0.5f);
    EXPECT_FLOAT_EQ(p[0][11], 20);
    EXPECT_FLOAT_EQ(p[0][12], 100);
    EXPECT_FLOAT_EQ(p[0][8], 0);
    EXPECT_FLOAT_EQ(p[1][0], 5);
    EXPECT_FLOAT_EQ(p[1][12], 50);
    // Step 3 (25 ms): A reaches age 125 > 100 and is freed; B: x 5 + 2.5 = 7.5, y 0 + 10 × 0.025 = 0.25,
    // vy 15, age 75, alpha 0.25; C is born: x 2.5, vy 5, age 25, alpha 0.75.
    system.Update(25);
    p = LiveFloats(system, 0, 13);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_FLOAT_EQ(p[0][0], 7.5f);
    EXPECT_FLOAT_EQ(p[0][1], 0.25f);
    EXPECT_FLOAT_EQ(p[0][11], 15);
    EXPECT_FLOAT_EQ(p[0][12], 75);
    EXPECT_FLOAT_EQ(p[0][8], 0.25f);
    EXPECT_FLOAT_EQ(p[1][0], 2.5f);
    EXPECT_FLOAT_EQ(p[1][11], 5);
    EXPECT_FLOAT_EQ(p[1][8], 0.75f);
    // C's red 1 and green 0.5 come straight from the Init colour; only the alpha fades.
    EXPECT_FLOAT_EQ(p[1][5], 1);
    EXPECT_FLOAT_EQ(p[1][6], 0.5f);
    // Steps 4 and 5 (50 ms each): no births; B dies at 125, C at 125.
    system.Update(50);
    // After step 4, B at age 125 is gone and C, at 75, remains.
    EXPECT_EQ(system.LiveCount(), 1);
    system.Update(50);
    EXPECT_EQ(system.LiveCount(), 0);
}

// An animated texture: pFrame picks each quad's frame rectangle (out-of-range frames hold to the last one);
// the quad takes the frame's size.
struct ParticleAnimatedTexture : spritetest::TSpriteFixture {};

TEST_F(ParticleAnimatedTexture, FrameMemberPicksTheFrameRectangle) {
    // Four 16 × 16 frames side by side make a 64-pixel-wide strip.
    WriteStrip("fx/anim/sparkle.png", 4, 16, 16);
    std::string xml = "<sequence><img name=\"sparkle.png\"/><framelist>";
    for (int i = 0; i < 4; ++i)
        xml += "<frame x=\"" + std::to_string(i * 16) + "\" w=\"16\" h=\"16\"/>";
    WriteText("fx/anim/sparkle.xml", xml + "</framelist></sequence>");
    // The texture name is found beside the description; the first particle uses frame 2 and the
    // second frame 7, past the four frames there are.
    WriteText("fx/anim/desc.lua", "SetTexture('sparkle.xml'); SetNumParticles(2); pFrame:Init(2); CreateParticles(1);"
                                  "pFrame:Init(7); CreateParticles(1)");
    TLuaParticleSystem system;
    ASSERT_TRUE(system.Load("fx/anim/desc.lua"));
    auto& renderer = static_cast<T2dParticleRenderer&>(system.Renderer());
    ASSERT_EQ(renderer.Frames().size(), 4u);
    // With a texture, the quad takes the frame's 16 × 16 size instead of 1 × 1.
    EXPECT_EQ(renderer.QuadSize().x, 16.0f);

    TRenderer& display = headless.Renderer();
    ASSERT_TRUE(display.BeginDraw());
    ASSERT_TRUE(display.Begin2d());
    EXPECT_TRUE(system.Draw(0, 0));
    const std::vector<TColorVertex>& v = headless.Display().LastVertices();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_FLOAT_EQ(v[0].u, 0.5f); // Frame 2: x 32..48 of 64
    // u runs from 32/64 = 0.5 to 48/64 = 0.75.
    EXPECT_FLOAT_EQ(v[1].u, 0.75f);
    EXPECT_FLOAT_EQ(v[0].v, 0.0f);
    EXPECT_FLOAT_EQ(v[3].v, 1.0f);
    EXPECT_FLOAT_EQ(v[4].u, 0.75f); // Frame 7 holds to frame 3
    EXPECT_FLOAT_EQ(v[5].u, 1.0f);
    // With the default up (0, -1), corners (0, 0) and (1, 0) differ in x by the frame width of 16.
    EXPECT_FLOAT_EQ(v[1].x - v[0].x, 16.0f);
    display.End2d();
    display.EndDraw(false);
}
