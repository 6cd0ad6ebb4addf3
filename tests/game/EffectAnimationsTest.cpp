// The shipped animations the game window and its balls name load from the asset folder, their frames lie inside
// their picture, and every function the game plays in them exists and either ends within a few seconds (a
// one-shot effect the game draws while it runs) or keeps running (a sparkle or ring that stays on screen).
#include "base/Log.h"
#include "files/FileIndex.h"
#include "render/TextureData.h"
#include "script/Script.h"
#include "sprites/AnimatedSprite.h"
#include "sprites/AnimatedTexture.h"
#include "support/HeadlessPlatform.h"
#include "tasks/Clock.h"
#include "tasks/Task.h"
#include "tasks/TaskList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// An animation file, the script functions the game plays from it, and whether each one keeps
// running instead of ending.
struct TEffectAnimation {
    const char* name;
    std::vector<const char*> functions;
    bool loops;
};

const TEffectAnimation kAnimations[] = {
    {"anim/sparcles.xml", {"DoAnim"}, true},
    {"anim/bombexplode.xml", {"DoAnim"}, false},
    {"anim/lig.xml", {"DoAnim"}, false},
    {"anim/scores.xml", {"DoAnim100", "DoAnim150", "DoAnim250"}, false},
    {"anim/combo.xml", {"DoAnim2", "DoAnim3", "DoAnim4", "DoAnim5", "DoAnim6"}, false},
    {"anim/bonuss.xml", {"DoAnim"}, false},
    {"anim/ball_sel.xml", {"DoAnim"}, true},
};

// One-shot effects end within this; looping ones still run after it.
constexpr int kLongestEffectMs = 3000;

// Gives each test a headless platform, its own clock and task list, and a temporary log file.
class TEffectAnimationsTest : public testing::Test {
protected:
    THeadlessPlatform platform;
    TClock clock;
    TTaskList tasks;
    std::filesystem::path oldFolder = std::filesystem::current_path();
    std::string logPath =
        (std::filesystem::temp_directory_path() / ("vexlies_effects_" + std::to_string(::getpid()) + ".txt")).string();

    void SetUp() override {
        logfile::OpenFile(logPath);
        // Assets are found relative to the source tree, so the working folder moves there and the
        // index is rebuilt from its assets folder. TearDown undoes both steps.
        std::filesystem::current_path(SKERRY_SOURCE_DIR);
        ResetFileIndex();
        ScanFolder(GetFileIndex(), "assets", "");
        // The clock starts paused; sprites given it would not advance without this call.
        clock.Resume();
    }
    void TearDown() override {
        ResetFileIndex();
        std::filesystem::current_path(oldFolder);
        logfile::Close();
        std::filesystem::remove(logPath);
    }
    std::string LogText() {
        std::ifstream in(logPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Advances platform time, then runs the idle pass of the task list, where the sprite scripts
    // take their next step.
    void Step(int ms) {
        platform.Advance(ms);
        tasks.Run(TTask::kIdlePass);
    }
};

} // namespace

TEST_F(TEffectAnimationsTest, EveryAnimationTheGameNamesLoadsAndPlaysItsFunctions) {
    for (const TEffectAnimation& entry : kAnimations) {
        SCOPED_TRACE(entry.name);
        // Each animation is loaded once to check its picture and frame rectangles, then again for
        // every function it plays.
        auto animation = GetAnimatedTexture(entry.name);
        ASSERT_TRUE(animation);
        ASSERT_GT(animation->FrameCount(), 1);
        const int imageW = animation->Data().Width(), imageH = animation->Data().Height();
        ASSERT_GT(imageW, 0) << "the picture was loaded";
        EXPECT_LE(imageW, 1024) << "a picture wider than 1024 needs the slow texture path";
        for (int i = 0; i < animation->FrameCount(); ++i) {
            const TRect r = animation->GetFrameRect(i);
            // Each frame rectangle must lie inside the picture and have positive width and height.
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= imageW && r.bottom <= imageH && r.right > r.left &&
                        r.bottom > r.top)
                << "frame " << i;
        }
        for (const char* function : entry.functions) {
            SCOPED_TRACE(function);
            // A new sprite for each function, so one function's state cannot carry into the next.
            auto sprite = CreateAnimatedSprite(0);
            ASSERT_TRUE(sprite->Load(entry.name));
            sprite->SetClock(&clock);
            sprite->SetTaskList(&tasks);
            sprite->Play(function);
            // The sprite must still be playing straight after Play. A missing function or one that
            // ended at once fails here.
            ASSERT_TRUE(sprite->IsPlaying(0)) << "the function exists and waits between frames";
            std::set<int> shown{sprite->GetCurrentFrame()};
            // The animation library's "frame" is the 1-based number the script last asked for.
            double highest = sprite->GetScriptHost()->GetGlobalNumber("frame");
            int ms = 0;
            // 10 ms steps, up to 3000 ms, stopping early once a one-shot effect ends.
            while (sprite->IsPlaying(0) && ms < kLongestEffectMs) {
                Step(10);
                ms += 10;
                shown.insert(sprite->GetCurrentFrame());
                highest = std::max(highest, sprite->GetScriptHost()->GetGlobalNumber("frame"));
            }
            // After the loop, looping animations are still playing and one-shot ones have stopped.
            EXPECT_EQ(sprite->IsPlaying(0), entry.loops) << "after " << ms << " ms";
            EXPECT_GT(shown.size(), 2u) << "it moves through its frames";
            // The highest frame number the script asked for must not exceed the frame count.
            EXPECT_LE(highest, animation->FrameCount()) << "every frame it asks for exists";
            if (!entry.loops) {
                // A one-shot effect must end nearly transparent (alpha below 0.05).
                EXPECT_LT(sprite->GetAlpha(), 0.05f) << "a one-shot effect fades out";
            }
        }
    }
    // The whole log must hold no "ERROR" and no line mentioning "lua".
    EXPECT_EQ(LogText().find("ERROR"), std::string::npos) << LogText();
    EXPECT_EQ(LogText().find("lua"), std::string::npos) << LogText();
}

TEST_F(TEffectAnimationsTest, TheBoltStartsAtItsLeftEndAndIs260PixelsLong) {
    // The game stretches the bolt by distance / 260 and turns it about its start.
    auto bolt = GetAnimatedTexture("anim/lig.xml");
    ASSERT_TRUE(bolt);
    for (int i = 0; i < bolt->FrameCount(); ++i) {
        const TRect r = bolt->GetFrameRect(i);
        // Every bolt frame is 260 pixels wide. Its registration point sits at x = 0 and at half
        // the frame's height, so it turns about the middle of its left edge.
        EXPECT_EQ(r.right - r.left, 260) << "frame " << i;
        EXPECT_EQ(bolt->GetRegistration(i).x, 0) << "frame " << i;
        EXPECT_EQ(bolt->GetRegistration(i).y, (r.bottom - r.top) / 2) << "frame " << i;
    }
}
