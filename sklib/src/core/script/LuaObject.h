// Handles on script values kept alive in the interpreter's registry: any value, a function, a table with typed
// field readers.
#pragma once

#include <memory>
#include <string>

struct lua_State;

class TLuaObjectWrapper {
public:
    // Takes the value on top of the stack (popping it) into the registry. The handle keeps to the main state,
    // so it stays usable after the coroutine it was made on has ended.
    TLuaObjectWrapper(lua_State* L);
    virtual ~TLuaObjectWrapper();
    TLuaObjectWrapper(const TLuaObjectWrapper&) = delete;
    TLuaObjectWrapper& operator=(const TLuaObjectWrapper&) = delete;

    // Pushes the value on the main state, or on another thread of the same state.
    void Push() const;
    void PushTo(lua_State* L) const;
    lua_State* GetState() const { return mState; }
    bool IsValid() const { return mRef >= 0; }

    // Marks a state as the main state of its threads.
    static void SetMainState(lua_State* L);

private:
    lua_State* mState;
    int mRef;
};

// A function value (button commands, script callbacks).
class TLuaFunction : public TLuaObjectWrapper {
public:
    using TLuaObjectWrapper::TLuaObjectWrapper;
    // Calls the function with no arguments in protected mode; false (logged) on error.
    bool Call() const;
};

// A table with typed field readers; absent or mistyped fields give the default.
class TLuaTable : public TLuaObjectWrapper {
public:
    using TLuaObjectWrapper::TLuaObjectWrapper;

    bool Has(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    double GetNumber(const std::string& key, double defaultValue = 0) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    bool GetBool(const std::string& key, bool defaultValue = false) const;
    std::unique_ptr<TLuaTable> GetTable(const std::string& key) const;
    std::unique_ptr<TLuaFunction> GetFunction(const std::string& key) const;
    // Array entries (1-based).
    double GetNumberAt(int index, double defaultValue = 0) const;
    int Length() const;

    // Pushes the field's value (nil when absent).
    void PushField(const std::string& key) const;
};
