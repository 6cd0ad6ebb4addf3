// The game's pooled particle systems: the ring of systems and its trigger, and the game's three particle
// descriptions loaded from the shipped assets, started, drawn and dying out.
#include "game/effects/ParticlePool.h"

#include "base/Log.h"
#include "files/FileIndex.h"
#include "particles/ParticleRandom.h"
#include "platform/null/NullDisplay.h"
#include "render/Renderer.h"
#include "script/Script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The shipped assets in the file index, a headless renderer for the textures, and a log to read.
struct PoolFixture : ::testing::Test {
    // The working folder from before SetUp; TearDown changes back to it so that later tests start
    // where they began.
    fs::path previous = fs::current_path();
    // The process id in the log name keeps parallel runs of the test binary from sharing one log.
    // TearDown deletes the file after closing it.
    std::string logPath = (fs::temp_directory_path() / ("skerry_pool_" + std::to_string(::getpid()))).string();
    platform::null::TNullDisplay display;
    std::unique_ptr<TRenderer> renderer;

    void SetUp() override {
        // The log is opened before the folder change, the asset scan and the renderer, so any
        // message they write lands in the file that LogText reads.
        logfile::OpenFile(logPath);
        fs::current_path(SKERRY_SOURCE_DIR);
        ResetFileIndex();
        ScanFolder(GetFileIndex(), "assets", "");
        renderer = std::make_unique<TRenderer>(display);
        ASSERT_TRUE(renderer->SetDisplay(800, 600, false, false, true));
        const uint32_t key[4] = {1, 2, 3, 4};
        // A fixed key for the particle random sequence makes each test's particles repeat from run
        // to run. The key itself carries no meaning.
        TParticleRandom::SeedForRepeat(key);
    }
    void TearDown() override {
        // Teardown runs in the reverse order of SetUp: the renderer goes before the file index is
        // emptied and the old folder is restored.
        renderer.reset();
        ResetFileIndex();
        fs::current_path(previous);
        logfile::Close();
        fs::remove(logPath);
    }
    std::string LogText() const {
        std::ifstream in(logPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int DrawCalls() const {
        // rfind with a start position of 0 only matches at the front, so this counts the recorded
        // display calls whose text begins with "Draw ".
        return static_cast<int>(std::count_if(display.Calls().begin(), display.Calls().end(),
                                              [](const std::string& c) { return c.rfind("Draw ", 0) == 0; }));
    }
};

} // namespace

// The script counts how often it sees gActive set, and clears it each time. After two triggers the
// index has moved from 0 to 2, so system 0 has (10, 20) and system 1 has (30, 40). System 2 was
// never triggered, so its gActive reads as empty. The third trigger uses system 2 and wraps the
// index to 0, and the fourth puts system 0 at (70, 80).
TEST_F(PoolFixture, Trigger_StartsTheSystemUnderTheIndexAtThePoint_AndGoesRoundTheRing) {
    SParticlePool pool(3);
    ASSERT_TRUE(
        pool.Load("starts = 0; function Update(s) if gActive then starts = starts + 1; gActive = false end end"));
    pool.Trigger(10, 20);
    pool.Trigger(30, 40);
    EXPECT_EQ(pool.Index(), 2);
    EXPECT_EQ(pool.System(0).X(), 10);
    EXPECT_EQ(pool.System(1).Y(), 40);
    EXPECT_EQ(pool.System(0).Script().GetGlobalText("gActive"), "true");
    EXPECT_EQ(pool.System(2).Script().GetGlobalText("gActive"), "");
    pool.Update(20);
    EXPECT_EQ(pool.System(0).Script().GetGlobalNumber("starts"), 1);
    EXPECT_EQ(pool.System(2).Script().GetGlobalNumber("starts"), 0);
    pool.Trigger(50, 60);
    EXPECT_EQ(pool.Index(), 0); // Back to the first after the last
    pool.Trigger(70, 80);
    EXPECT_EQ(pool.System(0).X(), 70);

    // A default pool has no systems, so Trigger has nothing to start and leaves the index at 0.
    SParticlePool empty; // Nothing to trigger: nothing happens
    empty.Trigger(1, 1);
    EXPECT_EQ(empty.Index(), 0);
}

// Each description gets a fresh two-system pool. Five 20 ms updates (100 ms) after the triggers
// give each system at least 4 live particles. After a further 60 updates (1.2 s) all of them are
// gone.
TEST_F(PoolFixture, GameDescriptions_LoadCleanly_SparkWhenTriggered_AndDieOut) {
    for (const char* name : {"particles/spinstars.lua", "particles/click.lua", "particles/shine.lua"}) {
        SParticlePool pool(2);
        ASSERT_TRUE(pool.Load(name)) << name;
        pool.Update(20);
        EXPECT_EQ(pool.LiveCount(), 0) << name << ": nothing before a trigger";
        pool.Trigger(400, 300);
        pool.Trigger(100, 100);
        for (int step = 0; step < 5; ++step)
            pool.Update(20);
        EXPECT_GE(pool.System(0).LiveCount(), 4) << name;
        EXPECT_GE(pool.System(1).LiveCount(), 4) << name;

        ASSERT_TRUE(renderer->BeginDraw());
        ASSERT_TRUE(renderer->Begin2d());
        // Recorded calls are cleared just before pool.Draw, and FlushBatch pushes out the batched
        // quads, so the count holds only the pool's draws.
        display.ClearCalls();
        pool.Draw();
        renderer->FlushBatch();
        EXPECT_EQ(DrawCalls(), 2) << name << ": one draw per system";
        renderer->End2d();
        renderer->EndDraw(false);

        for (int step = 0; step < 60; ++step)
            pool.Update(20);
        EXPECT_EQ(pool.LiveCount(), 0) << name << ": every particle gone after 1.2 s";
    }
    const std::string log = LogText();
    // "rror" matches both "Error" and "error" in the log.
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
}
