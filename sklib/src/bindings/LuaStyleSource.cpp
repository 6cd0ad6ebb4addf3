// Style lookups through the default-style chain.
#include "bindings/LuaStyleSource.h"

#include "script/LuaTable.h"
#include "script/WideString.h"

#include <lua.hpp>

namespace {
// Longest default-style chain followed; a chain that loops ends here.
constexpr int kMaxChain = 64;
} // namespace

// The table's own field wins; a nil goes to gCurrentDefaultStyle, and each miss replaces the style
// with its "parent". For a key that is missing in the table and the default but present in the
// default's parent, depth 0 misses, depth 1 finds it. Exactly one value is left on the stack.
void TLuaStyleSource::PushValue(const std::string& key) const {
    lua_State* L = mTable->GetState();
    mTable->PushField(key);
    if (!lua_isnil(L, -1))
        return;
    lua_pop(L, 1);
    lua_getglobal(L, "gCurrentDefaultStyle");
    for (int depth = 0; depth < kMaxChain && lua_istable(L, -1); ++depth) {
        lua_getfield(L, -1, key.c_str());
        if (!lua_isnil(L, -1)) {
            // Drops the style table under the found value, so only that value remains.
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
        lua_getfield(L, -1, "parent");
        lua_remove(L, -2);
    }
    // Pops the last lookup, which is a non-table or the 64th style, and answers nil.
    lua_pop(L, 1);
    lua_pushnil(L);
}

std::optional<std::string> TLuaStyleSource::FindString(const std::string& key) const {
    lua_State* L = mTable->GetState();
    PushValue(key);
    std::optional<std::string> value;
    // lua_isstring is also true for numbers, so a number reads as its text.
    if (lua_isstring(L, -1) || IsWideString(L, -1))
        value = ToEngineText(L, -1);
    lua_pop(L, 1);
    return value;
}

std::optional<double> TLuaStyleSource::FindNumber(const std::string& key) const {
    lua_State* L = mTable->GetState();
    PushValue(key);
    std::optional<double> value;
    if (lua_isnumber(L, -1))
        value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

std::optional<bool> TLuaStyleSource::FindBool(const std::string& key) const {
    lua_State* L = mTable->GetState();
    PushValue(key);
    std::optional<bool> value;
    // A stored false is found as false; any other non-nil value reads as true.
    if (!lua_isnil(L, -1))
        value = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return value;
}

std::shared_ptr<TLuaTable> TLuaStyleSource::FindTable(const std::string& key) const {
    lua_State* L = mTable->GetState();
    PushValue(key);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return nullptr;
    }
    // The found table stays on the stack for the new TLuaTable; only the failure branch pops.
    return std::make_shared<TLuaTable>(L);
}

std::shared_ptr<TLuaFunction> TLuaStyleSource::FindFunction(const std::string& key) const {
    lua_State* L = mTable->GetState();
    PushValue(key);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return nullptr;
    }
    return std::make_shared<TLuaFunction>(L);
}
