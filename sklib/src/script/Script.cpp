// The script host: states, error reports, script files through the file layer, coroutines as tasks.
#include "script/Script.h"

#include "base/Log.h"
#include "files/File.h"
#include "files/FileIndex.h"
#include "script/LuaTable.h"
#include "script/ScriptCode.h"
#include "script/WideString.h"
#include "tasks/TaskHost.h"
#include "tasks/TaskList.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

// The limits and the bookkeeping of one data state; the allocator's user data.
struct TDataLimits {
    // The file name that ScriptErrorText and BudgetHook put into error texts. OpenState sets it to
    // "(data script)" when no name is given, and SetDataName replaces it later.
    std::string name;     // The data file the state runs
    // LimitedAlloc adds to this count and subtracts from it. Each subtraction is clamped with
    // std::min, so the count never wraps below zero.
    size_t used = 0;      // Bytes the state holds
    // LimitedAlloc checks this only while depth is above zero. Outside a guarded call a state may
    // grow past it.
    size_t cap = 0;       // Bytes it may hold while a call runs
    long long budget = 0; // Instructions in one call
    // The outermost TScriptCallGuard refills this from budget. BudgetHook then subtracts the hook
    // count each time it fires.
    long long left = 0;   // Instructions left in this call
    // Counts nested TScriptCallGuard objects. Only the outermost guard resets the budget on entry
    // and restores the hook step on exit.
    int depth = 0;        // Calls from the engine in progress
    // Set by LimitedAlloc when it refuses a request and cleared by the outermost guard. While set,
    // ScriptErrorText rewords "not enough memory" and the guard's destructor forces a full
    // collection.
    bool memoryRefused = false;
};

