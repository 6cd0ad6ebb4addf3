// The carried dialog library on a bare Lua state: the engine's functions are stood in for by small Lua stubs
// that record their calls, "HandleGetMessage" suspends the script's coroutine and the test resumes it with
// messages, and "GetTimer" reads a clock the test moves.
#include "script/EmbeddedScripts.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

namespace {

// Stand-ins for the engine's exported functions, plus the driver of the script coroutine.
const char* const kEngineStubs = R"lua(
calls = {}
function Record(text) table.insert(calls, text) end
function Calls() return table.concat(calls, "|") end
function Msg(kind, name) return { type = kind, name = name } end
function Join(t) local out = {} for i = 1, table.getn(t) do out[i] = tostring(t[i]) end return table.concat(out, ",") end

clock = 0
function GetTimer() return clock end
serial = 0
function PushModal(name) serial = serial + 1 Record("PushModal " .. name .. " " .. serial) return "id" .. serial end
depth = 1
function GetWindowDepth() return depth end
function HandleGetMessage(timeout) Record("Handle " .. tostring(timeout)) return coroutine.yield() end
function DoFitToChildren() Record("Fit") end
function DoPopModal(name) Record("DoPopModal " .. tostring(name)) end
function ClearModalChildren() Record("Clear") end
function CreateCloseMessage() return Msg(kCloseWindow, "top") end
function PostMessage(m) Record("Post " .. m.type .. " " .. m.name) end
function DebugOut(text) Record("DebugOut " .. text) end
function _ALERT(text) Record("ALERT " .. text) end
_CreateWaitingCoroutine = coroutine.create
function GenericCreate(t)
    Record("Create " .. tostring(t.name) .. " font=" .. tostring(GetTag(t, "font")) .. " group=" .. t.beginGroup)
end
function SetWindowName(name) Record("Name " .. name) end
function PostCreate(t, typename) Record("PostCreate " .. typename .. " " .. tostring(t.name)) end
function PopWindow() Record("PopWindow") end
movieStarts, moviePlaying, imageLoaded = false, false, false
function StartMovie(file) Record("StartMovie " .. file) return movieStarts end
function IsMoviePlaying() return moviePlaying end
function StopMovie() Record("StopMovie") end
function ImageLoaded(name) return imageLoaded end
function UpdateWindow() Record("Update") end
function RealSetFocus(name) Record("Focus " .. name) end
function DoSelectLayer(n) Record("Layer " .. n) end
function _GetString(...) return Join({ ... }) end
function _SetBitmap(name, image, scale) Record("SetBitmap " .. name .. " " .. image .. " " .. scale) end

-- Script files by path, read the way the engine's loadfile does.
files = {}
function loadfile(path)
    local text = files[path]
    if text == nil then return nil, "no such file" end
    return loadstring(text, path)
end

-- The window type functions, as the engine registers them.
for _, name in ipairs({ "Bitmap", "Button", "Text", "Window" }) do
    loadstring(string.format("function %s( table )\tCreating( '%s', table );\ttable.typename='%s';\n" ..
        "\treturn function() DoWindow( table ) end end;", name, name, name))()
end

function Start(f) co = coroutine.create(f) return Step() end
function Step(...)
    local ok, message = coroutine.resume(co, ...)
    if not ok then error(message, 0) end
    return coroutine.status(co)
end
)lua";

// Instruction budget of one piece of test Lua (coroutines inherit the hook), so a looping script fails
// the test instead of hanging it.
constexpr int kHookInterval = 100000;
// Together with kHookInterval this allows 100 hook calls of 100000 instructions each, so one piece
// of test Lua may run about ten million instructions before it is stopped.
constexpr int kMaxHookCalls = 100;
// Shared by every hook call. Run resets it before each piece of Lua, and Eval runs through Run, so
// each piece gets the whole budget.
int gHookCalls = 0;

// Counts instructions in steps of kHookInterval and stops a script that runs past the budget.
void StopRunawayScript(lua_State* state, lua_Debug*) {
    // luaL_error raises a Lua error in whatever code is running. Inside the script coroutine,
    // coroutine.resume returns false and Step rethrows the message, so it still reaches the
    // lua_pcall in Run and fails the test.
    if (++gHookCalls > kMaxHookCalls)
        luaL_error(state, "script ran past its instruction budget");
}

