// Animated sprites playing their scripts on a clock of the test's own: the default script, fades, each
// sprite's own globals, pausing and isPlaying through the tree, dying, replaying, errors, removing itself,
// switching animation with run{}, random numbers, and drawing a frame with its registration, flips, xform
// and alpha.
#include "support/SpriteTestSupport.h"

#include "platform/null/NullDisplay.h"
#include "render/Renderer.h"
#include "script/Script.h"
#include "sprites/AnimatedSprite.h"
#include "sprites/AnimatedTexture.h"
#include "sprites/SpriteTask.h"

using namespace spritetest;

namespace {

struct AnimatedSprites : TSpriteFixture {
    // An animation of n 16 × 16 frames with the given script (none: the default script).
    void WriteAnimation(const std::string& name, int n, const std::string& script = "") {
        // The frame elements cut the strip at x = 16·i, so n = 3 gives frames at x 0, 16 and 32,
        // each 16 × 16, matching the n images WriteStrip lays side by side.
        WriteStrip("anim/" + name + ".png", n, 16, 16);
        std::string xml = "<sequence name=\"" + name + "\"><img name=\"" + name + ".png\"/><framelist>";
        for (int i = 0; i < n; ++i)
            xml += "<frame x=\"" + std::to_string(i * 16) + "\" w=\"16\" h=\"16\"/>";
        xml += "</framelist>";
        // With no script element the reader supplies its default script, which waits 60 ms per
        // frame and plays every frame once.
        if (!script.empty())
            xml += "<script luascript=\"" + Escaped(script) + "\"/>";
        WriteText("anim/" + name + ".xml", xml + "</sequence>");
    }
    // The script goes inside a double-quoted attribute, so the four XML specials must be escaped
    // or the file would not parse; for example `a<b & "c"` becomes `a&lt;b &amp; &quot;c&quot;`.
    // Single quotes stay as they are, which the Lua strings in these tests rely on.
    static std::string Escaped(const std::string& text) {
        std::string out;
        for (char c : text)
            out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
        return out;
    }
    // Each sprite is tied to the fixture's clock and task list, so only Step moves its script on.
    // An empty animation name skips Load and gives a bare sprite that serves as a parent in the
    // tree tests. A failed Load is reported, but the sprite is still returned.
    std::shared_ptr<TAnimatedSprite> Make(const std::string& animation, int layer = 0) {
        auto sprite = CreateAnimatedSprite(layer);
        sprite->SetClock(&clock);
        sprite->SetTaskList(&tasks);
        if (!animation.empty()) {
            EXPECT_TRUE(sprite->Load("anim/" + animation));
        }
        return sprite;
    }
    // Reads a number from this sprite's own script state, letting tests look at script variables
    // such as frame, alpha or low.
    static double Global(TAnimatedSprite& sprite, const char* name) {
        return sprite.GetScriptHost()->GetGlobalNumber(name);
    }
};

} // namespace

// The default script is delay(60); frames{1,2,3}. Traced: frame 0 until 59 ms, frame 1 at 60,
// frame 2 at 120, and at 180 the script ends. It is then no longer playing, but it keeps showing
// its last frame, 2.
TEST_F(AnimatedSprites, WithoutAScriptEveryFrameShowsOnce60msApart_EndingOnTheLast) {
    WriteAnimation("blink", 3);
    auto sprite = Make("blink");
    sprite->Play();
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    struct Tick {
        int ms, frame;
        bool playing;
    } ticks[] = {{59, 0, true}, {1, 1, true}, {59, 1, true}, {1, 2, true}, {59, 2, true}, {1, 2, false}};
    for (const Tick& t : ticks) {
        Step(t.ms);
        EXPECT_EQ(sprite->GetCurrentFrame(), t.frame) << headless.Now();
        EXPECT_EQ(sprite->IsPlaying(0), t.playing) << headless.Now();
    }
    EXPECT_EQ(tasks.Size(), 0u) << "the finished task left the list";
    EXPECT_EQ(sprite->GetAnimatedTexture()->GetCurrentFrame(), 2);
}

