// Calling a held script function.
#include "script/LuaFunction.h"

#include "base/Log.h"

#include <lua.hpp>

bool TLuaFunction::Call() const {
    lua_State* L = GetState();
    Push();
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    // A successful call with no arguments and no results leaves the stack as it was. On failure
    // the message is logged and popped.
    if (lua_pcall(L, 0, 0, 0) != 0) {
        Log("Lua error: %s", lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)");
        lua_pop(L, 1);
        return false;
    }
    return true;
}