namespace {

// Instructions between two looks at the budget.
constexpr int kHookStep = 1000;

// OpenState copies these into each new data state. A change through SetDataScriptLimits therefore
// reaches only states opened afterwards.
long long gDataInstructionBudget = kDefaultDataInstructionBudget;
size_t gDataMemoryCap = kDefaultDataMemoryCap;

// The allocator of data states: it counts the bytes, and refuses to grow past the cap while a call runs (outside
// calls the engine's own pushes never fail, since Lua would abort the program on an error there).
void* LimitedAlloc(void* ud, void* block, size_t oldSize, size_t newSize) {
    auto* limits = static_cast<TDataLimits*>(ud);
    // Lua's allocator contract: a new size of zero frees the block, and the allocator must return
    // null.
    if (newSize == 0) {
        std::free(block);
        limits->used -= std::min(limits->used, oldSize);
        return nullptr;
    }
    // Only growth inside a guarded call is refused, since Lua assumes a shrink never fails.
    // Example: with used 100 and cap 120, growing a 10-byte block to 40 gives 100 - 10 + 40 = 130,
    // which is over the cap, so the request is refused.
    if (limits->depth > 0 && newSize > oldSize &&
        limits->used - std::min(limits->used, oldSize) + newSize > limits->cap) {
        limits->memoryRefused = true;
        return nullptr;
    }
    // realloc on a null block behaves like malloc. If realloc fails, the old block stays valid,
    // and leaving used unchanged keeps the count right.
    void* grown = std::realloc(block, newSize);
    if (grown)
        limits->used = limits->used - std::min(limits->used, oldSize) + newSize;
    return grown;
}

// Recognises a data state by its allocator function. Threads and coroutines share their parent's
// allocator, so this works on them too. States from luaL_newstate give null.
TDataLimits* LimitsOf(lua_State* L) {
    void* ud = nullptr;
    return lua_getallocf(L, &ud) == LimitedAlloc ? static_cast<TDataLimits*>(ud) : nullptr;
}

// The count hook of data states. Past the budget it stops the call; from then on it looks after every
// instruction, so that a script catching the error with pcall cannot run on.
void BudgetHook(lua_State* L, lua_Debug*) {
    TDataLimits* limits = LimitsOf(L);
    // Code run outside a guarded call, such as the DumpTable setup in OpenState, is never charged
    // against the budget.
    if (!limits || limits->depth == 0)
        return;
    // The hook fires once per hook count of instructions, so the current count is what was spent.
    // Example: a budget of 20,000,000 at steps of 1000 runs out on the 20,000th firing.
    limits->left -= lua_gethookcount(L);
    if (limits->left > 0) {
        // Brings back the coarse step whenever budget remains but the one-instruction step is
        // still set.
        if (lua_gethookcount(L) != kHookStep)
            lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kHookStep);
        return;
    }
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1);
    lua_pushfstring(L, "%s: more than %d instructions in one call; the call is stopped", limits->name.c_str(),
                    static_cast<int>(std::min<long long>(limits->budget, 2'000'000'000)));
    lua_error(L);
}

// Which script runs a state, a thread or a coroutine.
std::unordered_map<lua_State*, TScript*>& Scripts() {
    // Entries come from OpenState, the thread constructor and StartCoroutine. The destructor and
    // StartCoroutine remove them.
    static std::unordered_map<lua_State*, TScript*> scripts;
    return scripts;
}

// A table value reached at indent 12, which is six levels below the dumped table, prints as "..."
// instead of recursing further.
const char* kDumpTableText = R"(
function _Internal_DumpEntry( key, value, indent )
    local text = string.rep( " ", indent ) .. tostring( key ) .. " -> "
    if type( value ) == "table" then
        if indent > 10 then return text .. "...\n" end
        return text .. "{\n" .. _Internal_DumpTable( value, indent + 2 ) .. string.rep( " ", indent ) .. "}\n"
    end
    return text .. tostring( value ) .. "\n"
end
function _Internal_DumpTable( t, indent )
    local text = ""
    for key, value in pairs( t ) do text = text .. _Internal_DumpEntry( key, value, indent ) end
    return text
end
function DumpTable( t )
    DebugOut( "Dump Table: \n" .. _Internal_DumpTable( t, 2 ) )
end
)";

// The returned closure forwards only the first six stored arguments, so any extra arguments are
// dropped.
const char* kGetClosureText =
    "function GetClosure( f, ... ) return function() f( arg[1], arg[2], arg[3], arg[4], arg[5], arg[6] ); end; end";

std::string TopText(lua_State* L) {
    // lua_tostring also converts numbers. Every other type gives the fallback text.
    const char* text = lua_tostring(L, -1);
    return text ? text : "(error object is not a string)";
}

int Alert(lua_State* L) {
    Log("Lua error: %s", ToEngineText(L, 1).c_str());
    return 0;
}

int DebugOut(lua_State* L) {
    Log("%s", ToEngineText(L, 1).c_str());
    return 0;
}

// Error handler of protected calls: hands the message (naming a data state's file) to "_ALERT" and passes it on.
int ErrorHandler(lua_State* L) {
    // For a data state, the message is reworded to name the file and left as the only stack value
    // at index 1.
    if (LimitsOf(L)) {
        const std::string text = ScriptErrorText(L, 1);
        lua_settop(L, 0);
        lua_pushstring(L, text.c_str());
    }
    lua_getglobal(L, "_ALERT");
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 1);
        lua_call(L, 1, 0);
    } else {
        lua_pop(L, 1);
        Log("Lua error: %s", ToEngineText(L, 1).c_str());
    }
    // Drops whatever remains above the message, so the message is the handler's single result.
    lua_settop(L, 1);
    return 1;
}

int LoadFileFunction(lua_State* L) {
    std::string error;
    if (LoadScriptFile(L, ToEngineText(L, 1), error))
        return 1;
    // Failure follows loadfile's convention of returning nil plus the message.
    lua_pushnil(L);
    lua_pushstring(L, error.c_str());
    return 2;
}