// Play runs the first step at once, so alpha is already 0.75 before any Step. Each 10 ms frame
// takes off another quarter, giving 0.5, 0.25 and then 0. The fifth frame holds 0 once the
// four-step count is used up, and the script's fade counters end at zero.
TEST_F(AnimatedSprites, FadeoutOfFourLowersAlphaByQuartersThenHoldsZero) {
    WriteAnimation("fade", 5, "function DoAnim() delay(10); fadeout(4); frames{1,2,3,4,5}; end");
    auto sprite = Make("fade");
    sprite->Play();
    std::vector<float> alphas{sprite->GetAlpha()};
    for (int i = 0; i < 4; ++i) {
        Step(10);
        alphas.push_back(sprite->GetAlpha());
    }
    std::vector<float> expected{0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(alphas[i], expected[i], 1e-6) << "frame " << i + 1;
    EXPECT_EQ(Global(*sprite, "alphacount"), 0);
    EXPECT_EQ(Global(*sprite, "alphadelta"), 0);
}

// Both sprites load the same file, yet each has its own script state. After 10 ms Fast shows
// script frame 2 (index 1) and Slow still shows its first listed frame, 3 (index 2). The script's
// frame global counts from 1. By 30 ms Fast has shown its three frames at 0, 10 and 20 ms and has
// ended. Slow has just moved to script frame 2 (index 1) and keeps playing.
TEST_F(AnimatedSprites, EachSpriteHasItsOwnDelayFrameAndAlpha) {
    WriteAnimation("pair", 3,
                   "function Fast() delay(10); setAlpha(0.5); frames{1,2,3}; end "
                   "function Slow() delay(30); frames{3,2,1}; end");
    auto fast = Make("pair");
    auto slow = Make("pair");
    fast->Play("Fast");
    slow->Play("Slow");
    Step(10);
    EXPECT_EQ(fast->GetCurrentFrame(), 1);
    EXPECT_EQ(slow->GetCurrentFrame(), 2);
    EXPECT_EQ(Global(*fast, "frame"), 2);
    EXPECT_EQ(Global(*slow, "frame"), 3);
    EXPECT_EQ(Global(*fast, "alpha"), 0.5);
    EXPECT_EQ(Global(*slow, "alpha"), 1.0);
    Step(10);
    Step(10);
    EXPECT_EQ(slow->GetCurrentFrame(), 1);
    EXPECT_FALSE(fast->IsPlaying(0));
    EXPECT_TRUE(slow->IsPlaying(0));
}

// The IsPlaying argument is a depth. Depth 0 checks only the sprite itself, 1 reaches its
// children, 2 its grandchildren, and -1 any depth. Only the grandchild plays here, so depth 2 and
// -1 report true while 0 and 1 report false.
TEST_F(AnimatedSprites, PlayingAndPausingReachAnimatedDescendants) {
    WriteAnimation("long", 2, "function DoAnim() delay(100); frames{1,2}; end");
    auto root = Make("");
    auto child = Make("long");
    auto grandchild = Make("long");
    root->AddChild(child);
    child->AddChild(grandchild);
    EXPECT_FALSE(root->IsPlaying(-1));
    grandchild->Play();
    EXPECT_TRUE(root->IsPlaying(-1));
    EXPECT_TRUE(root->IsPlaying(2));
    EXPECT_FALSE(root->IsPlaying(1)) << "depth 1 reaches the child only";
    EXPECT_FALSE(root->IsPlaying(0));

    // The pause comes 60 ms into the 100 ms delay. While paused, 1000 ms pass without effect, and
    // after resuming only the remaining 40 ms are waited: nothing changes at 39 ms and the frame
    // moves at 40.
    Step(60);
    root->Pause(true, -1);
    EXPECT_FALSE(root->IsPlaying(-1)) << "a halted task does not count as playing";
    Step(1000);
    EXPECT_EQ(grandchild->GetCurrentFrame(), 0) << "paused";
    root->Pause(false, -1);
    Step(39);
    EXPECT_EQ(grandchild->GetCurrentFrame(), 0);
    Step(1);
    EXPECT_EQ(grandchild->GetCurrentFrame(), 1) << "the 40 ms left of the wait";
    Step(100);
    EXPECT_FALSE(root->IsPlaying(-1));
}

// Each case plays one function on a fresh sprite. die() ends the task at once, so its later
// SetCurrentFrame never runs. halt() stops the task until it is resumed, after which pause(10)
// still has to pass. WaitLuaNextFrame() waits with no time until a resume, and Step(0) then lets
// it go on. Layer changes the layer and ends with no current frame (-1).
TEST_F(AnimatedSprites, ScriptFunctionsDieHaltAndWaitForThemselves) {
    WriteAnimation("calls", 3,
                   "function Dies() SetCurrentFrame(1); die(); SetCurrentFrame(2); end "
                   "function Halts() SetCurrentFrame(1); halt(); pause(10); SetCurrentFrame(2); end "
                   "function Open() SetCurrentFrame(1); WaitLuaNextFrame(); SetCurrentFrame(2); end "
                   "function Layer() SetLayer(7); SetCurrentFrame(7); SetCurrentFrame(-2); end");
    struct Case {
        const char* function;
        int frameAfterPlay;
        bool playingAfterPlay;
    } cases[] = {{"Dies", 1, false}, {"Halts", 1, false}, {"Open", 1, true}, {"Layer", -1, false}};
    for (const Case& c : cases) {
        auto sprite = Make("calls");
        sprite->Play(c.function);
        EXPECT_EQ(sprite->GetCurrentFrame(), c.frameAfterPlay) << c.function;
        EXPECT_EQ(sprite->IsPlaying(0), c.playingAfterPlay) << c.function;
        Step(1000);
        EXPECT_EQ(sprite->GetCurrentFrame(), c.frameAfterPlay) << c.function << ": nothing more happens by itself";
        if (std::string(c.function) == "Halts" || std::string(c.function) == "Open") {
            sprite->Pause(false, 0); // Resumes the halted task, or the one waiting without a time
            Step(std::string(c.function) == "Halts" ? 10 : 0);
            EXPECT_EQ(sprite->GetCurrentFrame(), 2) << c.function;
        }
        if (std::string(c.function) == "Layer") {
            EXPECT_EQ(sprite->GetLayer(), 7);
        }
    }
}

// Playing B ends A's task: B's first frame (script frame 3, index 2) shows at once, and A's loop
// never moves the frame again. Only B's task stays in the list. When a script raises an error, one
// resume error line carrying its message is logged. The task stops, and the sprite keeps the frame
// the script set before the error. An unknown function name is logged and starts nothing.
TEST_F(AnimatedSprites, PlayEndsThePreviousTask_ErrorsAreLoggedAndStopTheTask) {
    WriteAnimation("replay", 3,
                   "function A() delay(10); loop(100, {1,2}); end "
                   "function B() delay(10); frames{3,3,3,3,3}; end "
                   "function Broken() SetCurrentFrame(1); pause(10); error('boom'); end");
    auto sprite = Make("replay");
    sprite->Play("A");
    Step(10);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
    sprite->Play("B");
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    for (int i = 0; i < 3; ++i) {
        Step(10);
        EXPECT_EQ(sprite->GetCurrentFrame(), 2) << "the first task does not run any more";
    }
    EXPECT_EQ(tasks.Size(), 1u);

    sprite->Play("Broken");
    Step(10);
    EXPECT_EQ(log.Count("lua_resume error: "), 1);
    EXPECT_EQ(log.Count("boom"), 1);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1) << "the sprite keeps its last frame";
    EXPECT_FALSE(sprite->IsPlaying(0));

    sprite->Play("Missing");
    EXPECT_EQ(log.Count("Missing"), 1);
    EXPECT_FALSE(sprite->IsPlaying(0));
}

