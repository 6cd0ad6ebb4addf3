// The window script on the headless platform: windows built from tables, modal layers opened and closed by
// scripts, messages and commands reaching the waiting script.
#include "bindings/WindowScript.h"
#include "base/Log.h"
#include "files/FileIndex.h"
#include "script/LuaTable.h"
#include "support/HeadlessPlatform.h"
#include "window/Image.h"
#include "window/Message.h"
#include "window/ModalWindow.h"
#include "window/Window.h"
#include "window/WindowManager.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Each test starts with the screen plus one blank modal layer pushed by SetUp, and logs to a
// per-process file that Log() reads back.
struct TWindowScriptFixture : testing::Test {
    THeadlessPlatform platform;
    std::shared_ptr<TWindowScript> script;
    // Memory files must outlive their registration. Compiled chunks are cached by name for the whole run, so
    // every test uses names of its own.
    std::deque<std::string> texts;
    std::string logPath =
        (std::filesystem::temp_directory_path() / ("skerry_wscript_" + std::to_string(::getpid()))).string();

    void SetUp() override {
        // The log opens before the script exists so errors from building and running it land in
        // the file.
        logfile::OpenFile(logPath);
        script = std::make_shared<TWindowScript>(platform.Manager());
        platform.Manager().SetScriptBindings(script->MakeBindings());
        // This blank layer is Top() for the tests, holds the windows they build, and makes the
        // depth count below four.
        platform.Manager().PushModal(static_cast<TModalWindow*>(TModalWindow::Create()));
    }
    void TearDown() override {
        logfile::Close();
        std::filesystem::remove(logPath);
    }
    void AddFile(const std::string& name, const std::string& text) {
        // The deque keeps each text at a fixed address while more are added, which the
        // registration needs.
        texts.push_back(text);
        RegisterMemoryFile(name, texts.back().data(), texts.back().size());
    }
    std::string Global(const char* name) { return script->GetGlobalText(name); }
    bool Run(const std::string& text) { return script->DoLuaString(text); }
    // Idle ticks: messages are delivered, tasks run, the clock moves on.
    void Tick(int count = 1, int ms = 1) {
        // Each tick advances the clock, sends an idle event and runs the idle-pass tasks.
        for (int i = 0; i < count; ++i) {
            platform.Advance(ms);
            platform.Send(kEventIdle);
            platform.Tasks().Run(TTask::kIdlePass);
        }
    }
    TModalWindow* Top() { return platform.Manager().GetTopModal(); }
    std::string Log() {
        std::ifstream in(logPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

} // namespace

TEST_F(TWindowScriptFixture, TypeFunctionReturnsAClosureThatBuildsTheWindow) {
    // Calling a type name with a table returns a builder closure instead of a window.
    ASSERT_TRUE(Run("closure = Window { name = 'panel', x = 10, y = 20, w = 300, h = 200 }"));
    lua_getglobal(script->GetState(), "closure");
    EXPECT_TRUE(lua_isfunction(script->GetState(), -1));
    lua_pop(script->GetState(), 1);
    EXPECT_EQ(Top()->FindChildByName("panel", -1), nullptr); // Nothing made yet

    ASSERT_TRUE(Run("closure()"));
    TWindow* panel = Top()->FindChildByName("panel", -1);
    ASSERT_NE(panel, nullptr);
    // The frame runs from x,y to x+w,y+h, so 10,20 with 300 by 200 ends at 310,220.
    EXPECT_EQ(panel->GetFrame(), (TRect{10, 20, 310, 220}));
    // Building also records the width and height in gDialogWidth and gDialogHeight.
    EXPECT_EQ(Global("gDialogWidth"), "300");
    EXPECT_EQ(Global("gDialogHeight"), "200");
    EXPECT_EQ(script->GetCurrentParent(), Top()); // Popped back after its children
}

TEST_F(TWindowScriptFixture, NestedTablesBuildATreeAndUnknownTypesBuildNothing) {
    ASSERT_TRUE(Run(R"(
        MakeDialog {
            Window { name = 'outer', w = 200, h = 100,
                Window { name = 'inner', x = kCenter, y = kCenter, w = 50, h = 20 },
            },
        }
        GenericCreate({ typename = 'NoSuchType', name = 'ghost' })
    )"));
    // With depth 1 the lookup still finds outer directly under the top layer and inner directly
    // under outer, so the nesting follows the tables.
    TWindow* outer = Top()->FindChildByName("outer", 1);
    ASSERT_NE(outer, nullptr);
    TWindow* inner = outer->FindChildByName("inner", 1);
    ASSERT_NE(inner, nullptr);
    // kCenter centres in the parent: x = (200 - 50) / 2 = 75 and y = (100 - 20) / 2 = 40, giving
    // 75,40 to 125,60.
    EXPECT_EQ(inner->GetFrame(), (TRect{75, 40, 125, 60}));
    EXPECT_EQ(Top()->FindChildByName("ghost", -1), nullptr);
    // An unknown type name builds nothing and is reported in the log.
    EXPECT_NE(Log().find("GenericCreate: no window type 'NoSuchType'"), std::string::npos);
}

TEST_F(TWindowScriptFixture, DefaultStyleChainFeedsWindowStyles) {
    ASSERT_TRUE(Run(R"(
        local base = { w = 40, h = 30 }
        MakeDialog {
            SetStyle(base),
            AppendStyle({ h = 35 }),
            Window { name = 'styled' },
            Window { name = 'own', w = 10 },
        }
    )"));
    TWindow* styled = Top()->FindChildByName("styled", -1);
    TWindow* own = Top()->FindChildByName("own", -1);
    ASSERT_TRUE(styled && own);
    // SetStyle gives w 40 and h 30, AppendStyle then changes h to 35, and a window's own w = 10
    // overrides the style's 40.
    EXPECT_EQ(styled->Width(), 40);
    EXPECT_EQ(styled->Height(), 35);
    EXPECT_EQ(own->Width(), 10);
    EXPECT_EQ(own->Height(), 35);
}

TEST_F(TWindowScriptFixture, LabelsOfMissingAndPlainWindows) {
    ASSERT_TRUE(Run("MakeDialog { Window { name = 'plain' } }; a = GetLabel('x'); b = GetLabel('plain')"));
    // Missing names and windows without a label come back as these marker strings rather than as
    // errors.
    EXPECT_EQ(Global("a"), "x_is_not_found");
    EXPECT_EQ(Global("b"), "plain_is_not_a_TText_window_or_TButton");
}

TEST_F(TWindowScriptFixture, PushModalGivesEachLayerItsOwnId) {
    // Pushing the same file twice still gives two layers with distinct ids.
    ASSERT_TRUE(Run("a = PushModal('same'); b = PushModal('same'); depth = GetWindowDepth()"));
    EXPECT_NE(Global("a"), Global("b"));
    EXPECT_EQ(Global("b"), Top()->GetId());
    EXPECT_EQ(Global("depth"), "4"); // Screen, the fixture's layer, two pushed layers
    ASSERT_TRUE(Run("DoPopModal(b)"));
    // Popping b leaves a on top.
    EXPECT_EQ(Top()->GetId(), Global("a"));
}

TEST_F(TWindowScriptFixture, MessageForABusyScriptIsQueuedAtTheEnd) {
    ASSERT_TRUE(Run("gMessageQueue = { 'older' }"));
    // The script is not waiting, so the message is appended after the existing entry in
    // gMessageQueue.
    script->DeliverToScript(std::make_unique<TMessage>(kButtonPress, "ok"), nullptr);
    ASSERT_TRUE(Run("n = #gMessageQueue; last = gMessageQueue[n].name; kind = gMessageQueue[n].type"));
    EXPECT_EQ(Global("n"), "2");
    EXPECT_EQ(Global("last"), "ok");
    // The type comes back as the number the script sees for kButtonPress.
    EXPECT_EQ(Global("kind"), "3");
}

TEST_F(TWindowScriptFixture, DoModalReturnsTheValueGivenToCloseWindow) {
    AddFile("dialogs/ask.lua", "MakeDialog { Window { name = 'askpanel', w = 100, h = 50 } }");
    AddFile("scripts/flow.lua", R"(
        return function()
            answer = DoModal('dialogs/ask.lua')
            after = tostring(gReturnValue)
            finished = true
        end)");
    // RunScript calls the returned function, which stops inside DoModal waiting for the dialog to
    // close.
    ASSERT_TRUE(script->RunScript("scripts/flow.lua"));
    ASSERT_TRUE(script->IsWaitingForMessage());
    ASSERT_NE(Top()->FindChildByName("askpanel", -1), nullptr);
    // The pushed layer takes the dialog file's path as its name.
    EXPECT_EQ(Top()->GetName(), "dialogs/ask.lua");

    // The dialog closes itself, as a button command would.
    lua_State* L = script->GetState();
    luaL_dostring(L, "return function() CloseWindow('yes') end");
    // The command is built from the function that luaL_dostring left on the stack.
    auto command = std::make_shared<TLuaFunction>(L);
    script->DeliverToScript(nullptr, command);
    // Handing the command to the waiting script runs CloseWindow, whose value becomes DoModal's
    // result.
    Tick(5);
    EXPECT_EQ(Global("finished"), "true");
    EXPECT_EQ(Global("answer"), "yes");
    // The closing value reaches the caller only as DoModal's result; gReturnValue stays nil.
    EXPECT_EQ(Global("after"), "nil");
    EXPECT_EQ(Top()->FindChildByName("askpanel", -1), nullptr);
}

TEST_F(TWindowScriptFixture, HandleGetMessageTimesOutWithNoMessage) {
    AddFile("scripts/timed.lua", R"(
        return function()
            local m = WaitForMessage(100)
            got = (m == nil) and 'timeout' or m.name
            local m2 = WaitForMessage()
            got2 = m2.name
        end)");
    ASSERT_TRUE(script->RunScript("scripts/timed.lua"));
    // After 99 ms the 100 ms wait is still pending; the next millisecond ends it with nil.
    Tick(1, 99);
    EXPECT_EQ(Global("got"), "");
    Tick(1, 1);
    EXPECT_EQ(Global("got"), "timeout");
    Tick(3, 1000); // An untimed wait waits as long as it takes
    EXPECT_EQ(Global("got2"), "");
    script->DeliverToScript(std::make_unique<TMessage>(kButtonPress, "go"), nullptr);
    // Delivery resumes the waiting script at once, without a tick.
    EXPECT_EQ(Global("got2"), "go");
}

TEST_F(TWindowScriptFixture, CallsIntoAWaitingScriptRunInsideItsCoroutine) {
    AddFile("dialogs/inner.lua", "MakeDialog { Window { name = 'innerpanel' } }");
    AddFile("scripts/waiting_screen.lua", "return function() while true do WaitForMessage() end end");
    ASSERT_TRUE(script->RunScript("scripts/waiting_screen.lua"));
    ASSERT_TRUE(script->IsWaitingForMessage());
    // The game opens a dialog while the screen script waits: the call must be able to wait itself.
    EXPECT_TRUE(script->DoLuaString("innerResult = DoModal('dialogs/inner.lua')"));
    ASSERT_NE(Top()->FindChildByName("innerpanel", -1), nullptr);
    ASSERT_TRUE(script->IsWaitingForMessage());
    auto close = std::make_unique<TMessage>(kCloseWindow, Top()->GetId());
    // A kCloseWindow message carrying the layer's id, posted through the manager, closes the
    // dialog during the following ticks.
    platform.Manager().PostMessage(std::move(close));
    Tick(5);
    EXPECT_EQ(Top()->FindChildByName("innerpanel", -1), nullptr);
    EXPECT_TRUE(script->IsWaitingForMessage()); // Back in the screen's own wait
}

TEST_F(TWindowScriptFixture, ScriptMessagesTravelThroughTheManagerAndBack) {
    AddFile("scripts/echo.lua", R"(
        return function()
            PostMessage(CreateNamedMessage(kButtonPress, 'hello'))
            local m = WaitForMessage()
            echoed = m.name
            echoedType = m.type
        end)");
    ASSERT_TRUE(script->RunScript("scripts/echo.lua"));
    // The posted message goes through the manager's queue and comes back to the waiting script
    // during the ticks.
    Tick(3);
    EXPECT_EQ(Global("echoed"), "hello");
    EXPECT_EQ(Global("echoedType"), "3");
}

TEST_F(TWindowScriptFixture, TypeNamesMustBePlainIdentifiers) {
    // A name carrying Lua code is refused and logged; letters, digits and underscores are
    // accepted.
    script->RegisterWindowType("Evil(); os = nil; x", &TWindow::Create);
    EXPECT_EQ(script->FindWindowType("Evil(); os = nil; x"), nullptr);
    EXPECT_NE(Log().find("is not a usable type name"), std::string::npos);
    script->RegisterWindowType("Panel_2", &TWindow::Create);
    EXPECT_NE(script->FindWindowType("Panel_2"), nullptr);
}

TEST_F(TWindowScriptFixture, BitmapsShowTheirPictures) {
    std::ifstream in(std::string(SKERRY_SOURCE_DIR) + "/assets/cursor/cursor.png", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    texts.push_back(bytes.str());
    // A real picture from the assets is registered under a name of its own; scripts give the path
    // without the extension.
    RegisterMemoryFile("pictures/pointer_for_bitmap_test.png", texts.back().data(), texts.back().size());
    ASSERT_TRUE(Run(R"(
        MakeDialog {
            Bitmap { name = 'pic', image = 'pictures/pointer_for_bitmap_test', x = 5, y = 6 },
            Bitmap { name = 'faded', image = 'pictures/pointer_for_bitmap_test', scale = 2, alpha = 0.5 },
            Bitmap { name = 'broken', image = 'pictures/no_such_picture' },
        }
        loaded = ImageLoaded('pic'); brokenLoaded = ImageLoaded('broken'); plain = ImageLoaded('nothing')
    )"));
    TWindow* pic = Top()->FindChildByName("pic", -1);
    TWindow* faded = Top()->FindChildByName("faded", -1);
    ASSERT_TRUE(pic && faded);
    ASSERT_TRUE(pic->IsKindOf(&TImage::Create));
    TPoint size = static_cast<TImage*>(pic)->GetSize();
    EXPECT_GT(size.x, 0);
    // With no w or h the frame takes the picture's own size at x,y; scale 2 doubles the width.
    EXPECT_EQ(pic->GetFrame(), (TRect{5, 6, 5 + size.x, 6 + size.y}));
    EXPECT_EQ(faded->Width(), 2 * size.x);
    EXPECT_TRUE(pic->HasFlag(kWindowOpaque));
    // The picture drawn without alpha is marked opaque; alpha 0.5 leaves the flag off.
    EXPECT_FALSE(faded->HasFlag(kWindowOpaque));
    EXPECT_EQ(Global("loaded"), "true");
    EXPECT_EQ(Global("brokenLoaded"), "false");
    // ImageLoaded is false both for a picture that failed to load and for a name with no window.
    EXPECT_EQ(Global("plain"), "false");
    // SetBitmap loads a new picture into an existing window, turning the broken one into a loaded
    // one.
    ASSERT_TRUE(Run("SetBitmap('broken', 'pictures/pointer_for_bitmap_test'); nowLoaded = ImageLoaded('broken')"));
    EXPECT_EQ(Global("nowLoaded"), "true");
}

TEST_F(TWindowScriptFixture, WaitsWithATimeOutAlreadyDueEndAtOnce) {
    AddFile("scripts/late.lua", R"(
        return function()
            late = tostring(WaitForMessage(-5))
            local m = HandleGetMessage(-1)
            later = tostring(m)
            zero = tostring(WaitForMessage(0))
        end)");
    ASSERT_TRUE(script->RunScript("scripts/late.lua"));
    // A negative or zero time-out is already due, so each wait returns nil at once and all three
    // finish within the ticks.
    Tick(3);
    EXPECT_EQ(Global("late"), "nil");
    EXPECT_EQ(Global("later"), "nil");
    EXPECT_EQ(Global("zero"), "nil");
}

TEST_F(TWindowScriptFixture, ACallHandedToTheWaitingScriptRunsOnceEvenWhenTheScriptThenFails) {
    // The screen fails right after the handed call returns: the call must not run a second time.
    AddFile("scripts/fragile_screen.lua", R"(
        return function()
            while true do
                WaitForMessage()
                if failNow then error('the screen fails') end
            end
        end)");
    ASSERT_TRUE(script->RunScript("scripts/fragile_screen.lua"));
    ASSERT_TRUE(script->IsWaitingForMessage());
    // The handed call runs and then the screen errors, so Run reports failure; calls being 1 shows
    // the call was not repeated.
    EXPECT_FALSE(Run("calls = (calls or 0) + 1; failNow = true"));
    EXPECT_EQ(Global("calls"), "1");
    EXPECT_NE(Log().find("the screen fails"), std::string::npos);
}

TEST_F(TWindowScriptFixture, ErrorsInDialogsAndCommandsCloseTheDialogAndTheScreenGoesOn) {
    // The dialog builds its window and then fails on its second line.
    AddFile("dialogs/fails_on_open.lua", "MakeDialog { Window { name = 'openpanel' } }\nlocal t = nil; t.x = 1");
    AddFile("dialogs/failing_button.lua", R"(MakeDialog { Window { name = 'buttonpanel' } }
        failingCommand = function() commandRuns = (commandRuns or 0) + 1; error('the button fails') end)");
    AddFile("scripts/sturdy_screen.lua", R"(
        return function()
            first = tostring(DoModal('dialogs/fails_on_open.lua'))
            second = tostring(DisplayDialog({ 'dialogs/failing_button.lua' }))
            while true do
                local m = WaitForMessage()
                lastSeen = m and m.name
            end
        end)");
    ASSERT_TRUE(script->RunScript("scripts/sturdy_screen.lua"));
    Tick(3);
    // A dialog that fails while opening makes DoModal return nil, logs the error with the file's
    // assets path and line, and is closed.
    EXPECT_EQ(Global("first"), "nil");
    EXPECT_NE(Log().find("Lua error: assets/dialogs/fails_on_open.lua:2: attempt to index"), std::string::npos)
        << Log();
    EXPECT_EQ(Top()->FindChildByName("openpanel", -1), nullptr);
    ASSERT_NE(Top()->FindChildByName("buttonpanel", -1), nullptr);

    // The button's command fails while the dialog waits.
    lua_State* L = script->GetState();
    lua_getglobal(L, "failingCommand");
    // LuaAction runs the failing command while DisplayDialog waits; the error closes that dialog
    // and DisplayDialog returns nil.
    script->LuaAction("bad", std::make_shared<TLuaFunction>(L));
    Tick(3);
    EXPECT_EQ(Global("commandRuns"), "1");
    EXPECT_EQ(Global("second"), "nil");
    EXPECT_NE(Log().find("Lua error: assets/dialogs/failing_button.lua:2: the button fails"), std::string::npos)
        << Log();
    EXPECT_EQ(Top()->FindChildByName("buttonpanel", -1), nullptr);

    // The screen still serves messages, and a failing command outside a dialog only reports itself.
    ASSERT_TRUE(script->IsWaitingForMessage());
    ASSERT_TRUE(Run("function screenCommand() error('the screen command fails') end"));
    lua_getglobal(L, "screenCommand");
    // Outside a dialog the failing command is only logged; the message still reaches the screen's
    // wait loop.
    script->DeliverToScript(std::make_unique<TMessage>(kButtonPress, "pressed"), std::make_shared<TLuaFunction>(L));
    EXPECT_EQ(Global("lastSeen"), "pressed");
    EXPECT_NE(Log().find("the screen command fails"), std::string::npos);
    // The screen keeps waiting and takes the next message too.
    script->DeliverToScript(std::make_unique<TMessage>(kButtonPress, "again"), nullptr);
    EXPECT_EQ(Global("lastSeen"), "again");
}
