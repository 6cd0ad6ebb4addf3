// Dialog scenarios: Lua dialog files from the fixture folder, driven by platform events through the window
// manager on the headless platform.
#include "bindings/WindowScript.h"
#include "files/FileIndex.h"
#include "script/Script.h"
#include "support/HeadlessPlatform.h"
#include "window/Message.h"
#include "window/ModalWindow.h"
#include "window/Window.h"
#include "window/WindowManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>

namespace {

struct TDialogScenario : testing::Test {
    THeadlessPlatform platform;
    std::shared_ptr<TWindowScript> script;
    // A deque keeps earlier strings in place as more are added, so the data pointers handed to
    // RegisterMemoryFile stay valid.
    std::deque<std::string> texts;

    void SetUp() override {
        script = std::make_shared<TWindowScript>(platform.Manager());
        platform.Manager().SetScriptBindings(script->MakeBindings());
        // Each fixture file is read from disk and registered under dialogs/ so scripts load it by
        // that name.
        for (const char* name : {"confirm.lua", "fifty.lua", "screen_pause.lua", "screen_confirm.lua"}) {
            std::ifstream in(std::string(SKERRY_TEST_FIXTURES) + "/dialogs/" + name);
            std::stringstream s;
            s << in.rdbuf();
            texts.push_back(s.str());
            RegisterMemoryFile(std::string("dialogs/") + name, texts.back().data(), texts.back().size());
        }
    }
    std::string Global(const char* name) { return script->GetGlobalText(name); }
    // Each tick moves the platform clock by ms, sends an idle event, then runs the idle-pass
    // tasks.
    void Tick(int count = 1, int ms = 1) {
        for (int i = 0; i < count; ++i) {
            platform.Advance(ms);
            platform.Send(kEventIdle);
            platform.Tasks().Run(TTask::kIdlePass);
        }
    }
    TModalWindow* Top() { return platform.Manager().GetTopModal(); }
};

} // namespace

TEST_F(TDialogScenario, ReturnWithoutADefaultButtonSendsTheDefaultAction) {
    ASSERT_TRUE(script->RunScript("dialogs/screen_confirm.lua"));
    ASSERT_NE(Top()->FindChildByName("confirmbody", -1), nullptr);
    EXPECT_EQ(Top()->GetId(), Global("confirmId"));
    // Character 13 is the Return key; two ticks let the resulting message reach the script.
    platform.Send(kEventChar, 0, 0, 13);
    Tick(2);
    EXPECT_EQ(Global("firstType"), "2"); // kDefaultAction
    // No button was pressed, so the recorded name stays empty.
    EXPECT_EQ(Global("firstName"), "");
}

TEST_F(TDialogScenario, PauseEndsEarlyOnAClick) {
    ASSERT_TRUE(script->RunScript("dialogs/screen_pause.lua"));
    // Ten ticks of 20 ms make 200 ms, too short for the pause to finish by itself.
    Tick(10, 20);
    EXPECT_EQ(Global("pauseElapsed"), "");
    platform.Send(kEventLeftDown, 400, 300);
    platform.Send(kEventLeftUp, 400, 300);
    Tick(3, 1);
    ASSERT_NE(Global("pauseElapsed"), "");
    // The click ends the pause well before its full 1000 ms.
    EXPECT_LT(std::stoi(Global("pauseElapsed")), 1000);
}

TEST_F(TDialogScenario, PauseRunsItsFullTimeWithoutInput) {
    ASSERT_TRUE(script->RunScript("dialogs/screen_pause.lua"));
    // 99 ticks of 10 ms give 990 ms, still short; two more reach 1010 ms and the pause ends by
    // itself.
    Tick(99, 10);
    EXPECT_EQ(Global("pauseElapsed"), "");
    Tick(2, 10);
    ASSERT_NE(Global("pauseElapsed"), "");
    EXPECT_GE(std::stoi(Global("pauseElapsed")), 1000);
}

TEST_F(TDialogScenario, ADialogPausesTheLayerBelowUntilItCloses) {
    // Before any push the top layer is the screen.
    TModalWindow* screen = Top();
    ASSERT_FALSE(screen->GetClock().IsPaused());
    // Pushing a layer pauses the clock of the layer under it while the new one runs.
    ASSERT_TRUE(script->DoLuaString("dialogId = PushModal('dialogs/confirm.lua'); ReadFile('dialogs/confirm.lua')"));
    EXPECT_TRUE(screen->GetClock().IsPaused());
    EXPECT_FALSE(Top()->GetClock().IsPaused());
    ASSERT_TRUE(script->DoLuaString("DoPopModal(dialogId)"));
    EXPECT_EQ(Top(), screen);
    EXPECT_FALSE(screen->GetClock().IsPaused());
}

TEST_F(TDialogScenario, ScriptTextsBuiltFromDataKeepTheDataAsData) {
    const std::string hostile[] = {
        "plain",
        "it's",
        "say \"hi\"",
        "back\\slash",
        "two\nlines",
        std::string("nul\0byte", 8),
        "'); gHacked = true; --",
        "\"]] gHacked = true --",
        "\x01\x7f\xff",
    };
    for (const std::string& text : hostile) {
        // LuaQuoted must turn each text, quotes, NUL and high bytes included, into a literal that
        // reads back unchanged; gHacked staying unset shows none of the texts ran as code.
        ASSERT_TRUE(script->DoLuaString("gValue = " + LuaQuoted(text) + ";")) << text;
        EXPECT_EQ(Global("gValue"), text);
    }
    EXPECT_EQ(Global("gHacked"), "");
}

TEST_F(TDialogScenario, AFiftyWindowDialogOpensAndCloses) {
    ASSERT_TRUE(script->DoLuaString("gridId = PushModal('dialogs/fifty.lua'); ReadFile('dialogs/fifty.lua')"));
    TWindow* grid = Top()->FindChildByName("grid", -1);
    ASSERT_NE(grid, nullptr);
    // The grid's 49 cells plus the grid itself make fifty windows.
    EXPECT_EQ(grid->GetChildren().size(), 49u);
    EXPECT_NE(Top()->FindChildByName("cell49", -1), nullptr);
    ASSERT_TRUE(script->DoLuaString("DoPopModal(gridId)"));
    // One tick after the pop the grid is gone from the top layer.
    Tick(1);
    EXPECT_EQ(Top()->FindChildByName("grid", -1), nullptr);
}