// An animation script that loops for ever, grows without end or reaches for native code fails with one line
// naming its file; the sprite keeps its frame and the program goes on.
TEST_F(AnimatedSprites, HostileScriptsFailWithOneLineNamingTheirFile) {
    // The limits are lowered so that Spin and Bomb hit the instruction budget and the memory cap
    // quickly. They are put back to the defaults at the end so that later tests run with the usual
    // limits.
    SetDataScriptLimits(200000, 1u << 20);
    WriteAnimation("hostile", 2,
                   "function Spin() SetCurrentFrame(1); while true do end end "
                   "function Bomb() local s = 'x' while true do s = s .. s end end "
                   "function Native() package.loadlib('/usr/lib/x86_64-linux-gnu/libc.so.6', 'abort')() end "
                   "function Files() io.open('/etc/passwd') end "
                   "function Shell() os.execute('true') end");
    auto sprite = Make("hostile");
    const char* functions[] = {"Spin", "Bomb", "Native", "Files", "Shell"};
    // Each function must stop its task and add exactly one log line naming the file. Counting
    // newlines before and after the step gives the number of lines added. Spin's
    // SetCurrentFrame(1) is the frame the sprite keeps at the end.
    for (const char* function : functions) {
        const int before = log.Count("\n");
        const int named = log.Count("anim/hostile.xml");
        sprite->Play(function);
        Step(10);
        EXPECT_FALSE(sprite->IsPlaying(0)) << function;
        EXPECT_EQ(log.Count("\n") - before, 1) << function << ": " << log.Text();
        EXPECT_EQ(log.Count("anim/hostile.xml") - named, 1) << function << ": " << log.Text();
    }
    EXPECT_EQ(log.Count("more than 200000 instructions"), 1);
    EXPECT_EQ(log.Count("more than 1048576 bytes of script memory"), 1);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
    SetDataScriptLimits(kDefaultDataInstructionBudget, kDefaultDataMemoryCap);
}

