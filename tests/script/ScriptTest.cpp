// The script host: files through the file layer and the chunk cache, coroutines as tasks, error reports.
#include "script/Script.h"
#include "base/Log.h"
#include "files/FileIndex.h"
#include "script/LuaTable.h"
#include "script/ScriptCode.h"
#include "support/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <deque>

#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Each test gets its own script state, a headless platform whose clock moves only through Step,
// and a log file named by the process id so that separate test processes never write to the same
// file.
struct TScriptFixture : testing::Test {
    THeadlessPlatform platform;
    std::shared_ptr<TScript> script = std::make_shared<TScript>();
    std::string logPath =
        (std::filesystem::temp_directory_path() / ("skerry_script_" + std::to_string(::getpid()))).string();
    std::deque<std::string> texts; // Memory files must outlive their registration; a deque never moves them

    void SetUp() override { logfile::OpenFile(logPath); }
    void TearDown() override {
        logfile::Close();
        std::filesystem::remove(logPath);
    }
    // Registers a script text as a memory file of that name.
    void AddFile(const std::string& name, const std::string& text) {
        // The text is stored first so that the registered pointer refers to the deque's copy and
        // not to the caller's argument.
        texts.push_back(text);
        RegisterMemoryFile(name, texts.back().data(), texts.back().size());
    }
    // Log rereads the whole file on every call; tests that need only the newest lines compare
    // sizes before and after.
    std::string Log() {
        std::ifstream in(logPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Global(const char* name) { return script->GetGlobalText(name); }
    // Runs the task list once after the clock moved on.
    void Step(int64_t ms) {
        // Parked coroutines are resumed in the idle pass that follows the clock move, so each Step
        // gives a yielded script at most one chance to run on.
        platform.Advance(ms);
        platform.Tasks().Run(TTask::kIdlePass);
    }
};

} // namespace

// The plain chunk runs to its end at once; the chunk that returns a function has that function
// started right away, then resumed once per Step, reaching 3 after the second pass.
TEST_F(TScriptFixture, ScriptReturningAFunctionRunsItAsACoroutine) {
    AddFile("scripts/plain.lua", "plainRan = 1");
    AddFile("scripts/coro.lua", R"(
        return function()
            step = 1
            coroutine.yield()
            step = 2
            coroutine.yield()
            step = 3
        end)");
    ASSERT_TRUE(script->RunScript("scripts/plain.lua"));
    EXPECT_EQ(Global("plainRan"), "1");
    EXPECT_FALSE(script->IsYielded());

    ASSERT_TRUE(script->RunScript("scripts/coro.lua"));
    EXPECT_EQ(Global("step"), "1"); // Started at once
    EXPECT_TRUE(script->IsYielded());
    Step(1);
    EXPECT_EQ(Global("step"), "2");
    Step(1);
    EXPECT_EQ(Global("step"), "3");
    EXPECT_FALSE(script->IsYielded());
    EXPECT_FALSE(platform.Tasks().Contains(script.get())); // A finished coroutine leaves the task list
    // The state's stack is empty again once the coroutine has ended.
    EXPECT_EQ(lua_gettop(script->GetState()), 0);
}

TEST_F(TScriptFixture, WaitingResumesAfterItsTimeOut) {
    lua_register(script->GetState(), "Wait", [](lua_State* L) {
        // WaitAndYield parks the running coroutine for the given milliseconds; lua_tonumber gives
        // 0 for a missing argument.
        return TScript::FromState(L)->WaitAndYield(L, static_cast<int>(lua_tonumber(L, 1)));
    });
    AddFile("scripts/wait.lua", "return function() phase = 'a'; Wait(100); phase = 'b'; Wait(50); phase = 'c' end");
    ASSERT_TRUE(script->RunScript("scripts/wait.lua"));
    EXPECT_EQ(Global("phase"), "a");
    // After 99 ms the first wait is 1 ms short and phase stays 'a'; the next 1 ms reaches 100 and
    // the coroutine runs on to the second wait.
    Step(99);
    EXPECT_EQ(Global("phase"), "a");
    Step(1);
    EXPECT_EQ(Global("phase"), "b");
    Step(49);
    EXPECT_EQ(Global("phase"), "b");
    Step(1);
    EXPECT_EQ(Global("phase"), "c");
}

TEST_F(TScriptFixture, SecondRunOfAFileDoesNotCompileItAgain) {
    AddFile("scripts/count.lua", "runs = (runs or 0) + 1");
    // The count is read first because other tests in the same process may already have compiled
    // chunks.
    int before = TScriptCode::CompileCount();
    ASSERT_TRUE(script->RunScript("scripts/count.lua"));
    ASSERT_TRUE(script->RunScript("Scripts\\Count.lua")); // Another spelling of the same file
    // runs reaching 2 shows the cached chunk was executed again and not merely found.
    EXPECT_EQ(Global("runs"), "2");
    EXPECT_EQ(TScriptCode::CompileCount() - before, 1);
}

// An empty or unknown name fails without a log line, while a chunk that will not compile and one
// that raises an error each log a line naming the file and line.
TEST_F(TScriptFixture, MissingBrokenAndFailingScripts) {
    AddFile("scripts/broken.lua", "this is not lua");
    AddFile("scripts/fails.lua", "error('boom')");
    EXPECT_FALSE(script->RunScript(""));
    EXPECT_FALSE(script->RunScript("scripts/nothing.lua"));
    EXPECT_FALSE(script->RunScript("scripts/broken.lua"));
    EXPECT_FALSE(script->RunScript("scripts/fails.lua"));
    std::string log = Log();
    EXPECT_EQ(log.find("nothing.lua"), std::string::npos); // A missing file is silent
    EXPECT_NE(log.find("Lua error: scripts/broken.lua:1:"), std::string::npos) << log;
    EXPECT_NE(log.find("Lua error: scripts/fails.lua:1: boom"), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to run script scripts/fails.lua: 2"), std::string::npos) << log;
    EXPECT_EQ(lua_gettop(script->GetState()), 0);
}

TEST_F(TScriptFixture, DoLuaStringReportsParsingAndRunningErrors) {
    // Once a global LuaErrorMessage exists, DoLuaString hands each error text to it as well as
    // logging it; this handler keeps it in lastError.
    ASSERT_TRUE(script->DoLuaString("function LuaErrorMessage(m) lastError = m end"));
    EXPECT_FALSE(script->DoLuaString("x = = 1"));
    std::string log = Log();
    size_t at = log.find("DoLuaString Lua Error: ");
    ASSERT_NE(at, std::string::npos) << log;
    // The logged error names the failing phase and repeats the code on a tab-indented line.
    EXPECT_NE(log.find("\n\twhen parsing x = = 1\n", at), std::string::npos) << log;
    EXPECT_NE(Global("lastError").find("when parsing"), std::string::npos);

    EXPECT_FALSE(script->DoLuaString("error('late')"));
    EXPECT_NE(Global("lastError").find("late"), std::string::npos);
    EXPECT_NE(Global("lastError").find("when running"), std::string::npos);
    EXPECT_TRUE(script->DoLuaString("gMoney = 250; y = gMoney * 2"));
    EXPECT_EQ(Global("y"), "500");
    EXPECT_EQ(lua_gettop(script->GetState()), 0);
}

TEST_F(TScriptFixture, DumpTableIndentsNestedTables) {
    ASSERT_TRUE(script->DoLuaString("DumpTable({ name = 'box', inner = { w = 4 } })"));
    std::string log = Log();
    // DumpTable writes each entry as "key -> value", two spaces deeper per level, with a nested
    // table opened by "{" and closed at its parent's indent.
    ASSERT_NE(log.find("Dump Table: \n"), std::string::npos) << log;
    EXPECT_NE(log.find("\n  name -> box\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\n  inner -> {\n    w -> 4\n  }\n"), std::string::npos) << log;
    // Beyond an indent of 10 a table shows as "...".
    ASSERT_TRUE(script->DoLuaString("DumpTable({ a = { b = { c = { d = { e = { f = { g = 1 } } } } } } })"));
    // Here a sits at indent 2, b at 4 and so on; e at indent 10 is still opened, but f at indent
    // 12 prints "..." in place of its table.
    EXPECT_NE(Log().find("\n          e -> {\n            f -> ...\n          }\n"), std::string::npos) << Log();
}

TEST_F(TScriptFixture, ScriptsLoadThroughTheFileLayer) {
    // require maps the dotted name lib.helper to scripts/lib/helper.lua; dofile runs data.lua and
    // returns its value, loadfile only compiles it so that f() is its second run, and a missing
    // file makes loadfile return nil and a message.
    AddFile("scripts/lib/helper.lua", "return { twice = function(x) return 2 * x end }");
    AddFile("scripts/data.lua", "loaded = (loaded or 0) + 1; return 'value'");
    ASSERT_TRUE(script->DoLuaString(R"(
        local helper = require('lib.helper')
        r = helper.twice(21)
        d = dofile('scripts/data.lua')
        local f = loadfile('scripts/data.lua'); f()
        local g, err = loadfile('no/such.lua'); loadError = err
    )"));
    EXPECT_EQ(Global("r"), "42");
    EXPECT_EQ(Global("d"), "value");
    EXPECT_EQ(Global("loaded"), "2");
    EXPECT_NE(Global("loadError"), "");
}

TEST_F(TScriptFixture, RequireTakesPathFormsModuleNamesAndTheScriptsLuaPath) {
    AddFile("scripts/lib/pathform.lua", "return { name = 'pathform' }");
    AddFile("extra/fromluapath.lua", "return 'found through LUA_PATH'");
    struct Case {
        const char* expression;
        const char* expected;
    };
    // LUA_PATH is a ';'-separated list of templates tried in order, with '?' replaced by the
    // module name: 'nowhere/?' finds nothing and 'extra/?.lua' gives extra/fromluapath.lua. In the
    // last case pcall returns false and the message, select(2, ...) keeps the message, and that
    // message must name the file tried for the dotted name.
    const Case cases[] = {
        {"require('scripts/lib/pathform.lua').name", "pathform"},
        {"require('lib.pathform').name", "pathform"},
        {"(function() LUA_PATH = 'nowhere/?;extra/?.lua' return require('fromluapath') end)()",
         "found through LUA_PATH"},
        {"select(2, pcall(require, 'no.such.module')):match(\"no engine file 'scripts/no/such/module.lua'\") ~= nil",
         "true"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(script->DoLuaString(std::string("result = tostring(") + c.expression + ")")) << c.expression;
        EXPECT_EQ(Global("result"), c.expected) << c.expression;
    }
}

// While the coroutine is parked, RunFunction calls the function lying below its 2 arguments
// straight away, returns 0 on success and leaves the coroutine parked.
TEST_F(TScriptFixture, CallsIntoAWaitingPlainScriptRunAtOnce) {
    AddFile("scripts/idle.lua", "return function() while true do coroutine.yield() end end");
    ASSERT_TRUE(script->RunScript("scripts/idle.lua"));
    ASSERT_TRUE(script->IsYielded());
    lua_State* L = script->GetState();
    luaL_dostring(L, "function Add(a, b) sum = a + b end");
    lua_getglobal(L, "Add");
    // The function goes first and its arguments after it, as lua_call expects, so Add(2, 5) sets
    // sum to 7.
    lua_pushnumber(L, 2);
    lua_pushnumber(L, 5);
    EXPECT_EQ(script->RunFunction(2, 0), 0);
    EXPECT_EQ(Global("sum"), "7");
    EXPECT_TRUE(script->IsYielded());
}

TEST_F(TScriptFixture, ThreadScriptsShareGlobalsAndRunTheirOwnCoroutines) {
    AddFile("anim/blink.lua", "return function() blinks = 1; coroutine.yield(); blinks = 2 end");
    // The thread script shares the parent's globals, so blinks is read through the parent, but the
    // yielded coroutine belongs to the thread alone and Step still resumes it.
    std::shared_ptr<TScript> thread = script->NewThread();
    ASSERT_TRUE(thread->RunScript("anim/blink.lua"));
    EXPECT_EQ(Global("blinks"), "1");
    EXPECT_TRUE(thread->IsYielded());
    EXPECT_FALSE(script->IsYielded());
    // FromState maps the thread's own lua_State back to the thread object, not to the parent.
    EXPECT_EQ(TScript::FromState(thread->GetState()), thread.get());
    Step(1);
    EXPECT_EQ(Global("blinks"), "2");
}

TEST_F(TScriptFixture, GlobalAccessors) {
    ASSERT_TRUE(script->DoLuaString("gName = 'Ann'; gCount = 7; gColor = { 1, 0.5, 0, 0.25 }; gTable = { k = 'v' }"));
    EXPECT_EQ(script->GetGlobalText("gName"), "Ann");
    EXPECT_EQ(script->GetGlobalNumber("gCount"), 7);
    // A missing global reads as 0.
    EXPECT_EQ(script->GetGlobalNumber("gNothing"), 0);
    // The four array entries are read in order as x, y, z and w.
    TVec4 c = script->GetGlobalColor("gColor");
    EXPECT_FLOAT_EQ(c.x, 1);
    EXPECT_FLOAT_EQ(c.y, 0.5f);
    EXPECT_FLOAT_EQ(c.w, 0.25f);
    auto table = script->GetGlobalTable("gTable");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetString("k"), "v");
    // A global that is not a table gives a null handle.
    EXPECT_EQ(script->GetGlobalTable("gName"), nullptr);
    script->SetGlobalText("gSet", "x");
    EXPECT_EQ(script->GetGlobalText("gSet"), "x");
}

// No script reaches native code: screen scripts keep "require" for Lua files only; data scripts have no
// package, io or os at all, and their "require" reads Lua files through the same search list.
TEST_F(TScriptFixture, NoStateLoadsNativeCode) {
    AddFile("scripts/lib/helper.lua", "return { name = 'helper' }");
    // A data state is built from its kind and a file name; when require fails it reports Lua's own
    // "module ... not found" text, while the screen state names the engine file it tried.
    auto data = std::make_shared<TScript>(TScriptKind::kData, "anim/hostile.xml");
    struct Case {
        TScript* state;
        const char* expression;
        const char* expected;
    };
    // The last case requires the same file twice and expects the same table both times.
    const Case cases[] = {
        {script.get(), "package.loadlib", "nil"},
        {script.get(), "package.cpath", "nil"},
        {script.get(), "#package.loaders", "2"},
        {script.get(), "select(2, pcall(require, 'libc')):match('no engine file') ~= nil", "true"},
        {script.get(), "require('lib.helper').name", "helper"},
        {script.get(), "io", "nil"},
        {script.get(), "os", "nil"},
        {data.get(), "package", "nil"},
        {data.get(), "io", "nil"},
        {data.get(), "os", "nil"},
        {data.get(), "newproxy", "nil"},
        {data.get(), "select(2, pcall(require, 'libc')):match(\"module 'libc' not found\") ~= nil", "true"},
        {data.get(), "require('scripts/lib/helper.lua').name", "helper"},
        {data.get(), "require('scripts/lib/helper.lua') == require('scripts/lib/helper.lua')", "true"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.state->DoLuaString(std::string("result = tostring(") + c.expression + ")")) << c.expression;
        EXPECT_EQ(c.state->GetGlobalText("result"), c.expected) << c.expression;
    }
    // The loader of a system library is out of reach even through what is left.
    EXPECT_FALSE(script->DoLuaString("package.loadlib('/usr/lib/x86_64-linux-gnu/libc.so.6', 'abort')()"));
    EXPECT_FALSE(data->DoLuaString("package.loadlib('/usr/lib/x86_64-linux-gnu/libc.so.6', 'abort')()"));
}

// A data script that loops for ever or grows without end fails its call with one line naming its file; the
// state goes on working, and screen scripts have neither limit.
TEST_F(TScriptFixture, DataScriptsRunUnderABudgetAndAMemoryCap) {
    // 512u << 10 is 524288 bytes, the figure in kMemory; the limits outlive this test, so its last
    // line restores the defaults.
    SetDataScriptLimits(200000, 512u << 10);
    auto data = std::make_shared<TScript>(TScriptKind::kData, "particles/hostile.lua");
    // The second argument names the chunk, and the logged limit messages begin with that name.
    ASSERT_TRUE(data->DoLuaString(R"(
        function Spin() while true do end end
        function Caught() while true do pcall(function() while true do end end) end end
        function Bomb() local s = "x" while true do s = s .. s end end
        function Table() local t = {} local i = 0 while true do i = i + 1 t[i] = {i} end end
        function Fine() local n = 0 for i = 1, 10000 do n = n + i end return n end
        function Grow() coroutine.wrap(function() while true do end end)() end
    )",
                                  "@particles/hostile.lua"));
    const char* kInstructions = "particles/hostile.lua: more than 200000 instructions in one call";
    const char* kMemory = "particles/hostile.lua: more than 524288 bytes of script memory";
    struct Case {
        const char* call;
        const char* logged;
    };
    // Caught shows that a pcall inside the script cannot catch the budget error, and Grow that a
    // loop inside a coroutine is stopped as well.
    const Case cases[] = {
        {"Spin()", kInstructions}, {"Caught()", kInstructions}, {"Bomb()", kMemory},
        {"Table()", kMemory},      {"Grow()", kInstructions},
    };
    for (const Case& c : cases) {
        // The log size is taken before each call so that only the lines this call added are
        // searched.
        const size_t before = Log().size();
        EXPECT_FALSE(data->DoLuaString(c.call)) << c.call;
        const std::string added = Log().substr(before);
        EXPECT_NE(added.find(c.logged), std::string::npos) << c.call << ": " << added;
        // The state still works, with a fresh budget.
        ASSERT_TRUE(data->DoLuaString("fine = Fine()")) << c.call;
        // Fine sums 1 to 10000, 10000 × 10001 / 2 = 50005000, well within the budget, which shows
        // the count starts over on each call.
        EXPECT_EQ(data->GetGlobalText("fine"), "50005000");
    }
    // A screen script may run long and grow large.
    ASSERT_TRUE(script->DoLuaString("n = 0 for i = 1, 1000000 do n = n + 1 end s = string.rep('x', 8 * 1024 * 1024)"));
    EXPECT_EQ(script->GetGlobalText("n"), "1000000");
    SetDataScriptLimits(kDefaultDataInstructionBudget, kDefaultDataMemoryCap);
}