// Each test gets a fresh Lua state, so globals such as calls, serial, clock and the library's
// queues start over in every test.
class DialogLibraryTest : public ::testing::Test {
protected:
    // The library chunk runs before the engine functions are defined, so any global the library
    // also defines is replaced by the version in kEngineStubs. The hook is installed first, so a
    // library that loops at load time is stopped as well.
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_sethook(L, StopRunawayScript, LUA_MASKCOUNT, kHookInterval);
        std::string_view library = DialogLibrarySource();
        // An ASSERT in SetUp ends SetUp, so the test body does not run on a state without the
        // library. The chunk name "gScreenInit" is what Lua error messages show for library code.
        ASSERT_EQ(luaL_loadbuffer(L, library.data(), library.size(), "gScreenInit"), 0) << lua_tostring(L, -1);
        ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
        Run(kEngineStubs);
    }
    // Closing the state also frees every coroutine a test left suspended.
    void TearDown() override { lua_close(L); }

    // Runs a piece of Lua; a failure fails the test with Lua's message.
    void Run(const std::string& code) {
        // Reset here, and not once per test, so each piece of Lua gets its own instruction budget.
        gHookCalls = 0;
        // If loading fails the || skips lua_pcall. In both failure cases the error message is on
        // top of the stack; popping it keeps the stack balanced across many Run calls.
        if (luaL_loadbuffer(L, code.data(), code.size(), "test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            ADD_FAILURE() << lua_tostring(L, -1) << "\n  in: " << code;
            lua_pop(L, 1);
        }
    }

    // The value of a Lua expression as tostring shows it.
    std::string Eval(const std::string& expression) {
        Run("evalResult = tostring(" + expression + ")");
        lua_getglobal(L, "evalResult");
        std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>";
        lua_pop(L, 1);
        return result;
    }

    lua_State* L = nullptr;
};

// The expected strings fix the helpers' arithmetic. Color divides by 255, so 51 becomes 0.2, and
// alpha defaults to 1. FColor passes values through unscaled, even 2 and 3. DistributeX(3) at
// width 400 uses divisor 3+1=4, giving steps of 400/4=100 at 100,200,300, and leaves divisor and d
// as globals. DistributeY keeps an earlier divisor. The expected GetString output has an empty
// field in place of the nil argument and two further empty fields after the 3.
TEST_F(DialogLibraryTest, Helpers_AnswerTheirValues) {
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"Join(Color(255, 0, 51))", "1,0,0.2,1"},
        {"Join(Color(0, 255, 0, 51))", "0,1,0,0.2"},
        {"Join(FColor(0.5, 0.25, 1))", "0.5,0.25,1,1"},
        {"Join(FColor(1, 2, 3, 0.5))", "1,2,3,0.5"},
        {"(function() gDialogWidth = 400 return Join(DistributeX(3)) .. ' ' .. divisor .. ' ' .. Join(d) end)()",
         "100,200,300 4 100,200,300"},
        {"(function() divisor = 'kept' gDialogHeight = 300 return Join(DistributeY(2)) .. ' ' .. divisor end)()",
         "100,200 kept"},
        {"Join(DistributeX(0))", ""},
        {"GetString('label', 'a', nil, 3)", "label,a,,3,,"},
        {"(function() SetBitmap('pic', 'logo.png') return Calls() end)()", "SetBitmap pic logo.png 1"},
        {"(function() Push('a') Push('b') return Join(gParent) .. ' ' .. Pop() .. ' ' .. Join(gParent) end)()",
         "b,a b a"},
    };
    for (const Case& c : cases) {
        // Clears the recorded calls before each case, so the SetBitmap case sees only its own
        // call. The default scale there shows up as 1.
        Run("calls = {}");
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
    }
}