// The local shared_ptr goes out of scope here, so the parent's child list holds the sprite's last
// strong reference. After the step in which the script calls RemoveSprite, the weak pointer has
// expired and the parent has no children. The next step only drops the orphaned task from the
// list.
TEST_F(AnimatedSprites, SpriteThatRemovesItselfLivesUntilItsStepEnds) {
    WriteAnimation("leave", 3, "function DoAnim() pause(10); RemoveSprite(); SetCurrentFrame(2); pause(10); end");
    auto parent = Make("");
    std::weak_ptr<TAnimatedSprite> child;
    {
        auto sprite = Make("leave");
        parent->AddChild(sprite);
        sprite->Play();
        child = sprite;
    }
    ASSERT_FALSE(child.expired());
    Step(10);
    EXPECT_TRUE(child.expired()) << "its parent held the last reference";
    EXPECT_TRUE(parent->GetChildren().empty());
    Step(10); // The orphaned task leaves the list without touching the closed script state
    EXPECT_EQ(tasks.Size(), 0u);
}

// The script has no waits before its run{} calls, so all of it runs inside Play. Across 300 draws
// random(3, 6) gave only 3 to 5. run{'anim/nothing'} logs the missing file and carries on.
// run{'anim/other', anim = 'Other'} loads the 4-frame animation and shows its frame 4 (index 3),
// and the task ends once the 5 ms delay has passed.
TEST_F(AnimatedSprites, RunSwitchesAnimation_RandomStaysInItsRange) {
    WriteAnimation("other", 4, "function Other() delay(5); frames{4}; end");
    WriteAnimation("first", 2,
                   "function DoAnim() low = 100; high = -100; for i = 1, 300 do local r = random(3, 6); "
                   "if r < low then low = r end; if r > high then high = r end; end; "
                   "run{'anim/nothing'}; run{'anim/other', anim = 'Other'}; end");
    auto sprite = Make("first");
    sprite->Play();
    EXPECT_EQ(Global(*sprite, "low"), 3);
    EXPECT_EQ(Global(*sprite, "high"), 5);
    EXPECT_EQ(sprite->GetAnimatedTexture()->FrameCount(), 4) << "run{} loaded the other animation";
    EXPECT_EQ(sprite->GetCurrentFrame(), 3);
    EXPECT_EQ(log.Count("anim/nothing"), 1) << "a missing animation is skipped";
    Step(5);
    EXPECT_FALSE(sprite->IsPlaying(0));
}