int DoFileFunction(lua_State* L) {
    std::string error;
    // Keeps the name at index 1 so that the chunk's results sit above it. Example: a chunk
    // returning two values leaves [name, a, b], and the function returns 3 - 1 = 2.
    lua_settop(L, 1);
    if (!LoadScriptFile(L, ToEngineText(L, 1), error))
        return luaL_error(L, "%s", error.c_str());
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// Each ";"-separated template of a search path with every "?" replaced by the name.
void AddTemplates(std::vector<std::string>& candidates, const std::string& path, const std::string& name) {
    size_t start = 0;
    // Using "<=" processes the piece after the last ";". Empty pieces, such as one after a
    // trailing ";", are skipped.
    while (start <= path.size()) {
        size_t end = path.find(';', start);
        if (end == std::string::npos)
            end = path.size();
        std::string candidate = path.substr(start, end - start);
        start = end + 1;
        if (candidate.empty())
            continue;
        // The search restarts past the inserted name, so a "?" inside the name is not replaced
        // again.
        for (size_t at = candidate.find('?'); at != std::string::npos; at = candidate.find('?', at + name.size()))
            candidate.replace(at, 1, name);
        // Duplicates are dropped. The bare name is already first in the list, so the template "?"
        // adds nothing new.
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(candidate);
    }
}

// A package searcher over the file layer.
int FileLayerSearcher(lua_State* L) {
    const std::string name = ToEngineText(L, 1);
    std::vector<std::string> tried;
    // The first candidate that exists decides the outcome. If it fails to compile, the error is
    // raised and later candidates are never tried.
    for (const std::string& candidate : ScriptSearchList(L, name)) {
        if (!FileExists(candidate)) {
            tried.push_back(candidate);
            continue;
        }
        std::string error;
        if (LoadScriptFile(L, candidate, error))
            return 1;
        return luaL_error(L, "%s", error.c_str());
    }
    std::string message;
    for (const std::string& candidate : tried)
        message += "\n\tno engine file '" + candidate + "'";
    // A searcher that finds nothing returns its explanation as a string, which require adds to its
    // not-found message.
    lua_pushstring(L, message.c_str());
    return 1;
}

// An error outside every protected call: Lua ends the program after this.
int Panic(lua_State* L) {
    // Once this handler returns, Lua aborts the program.
    Log("Lua panic: %s", lua_tostring(L, -1) ? lua_tostring(L, -1) : "(error object is not a string)");
    return 0;
}

// "require" of data states: Lua files through the search list, each run once (kept in the registry).
int DataRequire(lua_State* L) {
    const std::string name = ToEngineText(L, 1);
    // Trimming the stack to the name puts the cache table at index 2 for the getfield and setfield
    // calls below.
    lua_settop(L, 1);
    // The cache lives in the registry, where data scripts cannot reach it, because data states
    // have no package table.
    lua_getfield(L, LUA_REGISTRYINDEX, "_DATA_LOADED");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, "_DATA_LOADED");
    }
    lua_getfield(L, 2, name.c_str());
    // A cached true stands for a module that returned nil.
    if (!lua_isnil(L, -1))
        return 1;
    lua_pop(L, 1);
    std::string tried;
    for (const std::string& candidate : ScriptSearchList(L, name)) {
        if (!FileExists(candidate)) {
            tried += "\n\tno engine file '" + candidate + "'";
            continue;
        }
        std::string error;
        if (!LoadScriptFile(L, candidate, error))
            return luaL_error(L, "%s", error.c_str());
        // Like the standard require, the chunk receives the module name as its argument.
        lua_pushstring(L, name.c_str());
        // The call is unprotected, so an error in the module propagates to require's caller and
        // nothing is cached.
        lua_call(L, 1, 1);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_pushboolean(L, 1);
        }
        lua_pushvalue(L, -1);
        lua_setfield(L, 2, name.c_str());
        return 1;
    }
    return luaL_error(L, "module '%s' not found:%s", name.c_str(), tried.c_str());
}

// A data state: the base, table, string and math libraries, "require" for Lua files, and the count hook.
void OpenDataLibraries(lua_State* L) {
    const lua_CFunction libraries[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math};
    for (lua_CFunction open : libraries) {
        lua_pushcfunction(L, open);
        lua_call(L, 0, 0);
    }
    // The base library's dofile and loadfile are replaced so that they read through the engine's
    // file layer.
    lua_register(L, "dofile", DoFileFunction);
    lua_register(L, "loadfile", LoadFileFunction);
    lua_register(L, "require", DataRequire);
    // A userdata with a finaliser would run script code where no call can stop it.
    lua_pushnil(L);
    lua_setglobal(L, "newproxy");
    OpenWideStrings(L);
    // The count hook is installed once and stays on the state. It only counts while a guard is
    // active.
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kHookStep);
}

