// TScript: the host of one Lua state. Runs script files and texts, reports their errors, and runs a script's
// coroutine body as a timed task that waiting functions suspend and messages or time-outs resume.
#pragma once

#include "base/Types.h"
#include "tasks/AnimTask.h"

#include <memory>
#include <string>
#include <vector>

struct lua_State;
struct TDataLimits;
class TLuaTable;
class TLuaObjectWrapper;

// What a state may do. A screen script has the whole host: "require" reads Lua files through the engine's search
// list (no native libraries). A data script (an animation, a particle description) runs under an instruction
// budget per call and a memory cap, without the package, io and os libraries; its "require" reads Lua files only.
enum class TScriptKind { kScreen, kData };

// The limits of data scripts: instructions in one call from the engine, and bytes a state may hold.
constexpr long long kDefaultDataInstructionBudget = 20'000'000;
constexpr size_t kDefaultDataMemoryCap = 32u << 20;
void SetDataScriptLimits(long long instructions, size_t bytes);

class TScript : public TAnimTask, public std::enable_shared_from_this<TScript> {
public:
    // A new state with the libraries and the host's globals, or (for threads) a state that belongs to another.
    explicit TScript(lua_State* existing = nullptr);
    // A new state of that kind; name is the data file it runs (it names the file in log lines).
    explicit TScript(TScriptKind kind, const std::string& name = "");
    ~TScript() override;
    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;

    // The script that runs the state (a thread or coroutine of it); null when none.
    static TScript* FromState(lua_State* L);
    lua_State* GetState() const { return mState; }

    // A script on a new thread of this state (animation scripts).
    std::shared_ptr<TScript> NewThread();

    // Runs a script file; a function it returns keeps running as this script's coroutine. False when the file
    // is missing (silently), does not compile (reported) or fails.
    bool RunScript(const std::string& file);
    // Runs a script text; errors are reported as "Lua Error: ... when parsing/running". A chunk name ("@file")
    // names the text's file in its errors instead of the text itself.
    bool DoLuaString(const std::string& text, const std::string& chunkName = "");
    // The data file a data state runs (for log lines).
    void SetDataName(const std::string& name);
    // Calls the function below the n arguments on the state's stack; 0 on success, else the error code.
    int RunFunction(int argumentCount, int resultCount);
    // Resumes the coroutine with n values from the state's stack; 0 or a resume status on success.
    int Resume(int argumentCount);
    // The coroutine is suspended in a yield.
    bool IsYielded() const;
    bool Animate() override;

    // Called by a waiting function inside the coroutine: schedules the resume after the time-out (or none when
    // negative) and yields the value of "gYieldResult". Returns what the C function must return.
    int WaitAndYield(lua_State* L, int timeoutMs);

    // Global accessors.
    std::string GetGlobalText(const std::string& name) const;
    double GetGlobalNumber(const std::string& name) const;
    std::unique_ptr<TLuaTable> GetGlobalTable(const std::string& name) const;
    // A table of four numbers (red, green, blue, alpha) read as floats.
    TVec4 GetGlobalColor(const std::string& name) const;
    void SetGlobalText(const std::string& name, const std::string& text);

protected:
    // Hands the closure on top of the stack to the waiting coroutine (popping it). -1 when it was not taken
    // (a plain script takes none): the call then runs at once. Otherwise the resume's code: a call that has
    // started inside the coroutine is never run again, also when the resume fails (the error text is then
    // left on the stack).
    virtual int HandOverToCoroutine() { return -1; }
    // Starts the function on top of the stack as the coroutine body.
    void StartCoroutine();
    lua_State* GetCoroutine() const { return mCoroutine; }

private:
    void OpenState(TScriptKind kind, const std::string& name);
    int ProtectedCall(int argumentCount, int resultCount);
    void EnsureTask();

    lua_State* mState = nullptr;
    bool mOwnsState = false;
    std::unique_ptr<TDataLimits> mLimits;             // A data state's limits (its allocator's data)
    std::unique_ptr<TLuaObjectWrapper> mThreadRef;    // Keeps this script's thread alive (thread scripts)
    lua_State* mCoroutine = nullptr;                  // The running coroutine body, when there is one
    std::unique_ptr<TLuaObjectWrapper> mCoroutineRef; // Keeps it alive
    bool mWaiting = false;                            // The coroutine waits with a time of its own
};

// The text as a Lua string literal (quoted and escaped like string.format's %q), for script texts built from
// data: the data can never end the literal or change what the text does.
std::string LuaQuoted(const std::string& text);

// The files "require" tries for a name, in order: the name as written; each template of the script's
// "LUA_PATH" with "?" replaced by the name as written; each template of "package.path" with the name's dots
// turned into folder separators.
std::vector<std::string> ScriptSearchList(lua_State* L, const std::string& name);

// Loads a script file through the engine's file layer (archives and memory files included) and its chunk
// cache; pushes the function, or returns the error text (nothing pushed).
bool LoadScriptFile(lua_State* L, const std::string& file, std::string& error);

// Holds the limits of a data state for one call from the engine (any thread of the state): the instruction budget
// starts afresh at the outermost call, and the memory cap holds while a call runs. Past either the call fails
// with an error that names the state's file. Does nothing for screen states.
class TScriptCallGuard {
public:
    explicit TScriptCallGuard(lua_State* L);
    ~TScriptCallGuard();
    TScriptCallGuard(const TScriptCallGuard&) = delete;
    TScriptCallGuard& operator=(const TScriptCallGuard&) = delete;

private:
    lua_State* mState;
    TDataLimits* mLimits;
};

// The error value at the index as a log text. For a data state it names the state's file (Lua's bare "not
// enough memory" becomes the cap that was reached).
std::string ScriptErrorText(lua_State* L, int index);