// The sprite sits at (100, 100). Frame 0 has registration (4, 6) and is 16 × 8, so it spans
// 96..112 across and 94..102 down. Flipping mirrors it about the registration point, giving 100 +
// 4 − 16 = 88 to 104, with u0 and u2 swapped. Alpha 0.5 becomes 128 in the colour's top byte. For
// the xform frame, the top-left corner lies at (−4, −6) from the registration point. Mirroring y
// gives (−4, 6), and the (2, 3) move then puts it at (98, 109).
TEST_F(AnimatedSprites, FrameDrawsAtItsRegistrationPoint_MirroredByFlips_WithItsXformAndAlpha) {
    WriteStrip("anim/reg.png", 3, 16, 16);
    WriteText("anim/reg.xml", R"(<sequence><img name="reg.png"/><framelist>)"
                              R"(<frame x="16" y="0" w="16" h="8" regx="4" regy="6" alpha="0.5"/>)"
                              R"(<frame x="32" y="0" w="16" h="8" xform="1 0 0 -1 2 3"/>)"
                              R"(</framelist></sequence>)");
    auto sprite = Make("reg");
    sprite->SetPosition(100, 100);
    auto& display = headless.Display();
    TRenderer& renderer = headless.Renderer();
    ASSERT_TRUE(renderer.BeginDraw());
    ASSERT_TRUE(renderer.Begin2d());
    struct Case {
        const char* what;
        int frame;
        bool flip;
        float left, top, right, bottom; // Of vertices 0 and 2
        float u0, u2;
        uint32_t alpha;
    } cases[] = {
        {"registration", 0, false, 96, 94, 112, 102, 16.0f / 64, 32.0f / 64, 128},
        {"flipped registration", 0, true, 88, 94, 104, 102, 32.0f / 64, 16.0f / 64, 128},
        // The second frame keeps (4, 6); its xform mirrors y and moves by (2, 3).
        {"xform", 1, false, 98, 109, 114, 101, 32.0f / 64, 48.0f / 64, 255},
    };
    for (const Case& c : cases) {
        sprite->SetCurrentFrame(c.frame);
        sprite->SetFlip(c.flip, false);
        sprite->DrawSprite(TDrawRecord{}, 1);
        renderer.FlushBatch();
        const auto& v = display.LastVertices();
        ASSERT_EQ(v.size(), 4u) << c.what;
        EXPECT_NEAR(v[0].x, c.left, 1e-4) << c.what;
        EXPECT_NEAR(v[0].y, c.top, 1e-4) << c.what;
        EXPECT_NEAR(v[2].x, c.right, 1e-4) << c.what;
        EXPECT_NEAR(v[2].y, c.bottom, 1e-4) << c.what;
        EXPECT_FLOAT_EQ(v[0].u, c.u0) << c.what;
        EXPECT_FLOAT_EQ(v[2].u, c.u2) << c.what;
        EXPECT_EQ(v[0].color >> 24, c.alpha) << c.what;
    }
    // With no current frame nothing reaches the display; clearing the recorded calls first makes
    // the check cover only this draw.
    sprite->SetCurrentFrame(-1);
    display.ClearCalls();
    sprite->DrawSprite(TDrawRecord{}, 1);
    renderer.FlushBatch();
    EXPECT_TRUE(display.Calls().empty()) << "no current frame: nothing drawn";
    renderer.End2d();
    renderer.EndDraw(false);
}