void OpenLibraries(lua_State* L) {
    const lua_CFunction libraries[] = {luaopen_base, luaopen_package, luaopen_table, luaopen_string, luaopen_math};
    for (lua_CFunction open : libraries) {
        lua_pushcfunction(L, open);
        lua_call(L, 0, 0);
    }
    // Script files, "dofile", "loadfile" and "require" read through the engine's file layer.
    lua_register(L, "dofile", DoFileFunction);
    lua_register(L, "loadfile", LoadFileFunction);
    lua_getglobal(L, "package");
    // ScriptSearchList fills these templates with the name, with its dots turned into "/".
    lua_pushstring(L, "?;?.lua;scripts/?.lua");
    lua_setfield(L, -2, "path");
    // No native code: no library loading and no search path for it.
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushnil(L);
    lua_setfield(L, -2, "cpath");
    // The stack is [package, loaders]. A new table is pushed, it takes the old loaders[1] (the
    // preload loader) and then FileLayerSearcher, and it replaces package.loaders. The final pop
    // removes the old loaders table and package.
    lua_getfield(L, -1, "loaders");
    // Only the preload table and our searcher: nothing is read from outside the game's files.
    lua_newtable(L);
    lua_rawgeti(L, -2, 1);
    lua_rawseti(L, -2, 1);
    lua_pushcfunction(L, FileLayerSearcher);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -3, "loaders");
    lua_pop(L, 2);
    OpenWideStrings(L);
}

} // namespace