// Without the third argument, lookup tries the table, then the default style and its parent chain:
// color comes from the style and font from base. The table's own parent is never consulted, so
// 'only' is nil. With true, the table's parent chain is used instead and the default style is
// skipped, so color is nil. A stored false is returned as false and does not fall through.
TEST_F(DialogLibraryTest, GetTag_FollowsDefaultStyleChainOrOwnParents) {
    Run(R"lua(
        base = { font = "base.mvec" }
        SetDefaultStyle({ color = "red", parent = base })
        own = { name = "own", flag = false, parent = { only = "parent", font = "parent.mvec" } }
    )lua");
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"GetTag(own, 'name')", "own"},
        {"GetTag(own, 'flag')", "false"},
        {"GetTag(own, 'color')", "red"},
        {"GetTag(own, 'font')", "base.mvec"},
        {"GetTag(own, 'only')", "nil"},
        {"GetTag(own, 'only', true)", "parent"},
        {"GetTag(own, 'font', true)", "parent.mvec"},
        {"GetTag(own, 'color', true)", "nil"},
        {"GetTag(own, 'missing')", "nil"},
        {"GetTag(nil, 'name')", "nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

// a and b are each other's parent. Both GetTag ending and a.parent still being b are expected
// after appending a style that is already in the chain. A lookup that kept looping would instead
// hit the instruction budget.
TEST_F(DialogLibraryTest, GetTag_EndsOnAStyleLoop) {
    Run(R"lua(
        a = { } b = { parent = a } a.parent = b
        SetDefaultStyle(a)
        AppendStyle(a)()
    )lua");
    EXPECT_EQ(Eval("GetTag({}, 'missing')"), "nil");
    EXPECT_EQ(Eval("a.parent == b"), "true");
}

// Window{...}() first calls Creating, then the returned closure calls DoWindow. The expected trace
// creates the parent first, but its PostCreate comes only after every child. AppendStyle changes
// the font for all later siblings. BeginGroup marks only the next window (b). Group confines its
// SetStyle to its own entries, so d goes back to "appended". The string is entry 6, counting
// entries 1-based in table order. Afterwards the outer style and gBeginGroup 0 are back.
TEST_F(DialogLibraryTest, MakeDialog_RunsEntriesInOrderAndRestoresStyle) {
    Run(R"lua(
        outer = { font = "outer" }
        SetDefaultStyle(outer)
        Window{ name = "w",
            Text{ name = "a" },
            AppendStyle({ font = "appended" }),
            BeginGroup(),
            Button{ name = "b" },
            Group{ SetStyle({ font = "grouped" }), Text{ name = "c" } },
            "stray",
            Text{ name = "d" },
        }()
    )lua");
    const std::vector<std::string> expected = {
        "Create w font=outer group=0",
        "Name w",
        "Create a font=outer group=0",
        "Name a",
        "PostCreate Text a",
        "PopWindow",
        "Create b font=appended group=1",
        "Name b",
        "PostCreate Button b",
        "PopWindow",
        "Create c font=grouped group=0",
        "Name c",
        "PostCreate Text c",
        "PopWindow",
        "DebugOut MakeDialog: entry 6 is a string, not a closure; skipped",
        "Create d font=appended group=0",
        "Name d",
        "PostCreate Text d",
        "PopWindow",
        "PostCreate Window w",
        "PopWindow",
    };
    // Joins with "|" the same way the Calls() function does, so one comparison checks both order
    // and content.
    std::string joined;
    for (const std::string& call : expected)
        joined += (joined.empty() ? "" : "|") + call;
    EXPECT_EQ(Eval("Calls()"), joined);
    EXPECT_EQ(Eval("gCurrentDefaultStyle == outer"), "true");
    EXPECT_EQ(Eval("gBeginGroup"), "0");
}

// DoModal is given "ask.lua" but the file is stored under "assets/ask.lua". The trace: the modal
// is pushed (id1) and the file yields while waiting. The "yes" press lets it close, then Fit runs
// after the file body. The close of layer "other" is only noted in gClosedWindows, and the wait
// continues until id1 itself closes.
TEST_F(DialogLibraryTest, DoModal_ReturnsCloseValueAndLeavesReturnValueNil) {
    // The dialog file itself waits (a yield from inside the file) before it closes with the answer.
    Run(R"lua(
        files["assets/ask.lua"] = "local m = WaitForMessage() CloseWindow(m.name)"
        Start(function() result = DoModal("ask.lua") end)
        Step(Msg(kButtonPress, "yes"))
        Step(Msg(kModalClosed, "other"))
    )lua");
    // Closing a different layer must not end the wait for id1.
    EXPECT_EQ(Eval("coroutine.status(co)"), "suspended");
    Run("Step(Msg(kModalClosed, 'id1'))");
    EXPECT_EQ(Eval("coroutine.status(co)"), "dead");
    EXPECT_EQ(Eval("result"), "yes");
    EXPECT_EQ(Eval("gReturnValue"), "nil");
    EXPECT_EQ(Eval("gClosedWindows.other"), "true");
    EXPECT_EQ(Eval("gLastMessage.name"), "id1");
    EXPECT_EQ(Eval("Calls()"), "PushModal ask.lua 1|Handle nil|Post 1 top|Fit|Handle nil|Handle nil");
}

// When loading fails, the layer just pushed is popped again with the id PushModal returned. No
// wait is started, so the coroutine ends without a yield.
TEST_F(DialogLibraryTest, DoModal_MissingFilePopsItsLayerAndReturnsNil) {
    Run("Start(function() result = DoModal('missing.lua') end)");
    EXPECT_EQ(Eval("coroutine.status(co)"), "dead");
    EXPECT_EQ(Eval("result"), "nil");
    EXPECT_EQ(Eval("Calls()"),
              "PushModal missing.lua 1|DebugOut ReadFile: cannot load missing.lua: no such file|DoPopModal id1");
}

// Each case resets serial so layer ids start again at id1, and sets gReturnValue to 'stale' to
// show it is cleared. A Step with a second value hands the wait a function to run as the message's
// command. A failure in the dialog body or in a command gives an ALERT, pops that layer, and makes
// DoModal/DisplayDialog return nil. In the nested case only id2 is popped, and the outer dialog
// waits on until id1 closes, still returning nil.
TEST_F(DialogLibraryTest, FailingDialogsAndCommands_AreReportedTheirLayerClosedAndTheCallerGoesOn) {
    const std::string waiting = "PushModal wait.lua 1|built|Fit|Handle nil|command|";
    struct Case {
        const char* call;
        const char* steps;
        std::string calls;
    };
    const Case cases[] = {
        {"DoModal('bad.lua')", "",
         "PushModal bad.lua 1|built|ALERT [string \"assets/bad.lua\"]:1: broken body|DoPopModal id1"},
        {"DisplayDialog({ 'bad.lua' })", "",
         "PushModal bad.lua 1|built|ALERT [string \"assets/bad.lua\"]:1: broken body|DoPopModal id1"},
        {"DoModal('wait.lua')", "Step(Msg(8, 'LuaAction:b'), function() Record('command') error('broken', 0) end)",
         waiting + "ALERT broken|DoPopModal id1"},
        // A failing command inside a command's own dialog ends only that inner dialog.
        {"DoModal('wait.lua')",
         "Step(Msg(8, 'LuaAction:a'), function() Record('command') inner = tostring(DoModal('wait.lua')) end) "
         "Step(Msg(8, 'LuaAction:b'), function() error('inner broken', 0) end) "
         "Step(Msg(kModalClosed, 'id1'))",
         waiting + "PushModal wait.lua 2|built|Fit|Handle nil|ALERT inner broken|DoPopModal id2|Handle nil"},
    };
    for (const Case& c : cases) {
        Run(std::string("calls = {} serial = 0 gReturnValue = 'stale' inner = nil "
                        "files['assets/bad.lua'] = \"Record('built') error('broken body')\" "
                        "files['assets/wait.lua'] = \"Record('built')\" "
                        "Start(function() result = tostring(") +
            c.call + ") end) " + c.steps);
        EXPECT_EQ(Eval("coroutine.status(co)"), "dead") << c.call << " " << c.steps;
        EXPECT_EQ(Eval("result"), "nil") << c.call << " " << c.steps;
        EXPECT_EQ(Eval("Calls()"), c.calls) << c.call << " " << c.steps;
    }
    // inner ends as the string "nil", the inner DoModal's nil passed through tostring.
    EXPECT_EQ(Eval("inner"), "nil");
    EXPECT_EQ(Eval("gReturnValue"), "nil");

    // Outside any dialog a failing command is reported and the wait goes on.
    Run(R"lua(
        calls = {}
        Start(function() WaitForMessage() second = WaitForMessage().name end)
        Step(Msg(kButtonPress, "a"), function() error("loose command", 0) end)
    )lua");
    // The trace shows the first wait returning after the alert, and the second wait starting and
    // later receiving "b".
    EXPECT_EQ(Eval("coroutine.status(co)"), "suspended");
    Run("Step(Msg(kButtonPress, 'b'))");
    EXPECT_EQ(Eval("second"), "b");
    EXPECT_EQ(Eval("Calls()"), "Handle nil|ALERT loose command|Handle nil");
}

// The table passed to DisplayDialog is readable as gDialogTable inside the dialog file. The value
// given to CloseWindow is returned, and gReturnValue is cleared. Unlike DoModal, the expected
// trace has no Fit step.
TEST_F(DialogLibraryTest, DisplayDialog_PassesItsTableAndReturnsTheValue) {
    Run(R"lua(
        files["assets/dialog.lua"] = "CloseWindow(gDialogTable.text .. '!')"
        Start(function() result = DisplayDialog({ "dialog.lua", text = "hi" }) end)
        Step(Msg(kModalClosed, "id1"))
    )lua");
    EXPECT_EQ(Eval("result"), "hi!");
    EXPECT_EQ(Eval("gReturnValue"), "nil");
    EXPECT_EQ(Eval("Calls()"), "PushModal dialog.lua 1|Post 1 top|Handle nil");
}

// Each of the three forms leads to only the log line: no layer is pushed and nothing yields, so no
// coroutine is needed.
TEST_F(DialogLibraryTest, DisplayDialog_WithoutFileLogsAndReturnsNil) {
    for (const char* call : {"DisplayDialog({})", "DisplayDialog({ '' })", "DisplayDialog(nil)"}) {
        Run(std::string("calls = {} result = ") + call);
        EXPECT_EQ(Eval("result"), "nil") << call;
        EXPECT_EQ(Eval("Calls()"), "DebugOut DisplayDialog called with empty script; aborting") << call;
    }
}

// Queued messages are taken from the end of gMessageQueue without waiting. Only the third call,
// with the queue empty, waits once ("Handle nil") and gets the message the test delivers.
TEST_F(DialogLibraryTest, WaitForMessage_ReturnsQueuedMessagesNewestFirst) {
    Run(R"lua(
        gMessageQueue = { Msg(kButtonPress, "older"), Msg(kButtonPress, "newer") }
        got = {}
        Start(function() for i = 1, 3 do table.insert(got, WaitForMessage().name) end end)
    )lua");
    EXPECT_EQ(Eval("Join(got)"), "newer,older");
    EXPECT_EQ(Eval("Calls()"), "Handle nil");
    Run("Step(Msg(kButtonPress, 'delivered'))");
    EXPECT_EQ(Eval("Join(got)"), "newer,older,delivered");
    EXPECT_EQ(Eval("coroutine.status(co)"), "dead");
}

// The first message carries no command, so the last queued command runs and is removed. The second
// message brings its own command, which runs instead and leaves the one remaining queued command
// ("first") in place. gYieldResult holds the command's return value.
TEST_F(DialogLibraryTest, WaitForMessage_RunsGivenCommandElseNewestQueuedOne) {
    Run(R"lua(
        gCommandQueue = { function() return "first" end, function() return "last" end }
        Start(function()
            WaitForMessage() queued = gYieldResult
            WaitForMessage() given = gYieldResult
        end)
        Step(Msg(kButtonPress, "a"))
        Step(Msg(8, "LuaAction:b"), function() return "given" end)
    )lua");
    EXPECT_EQ(Eval("queued"), "last");
    EXPECT_EQ(Eval("given"), "given");
    EXPECT_EQ(Eval("table.getn(gCommandQueue) .. ' ' .. gCommandQueue[1]()"), "1 first");
}

// Both cases start at clock 0 with a 1000 ms pause. With true, a kPressAnyKey message ends the
// pause at 400. Without it, the key is kept like any other message, and the pause ends only when a
// wait at clock 1000 returns nothing. Messages arriving during the pause are appended after 'old',
// except the key that ended the pause. The timeouts are 1000-0 and then 1000-300=700.
TEST_F(DialogLibraryTest, Pause_KeepsMessagesAndEndsEarlyOnlyOnKeyWhenAsked) {
    struct Case {
        const char* call;
        const char* steps;
        const char* doneAt;
        const char* queue;
    };
    const Case cases[] = {
        {"Pause(1000, true)",
         "clock = 300 Step(Msg(kButtonPress, 'b')) clock = 400 Step(Msg(kPressAnyKey, 'mouse:up'))", "400", "old,b"},
        {"Pause(1000)",
         "clock = 300 Step(Msg(kPressAnyKey, 'mouse:up')) clock = 400 Step(Msg(kButtonPress, 'b')) clock = 1000 Step()",
         "1000", "old,mouse:up,b"},
    };
    for (const Case& c : cases) {
        Run(std::string("calls = {} clock = 0 gMessageQueue = { Msg(kButtonPress, 'old') } Start(function() ") +
            c.call + " doneAt = clock end) " + c.steps);
        EXPECT_EQ(Eval("coroutine.status(co)"), "dead") << c.call;
        EXPECT_EQ(Eval("doneAt"), c.doneAt) << c.call;
        EXPECT_EQ(Eval("(function() local n = {} for i, m in ipairs(gMessageQueue) do n[i] = m.name end "
                       "return Join(n) end)()"),
                  c.queue)
            << c.call;
        // The queue is left alone while pausing; each wait asks for the time that is left.
        EXPECT_EQ(Eval("calls[1] .. ' ' .. calls[2]"), "Handle 1000 Handle 700") << c.call;
    }
}

// Trace: the outer wait receives a command that starts its own inner wait. The close of "outer"
// arrives during the inner wait and is noted in gClosedWindows. Once "inner" closes and the
// command returns, the outer wait finds its entry and ends. Each entry is removed as it is used,
// so gClosedWindows is empty at the end, and gLastMessage still names the command message.
TEST_F(DialogLibraryTest, WaitForCloseMessage_NoticesLayerClosedDuringAnotherWait) {
    // A command handed to the waiting script opens an inner wait; the outer layer closes meanwhile.
    Run(R"lua(
        Start(function() WaitForCloseMessage("outer") outerDone = true end)
        Step(Msg(8, "LuaAction:b"), function() WaitForCloseMessage("inner") innerDone = true end)
        Step(Msg(kModalClosed, "outer"))
        Step(Msg(kModalClosed, "inner"))
    )lua");
    EXPECT_EQ(Eval("coroutine.status(co)"), "dead");
    EXPECT_EQ(Eval("innerDone and outerDone"), "true");
    EXPECT_EQ(Eval("next(gClosedWindows)"), "nil");
    EXPECT_EQ(Eval("gLastMessage.name"), "LuaAction:b");

    // Already closed before the wait starts: no wait at all.
    Run("calls = {} gClosedWindows.gone = true Start(function() WaitForCloseMessage('gone') end)");
    EXPECT_EQ(Eval("coroutine.status(co)"), "dead");
    EXPECT_EQ(Eval("Calls()"), "");
    EXPECT_EQ(Eval("gClosedWindows.gone"), "nil");
}

// With depth 2 the main window keeps taking messages after "x". Only after depth drops to 1 does
// the close message of id1 end the loop. The file is built and fitted once, before the first wait.
TEST_F(DialogLibraryTest, DoMainWindow_ServesMessagesUntilItsLayerIsGone) {
    Run(R"lua(
        files["assets/main.lua"] = "Record('main built')"
        depth = 2
        Start(function() DoMainWindow("main.lua") end)
        Step(Msg(kButtonPress, "x"))
    )lua");
    EXPECT_EQ(Eval("coroutine.status(co)"), "suspended");
    EXPECT_EQ(Eval("gLastMessage.name"), "x");
    Run("depth = 1 Step(Msg(kModalClosed, 'id1'))");
    EXPECT_EQ(Eval("coroutine.status(co)"), "dead");
    EXPECT_EQ(Eval("Calls()"), "PushModal main.lua 1|main built|Fit|Handle nil|Handle nil");
}

// SwapToModal runs outside the coroutine because it does not yield: it clears the modal's children
// and builds the new file in place, without PushModal. FlushMessages empties both queues. It then
// waits with timeout 1, drops the pending message, and stops once a wait returns nothing.
TEST_F(DialogLibraryTest, SwapToModalAndFlushMessages) {
    Run(R"lua(
        files["assets/next.lua"] = "Record('next built')"
        SwapToModal("next.lua")
        gMessageQueue = { Msg(kButtonPress, "q") } gCommandQueue = { function() end }
        Start(FlushMessages)
        Step(Msg(kButtonPress, "pending"))
        Step()
    )lua");
    EXPECT_EQ(Eval("coroutine.status(co)"), "dead");
    EXPECT_EQ(Eval("table.getn(gMessageQueue) + table.getn(gCommandQueue)"), "0");
    EXPECT_EQ(Eval("Calls()"), "Clear|next built|Fit|Handle 1|Handle 1");
}

// Each case resets serial, clock, the style and gClosedWindows, so every splash uses layer id1.
// When an image is shown, there are two waits of 50 ms at clocks 0 and 50, then polling with
// timeout 1. A key ends the splash unless the style sets disableAbort; in that case it ends once
// clock 3001 passes the 3000 given. Closing another layer is ignored. Every case, including the
// log-only one and the movie one, ends by popping id1.
TEST_F(DialogLibraryTest, DisplaySplash_ShowsUntilItsEndAndNeverLeavesItsLayer) {
    const std::string imageShown = "PushModal DisplaySplash 1|Create splashimage font=nil group=0|Name splashimage|"
                                   "PostCreate Bitmap splashimage|PopWindow|Update|Handle 50|Handle 50";
    const std::string pauses = "clock = 50 Step() clock = 100 Step() ";
    struct Case {
        const char* name;
        const char* movie;
        const char* image;
        std::string setup;
        std::string steps;
        std::string calls;
    };
    const Case cases[] = {
        {"image ends on key", "nil", "'logo.png'", "imageLoaded = true",
         pauses + "clock = 200 Step(Msg(kPressAnyKey, 'key'))", imageShown + "|Handle 1|DoPopModal id1"},
        {"image ends on time", "nil", "'logo.png'", "imageLoaded = true SetDefaultStyle({ disableAbort = true })",
         pauses + "clock = 200 Step(Msg(kPressAnyKey, 'key')) clock = 3001 Step()",
         imageShown + "|Handle 1|Handle 1|DoPopModal id1"},
        {"image ends when its layer closes", "nil", "'logo.png'", "imageLoaded = true",
         pauses + "Step(Msg(kModalClosed, 'other')) Step(Msg(kModalClosed, 'id1'))",
         imageShown + "|Handle 1|Handle 1|DoPopModal id1"},
        {"image not loaded", "nil", "'logo.png'", "imageLoaded = false", pauses, imageShown + "|DoPopModal id1"},
        {"nothing to show", "nil", "nil", "", "",
         "PushModal DisplaySplash 1|DebugOut DisplaySplash: no movie and no image to show|DoPopModal id1"},
        {"movie ends by itself", "'intro.ogv'", "nil", "movieStarts = true moviePlaying = true",
         "Step() moviePlaying = false Step()",
         "PushModal DisplaySplash 1|StartMovie intro.ogv|Handle 1|Handle 1|StopMovie|DoPopModal id1"},
    };
    for (const Case& c : cases) {
        Run("calls = {} serial = 0 clock = 0 movieStarts = false gClosedWindows = {} SetDefaultStyle({}) " + c.setup +
            " Start(function() DisplaySplash(" + c.movie + ", " + c.image + ", 3000) end) " + c.steps);
        EXPECT_EQ(Eval("coroutine.status(co)"), "dead") << c.name;
        EXPECT_EQ(Eval("Calls()"), c.calls) << c.name;
    }
}

} // namespace
