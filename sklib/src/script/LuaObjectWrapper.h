// TLuaObjectWrapper: a handle on a script value kept alive in the interpreter's registry.
#pragma once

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