std::string LuaQuoted(const std::string& text) {
    std::string out = "\"";
    // Example: the text a"b followed by a newline becomes "a\"b\n", with the surrounding quotes
    // included. Bytes of 128 and above are passed through unchanged.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\0':
            // Three digits stop a following digit from being read as part of the escape.
            out += "\\000";
            break;
        default:
            if (c < 32 || c == 127) {
                char escaped[8];
                // Other control bytes become three-digit decimal escapes, for example a tab
                // becomes "\009".
                std::snprintf(escaped, sizeof escaped, "\\%03d", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// Example: for "ui.menu" with no LUA_PATH and package.path "?;?.lua;scripts/?.lua", the list is
// "ui.menu", "ui/menu", "ui/menu.lua" and "scripts/ui/menu.lua". Data states lack package, so only
// LUA_PATH applies to them.
std::vector<std::string> ScriptSearchList(lua_State* L, const std::string& name) {
    std::vector<std::string> candidates{name};
    lua_getglobal(L, "LUA_PATH");
    if (lua_type(L, -1) == LUA_TSTRING)
        AddTemplates(candidates, lua_tostring(L, -1), name);
    lua_pop(L, 1);
    std::string dotted = name;
    std::replace(dotted.begin(), dotted.end(), '.', '/');
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "path");
        if (lua_type(L, -1) == LUA_TSTRING)
            AddTemplates(candidates, lua_tostring(L, -1), dotted);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return candidates;
}

bool LoadScriptFile(lua_State* L, const std::string& file, std::string& error) {
    std::shared_ptr<TScriptCode> code = TScriptCode::Get(file, error);
    // On failure, the error text is whatever TScriptCode::Get wrote.
    if (!code)
        return false;
    // The chunk name is the plain file name without "@", so Lua shows it in messages as [string
    // "..."].
    if (luaL_loadbuffer(L, code->Chunk().data(), code->Chunk().size(), file.c_str()) != 0) {
        error = TopText(L);
        lua_pop(L, 1);
        return false;
    }
    return true;
}

void SetDataScriptLimits(long long instructions, size_t bytes) {
    gDataInstructionBudget = instructions;
    gDataMemoryCap = bytes;
}

TScriptCallGuard::TScriptCallGuard(lua_State* L) : mState(L), mLimits(LimitsOf(L)) {
    // The postfix increment means only the outermost guard refills the budget and clears the
    // refusal flag.
    if (!mLimits || mLimits->depth++ > 0)
        return;
    mLimits->left = mLimits->budget;
    mLimits->memoryRefused = false;
}

TScriptCallGuard::~TScriptCallGuard() {
    // Only the outermost guard restores the coarse step. BudgetHook may have switched to one
    // instruction after the budget ran out.
    if (!mLimits || --mLimits->depth > 0)
        return;
    lua_sethook(mState, BudgetHook, LUA_MASKCOUNT, kHookStep);
    // What a refused call left behind goes now, before anything else allocates.
    if (mLimits->memoryRefused)
        lua_gc(mState, LUA_GCCOLLECT, 0);
}

std::string ScriptErrorText(lua_State* L, int index) {
    const char* raw = lua_tostring(L, index);
    std::string text = raw ? raw : "(error object is not a string)";
    TDataLimits* limits = LimitsOf(L);
    if (!limits)
        return text;
    if (limits->memoryRefused && text == "not enough memory")
        return limits->name + ": more than " + std::to_string(limits->cap) +
               " bytes of script memory; the call is stopped";
    // Example: "attempt to call a nil value" in "fx/spark.lua" becomes "attempt to call a nil
    // value (in fx/spark.lua)". A text that already contains the name is kept as it is.
    if (text.find(limits->name) == std::string::npos)
        text += " (in " + limits->name + ")";
    return text;
}

TScript::TScript(lua_State* existing) {
    // A borrowed state keeps mOwnsState false, so it is never closed here and no libraries are
    // opened.
    if (existing) {
        mState = existing;
        Scripts()[mState] = this;
        return;
    }
    OpenState(TScriptKind::kScreen, "");
}

TScript::TScript(TScriptKind kind, const std::string& name) {
    OpenState(kind, name);
}

void TScript::OpenState(TScriptKind kind, const std::string& name) {
    if (kind == TScriptKind::kData) {
        // The allocator keeps a pointer to these limits. The member outlives the state because
        // lua_close runs in the destructor body, before members are destroyed.
        mLimits = std::make_unique<TDataLimits>();
        mLimits->name = name.empty() ? "(data script)" : name;
        mLimits->cap = gDataMemoryCap;
        mLimits->budget = gDataInstructionBudget;
        mState = lua_newstate(LimitedAlloc, mLimits.get());
        lua_atpanic(mState, Panic);
    } else {
        mState = luaL_newstate();
    }
    mOwnsState = true;
    TLuaObjectWrapper::SetMainState(mState);
    if (kind == TScriptKind::kData)
        OpenDataLibraries(mState);
    else
        OpenLibraries(mState);
    lua_register(mState, "_ALERT", Alert);
    lua_register(mState, "DebugOut", ::DebugOut);
    // This runs outside any guard, so neither the budget nor the cap applies to it.
    if (luaL_dostring(mState, kDumpTableText) != 0) {
        Log("Lua error: %s", TopText(mState).c_str());
        lua_pop(mState, 1);
    }
    // FromState uses this global as a fallback when a state is not in the map.
    lua_pushlightuserdata(mState, this);
    lua_setglobal(mState, "_SCRIPT");
    Scripts()[mState] = this;
}

void TScript::SetDataName(const std::string& name) {
    if (mLimits)
        mLimits->name = name;
}

TScript::~TScript() {
    if (mCoroutine)
        Scripts().erase(mCoroutine);
    Scripts().erase(mState);
    // The references are released before lua_close, while their state still exists.
    mCoroutineRef.reset();
    mThreadRef.reset();
    if (mOwnsState)
        lua_close(mState);
}

TScript* TScript::FromState(lua_State* L) {
    auto it = Scripts().find(L);
    if (it != Scripts().end())
        return it->second;
    // Threads share their parent's globals, so this finds the script of the state that created
    // them.
    lua_getglobal(L, "_SCRIPT");
    auto* script = static_cast<TScript*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return script;
}

std::shared_ptr<TScript> TScript::NewThread() {
    // lua_newthread pushes the thread onto mState, where the wrapper takes it.
    lua_State* thread = lua_newthread(mState);
    auto ref = std::make_unique<TLuaObjectWrapper>(mState); // Pops the thread, keeps it alive
    auto script = std::make_shared<TScript>(thread);
    script->mThreadRef = std::move(ref);
    return script;
}

bool TScript::RunScript(const std::string& file) {
    // A missing file returns false without any report.
    if (file.empty() || !FileExists(file))
        return false;
    const int top = lua_gettop(mState);
    std::string error;
    if (!LoadScriptFile(mState, file, error)) {
        lua_getglobal(mState, "_ALERT");
        lua_pushstring(mState, error.c_str());
        // A protected call, so a missing or failing _ALERT only falls back to the log.
        if (lua_pcall(mState, 1, 0, 0) != 0)
            Log("Lua error: %s", error.c_str());
        lua_settop(mState, top);
        return false;
    }
    // One result, so a function the file returns becomes the coroutine in RunFunction.
    int code = RunFunction(0, 1);
    lua_settop(mState, top);
    if (code != 0) {
        Log("Failed to run script %s: %d", file.c_str(), code);
        return false;
    }
    return true;
}

bool TScript::DoLuaString(const std::string& text, const std::string& chunkName) {
    const int top = lua_gettop(mState);
    const char* when = nullptr;
    // Without a chunk name, error messages quote the text itself.
    const std::string& chunk = chunkName.empty() ? text : chunkName;
    if (luaL_loadbuffer(mState, text.data(), text.size(), chunk.c_str()) != 0)
        when = "parsing";
    else if (RunFunction(0, 1) != 0)
        when = "running";
    // lua_isstring also accepts numbers.
    if (when && lua_isstring(mState, -1)) {
        char message[4096];
        std::snprintf(message, sizeof message, "Lua Error: %s\n\twhen %s", TopText(mState).c_str(), when);
        Log("DoLuaString %s %s", message, text.c_str());
        lua_getglobal(mState, "LuaErrorMessage");
        if (lua_isfunction(mState, -1)) {
            lua_pushstring(mState, message);
            if (lua_pcall(mState, 1, 0, 0) != 0)
                Log("Lua error: %s", TopText(mState).c_str());
        }
    }
    lua_settop(mState, top);
    return when == nullptr;
}

int TScript::ProtectedCall(int argumentCount, int resultCount) {
    // The function sits below its arguments. Example: with a top of 5 and 2 arguments, base is 3,
    // the handler goes to index 3 and the function moves up to 4.
    int base = lua_gettop(mState) - argumentCount;
    lua_pushcfunction(mState, ErrorHandler);
    lua_insert(mState, base);
    int code;
    {
        TScriptCallGuard guard(mState);
        code = lua_pcall(mState, argumentCount, resultCount, base);
    }
    lua_remove(mState, base);
    if (code == LUA_ERRMEM) {
        // The error handler does not see memory errors.
        const std::string text = ScriptErrorText(mState, -1);
        lua_pop(mState, 1);
        lua_pushstring(mState, text.c_str());
        Log("Lua error: %s", text.c_str());
    }
    return code;
}

int TScript::RunFunction(int argumentCount, int resultCount) {
    // Stack [f, a1..an] plus GetClosure becomes [GetClosure, f, a1..an] after the insert. Calling
    // that yields one closure, which either the coroutine takes or this function runs with no
    // arguments.
    if (IsYielded() && resultCount <= 1) {
        // A waiting coroutine gets the call as one closure, so that the call may wait as well.
        lua_getglobal(mState, "GetClosure");
        if (!lua_isfunction(mState, -1)) {
            lua_pop(mState, 1);
            // GetClosure is defined on first use if the script has not defined it.
            luaL_dostring(mState, kGetClosureText);
            lua_getglobal(mState, "GetClosure");
        }
        lua_insert(mState, -(argumentCount + 2));
        lua_call(mState, argumentCount + 1, 1);
        const int handed = HandOverToCoroutine();
        if (handed >= 0)
            return handed;
        argumentCount = 0;
    }
    int code = ProtectedCall(argumentCount, resultCount);
    if (code != 0) {
        if (resultCount > 1)
            Log("TScript::RunFunction failure. Too many return results? (%d, FAILURE CODE %d)", resultCount, code);
        return code;
    }
    // A function returned by the call is started as the coroutine only while no coroutine is
    // waiting.
    if (resultCount == 1 && lua_isfunction(mState, -1) && !IsYielded())
        StartCoroutine();
    return 0;
}

void TScript::StartCoroutine() {
    // Removes the old coroutine's map entry. Its reference is replaced on the next line.
    if (mCoroutine)
        Scripts().erase(mCoroutine);
    lua_State* co = lua_newthread(mState);
    // The body was under the new thread. After the wrapper takes the thread, lua_xmove moves the
    // body into the coroutine.
    mCoroutineRef = std::make_unique<TLuaObjectWrapper>(mState); // Pops the thread
    mCoroutine = co;
    Scripts()[co] = this;
    lua_xmove(mState, co, 1); // The body
    // The task must be registered before the body runs, because a wait inside it schedules this
    // task.
    EnsureTask();
    int status;
    {
        // A coroutine shares its parent's allocator, so it shares the parent's limits.
        TScriptCallGuard guard(co);
        status = lua_resume(co, 0);
    }
    if (status != 0 && status != LUA_YIELD) {
        Log("lua_resume error: %s", ScriptErrorText(co, -1).c_str());
        lua_settop(co, 0);
        return;
    }
    lua_settop(co, 0);
}

int TScript::Resume(int argumentCount) {
    if (!IsYielded()) {
        // The arguments are popped even when there is nothing to resume.
        lua_pop(mState, argumentCount);
        return LUA_ERRRUN;
    }
    lua_xmove(mState, mCoroutine, argumentCount);
    int status;
    {
        TScriptCallGuard guard(mCoroutine);
        status = lua_resume(mCoroutine, argumentCount);
    }
    if (status != 0 && status != LUA_YIELD) {
        Log("lua_resume ERROR: %s", ScriptErrorText(mCoroutine, -1).c_str());
        lua_settop(mCoroutine, 0);
        return status;
    }
    lua_settop(mCoroutine, 0);
    // Both a finished body and a yielded one return 0. IsYielded tells them apart.
    return 0;
}

bool TScript::IsYielded() const {
    return mCoroutine && lua_status(mCoroutine) == LUA_YIELD;
}

bool TScript::Animate() {
    // Cleared first, so only a WaitAndYield during this resume marks a self-timed wait.
    mWaiting = false;
    if (Resume(0) != 0 || !IsYielded()) {
        Stop();
        return false;
    }
    // A plain yield comes back on the next step; a wait has scheduled its own time.
    if (!mWaiting)
        Schedule(0, true, true, false);
    return true;
}

void TScript::EnsureTask() {
    TTaskHost* host = TTaskHost::Current();
    TTaskList* list = host ? host->MainTaskList() : nullptr;
    // shared_from_this requires this script to be owned by a std::shared_ptr, as NewThread's
    // scripts are.
    if (!GetList() && list)
        list->Add(shared_from_this());
    if (GetDue() == kUnscheduled)
        Schedule(0, true, true, false);
}

int TScript::WaitAndYield(lua_State* L, int timeoutMs) {
    EnsureTask();
    mWaiting = true;
    // A negative time-out stops the task, so only an outside Resume continues the coroutine.
    if (timeoutMs >= 0)
        Schedule(timeoutMs, false, true, false);
    else
        Stop();
    lua_getglobal(L, "gYieldResult");
    // The value of gYieldResult is yielded. The C function must return this call's result.
    return lua_yield(L, 1);
}

std::string TScript::GetGlobalText(const std::string& name) const {
    lua_getglobal(mState, name.c_str());
    std::string text = ToEngineText(mState, -1);
    lua_pop(mState, 1);
    return text;
}

double TScript::GetGlobalNumber(const std::string& name) const {
    lua_getglobal(mState, name.c_str());
    // lua_isnumber accepts numeric strings. Any other value gives 0.
    double value = lua_isnumber(mState, -1) ? lua_tonumber(mState, -1) : 0.0;
    lua_pop(mState, 1);
    return value;
}

std::unique_ptr<TLuaTable> TScript::GetGlobalTable(const std::string& name) const {
    lua_getglobal(mState, name.c_str());
    if (!lua_istable(mState, -1)) {
        lua_pop(mState, 1);
        return nullptr;
    }
    // The wrapper takes the table from the top of the stack, as with the thread in NewThread.
    return std::make_unique<TLuaTable>(mState);
}

TVec4 TScript::GetGlobalColor(const std::string& name) const {
    TVec4 color;
    // A missing table leaves the default TVec4. A missing entry reads as 0.
    if (auto table = GetGlobalTable(name)) {
        color.x = static_cast<float>(table->GetNumberAt(1));
        color.y = static_cast<float>(table->GetNumberAt(2));
        color.z = static_cast<float>(table->GetNumberAt(3));
        color.w = static_cast<float>(table->GetNumberAt(4));
    }
    return color;
}

void TScript::SetGlobalText(const std::string& name, const std::string& text) {
    // lua_pushlstring keeps any zero bytes inside the text.
    lua_pushlstring(mState, text.data(), text.size());
    lua_setglobal(mState, name.c_str());
}
