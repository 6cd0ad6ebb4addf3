// Typed reads of a held table's fields.
#include "script/LuaTable.h"

#include "script/WideString.h"

#include <lua.hpp>

// Always leaves exactly one value on the stack, nil when the held value is not a table, so each
// reader below pops once. lua_getfield honours __index, unlike the raw reads of the indexed
// getters.
void TLuaTable::PushField(const std::string& key) const {
    lua_State* L = GetState();
    Push();
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, key.c_str());
        lua_remove(L, -2);
    } else {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

bool TLuaTable::Has(const std::string& key) const {
    PushField(key);
    bool has = !lua_isnil(GetState(), -1);
    lua_pop(GetState(), 1);
    return has;
}

std::string TLuaTable::GetString(const std::string& key, const std::string& defaultValue) const {
    lua_State* L = GetState();
    PushField(key);
    // Only nil gives the default; any other value goes through ToEngineText.
    std::string value = lua_isnil(L, -1) ? defaultValue : ToEngineText(L, -1);
    lua_pop(L, 1);
    return value;
}

double TLuaTable::GetNumber(const std::string& key, double defaultValue) const {
    lua_State* L = GetState();
    PushField(key);
    // Numeric strings count as numbers here, so "12" reads as 12; other values give the default.
    double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : defaultValue;
    lua_pop(L, 1);
    return value;
}

int TLuaTable::GetInt(const std::string& key, int defaultValue) const {
    // Truncates toward zero: 2.9 gives 2 and −2.9 gives −2.
    return static_cast<int>(GetNumber(key, defaultValue));
}

bool TLuaTable::GetBool(const std::string& key, bool defaultValue) const {
    lua_State* L = GetState();
    PushField(key);
    // Only nil gives the default: a stored false reads false, and 0 reads true as in Lua.
    bool value = lua_isnil(L, -1) ? defaultValue : lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return value;
}

std::unique_ptr<TLuaTable> TLuaTable::GetTable(const std::string& key) const {
    PushField(key);
    if (!lua_istable(GetState(), -1)) {
        lua_pop(GetState(), 1);
        return nullptr;
    }
    // The field value on top of the stack is taken into the new handle, which pops it.
    return std::make_unique<TLuaTable>(GetState());
}

std::unique_ptr<TLuaFunction> TLuaTable::GetFunction(const std::string& key) const {
    PushField(key);
    if (!lua_isfunction(GetState(), -1)) {
        lua_pop(GetState(), 1);
        return nullptr;
    }
    return std::make_unique<TLuaFunction>(GetState());
}

double TLuaTable::GetNumberAt(int index, double defaultValue) const {
    lua_State* L = GetState();
    Push();
    double value = defaultValue;
    if (lua_istable(L, -1)) {
        // The indexed getters read raw, skipping metamethods. A held value that is not a table
        // gives the default.
        lua_rawgeti(L, -1, index);
        if (lua_isnumber(L, -1))
            value = lua_tonumber(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return value;
}

std::string TLuaTable::GetStringAt(int index, const std::string& defaultValue) const {
    lua_State* L = GetState();
    Push();
    std::string value = defaultValue;
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, index);
        // Strings, numbers (which lua_isstring accepts) and wide strings are converted; other
        // values keep the default.
        if (lua_isstring(L, -1) || IsWideString(L, -1))
            value = ToEngineText(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return value;
}

std::unique_ptr<TLuaTable> TLuaTable::GetTableAt(int index) const {
    lua_State* L = GetState();
    Push();
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return nullptr;
    }
    lua_rawgeti(L, -1, index);
    lua_remove(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return nullptr;
    }
    return std::make_unique<TLuaTable>(L);
}

int TLuaTable::Length() const {
    lua_State* L = GetState();
    Push();
    // lua_objlen gives a border of the sequence, so a table with holes may report the length up to
    // any of them. A non-table gives 0.
    int n = lua_istable(L, -1) ? static_cast<int>(lua_objlen(L, -1)) : 0;
    lua_pop(L, 1);
    return n;
}
