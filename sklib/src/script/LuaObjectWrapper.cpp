// Registry references that keep script values alive, pushed back on the main state or one of its threads.
#include "script/LuaObjectWrapper.h"

#include <lua.hpp>

namespace {
constexpr const char* kMainStateKey = "skMainState";

lua_State* MainStateOf(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kMainStateKey);
    auto* main = static_cast<lua_State*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return main ? main : L;
}
} // namespace

void TLuaObjectWrapper::SetMainState(lua_State* L) {
    lua_pushlightuserdata(L, L);
    lua_setfield(L, LUA_REGISTRYINDEX, kMainStateKey);
}

TLuaObjectWrapper::TLuaObjectWrapper(lua_State* L) : mState(MainStateOf(L)), mRef(luaL_ref(L, LUA_REGISTRYINDEX)) {}

TLuaObjectWrapper::~TLuaObjectWrapper() {
    if (mRef >= 0)
        luaL_unref(mState, LUA_REGISTRYINDEX, mRef);
}

void TLuaObjectWrapper::Push() const {
    PushTo(mState);
}

void TLuaObjectWrapper::PushTo(lua_State* L) const {
    if (mRef >= 0)
        lua_rawgeti(L, LUA_REGISTRYINDEX, mRef);
    else
        lua_pushnil(L);
}
