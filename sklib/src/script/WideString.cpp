// The wide-string userdata: construction, conversions and its metamethods.
#include "script/WideString.h"

#include "base/Utf8.h"

#include <lua.hpp>

#include <cstring>

namespace {

// Registry key of the shared metatable. IsWideString compares a value's metatable against this
// entry, so a userdata with any other metatable is not a wide string.
constexpr const char* kMetatable = "skWideString";

// Userdata layout: the code-unit count, then the code units.
struct TWideHeader {
    // Count of 16-bit code units that follow this header in the same userdata block, not a count
    // of bytes.
    size_t length;
};

const char16_t* Units(void* data) {
    // The code units start right after the header, one TWideHeader past the start of the block.
    return reinterpret_cast<const char16_t*>(static_cast<TWideHeader*>(data) + 1);
}

// Any value as wide text the way "towstring" describes it.
std::u16string Describe(lua_State* L, int index) {
    std::u16string text;
    if (ToWideString(L, index, text))
        return text;
    // Values that are neither wide strings, byte strings nor numbers get plain spellings; tables,
    // functions and other userdata show as their type name and address.
    switch (lua_type(L, index)) {
    case LUA_TNIL:
        return u"nil";
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? u"true" : u"false";
    default: {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s: %p", luaL_typename(L, index), lua_topointer(L, index));
        return WidenBytes(buffer);
    }
    }
}

int ToWString(lua_State* L) {
    PushWideString(L, Describe(L, 1));
    return 1;
}

// Lua calls __concat when either operand is a wide string, so the other side may be a plain
// string, number, nil or boolean. The result is always wide: "a" .. towstring("b") gives a wide
// "ab".
int Concat(lua_State* L) {
    PushWideString(L, Describe(L, 1) + Describe(L, 2));
    return 1;
}

// Counts code units, not characters: a character outside the basic plane is stored as a surrogate
// pair and counts 2.
int Length(lua_State* L) {
    std::u16string text;
    ToWideString(L, 1, text);
    lua_pushnumber(L, static_cast<lua_Number>(text.size()));
    return 1;
}

int ToStringMeta(lua_State* L) {
    std::u16string text;
    ToWideString(L, 1, text);
    std::string utf8 = WideToUtf8(text);
    lua_pushlstring(L, utf8.data(), utf8.size());
    return 1;
}

int Equal(lua_State* L) {
    std::u16string a, b;
    // Operands that do not convert give false rather than an error.
    lua_pushboolean(L, ToWideString(L, 1, a) && ToWideString(L, 2, b) && a == b);
    return 1;
}

int Less(lua_State* L) {
    std::u16string a, b;
    if (!ToWideString(L, 1, a) || !ToWideString(L, 2, b))
        return luaL_error(L, "attempt to compare wstring with %s", luaL_typename(L, IsWideString(L, 1) ? 2 : 1));
    lua_pushboolean(L, a < b);
    return 1;
}

int LessEqual(lua_State* L) {
    std::u16string a, b;
    if (!ToWideString(L, 1, a) || !ToWideString(L, 2, b))
        return luaL_error(L, "attempt to compare wstring with %s", luaL_typename(L, IsWideString(L, 1) ? 2 : 1));
    lua_pushboolean(L, a <= b);
    return 1;
}

} // namespace

void OpenWideStrings(lua_State* L) {
    luaL_newmetatable(L, kMetatable);
    const luaL_Reg methods[] = {{"__concat", Concat}, {"__len", Length}, {"__tostring", ToStringMeta},
                                {"__eq", Equal},      {"__lt", Less},    {"__le", LessEqual},
                                {nullptr, nullptr}};
    // With a null name, luaL_register puts the functions into the table on the stack top, which is
    // the new metatable.
    luaL_register(L, nullptr, methods);
    lua_pushstring(L, "wstring");
    lua_setfield(L, -2, "__name");
    // Pops the metatable so the stack is left as the caller had it.
    lua_pop(L, 1);
    lua_register(L, "towstring", ToWString);
}

void PushWideString(lua_State* L, const std::u16string& text) {
    // One block holds both the header and the units: 3 units take sizeof(TWideHeader) + 6 bytes.
    void* data = lua_newuserdata(L, sizeof(TWideHeader) + text.size() * sizeof(char16_t));
    static_cast<TWideHeader*>(data)->length = text.size();
    if (!text.empty())
        std::memcpy(static_cast<TWideHeader*>(data) + 1, text.data(), text.size() * sizeof(char16_t));
    luaL_getmetatable(L, kMetatable);
    lua_setmetatable(L, -2);
}

bool IsWideString(lua_State* L, int index) {
    // lua_getmetatable pushes nothing when the value has no metatable, so the early return leaves
    // the stack unchanged; otherwise both tables are popped below.
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return false;
    luaL_getmetatable(L, kMetatable);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

bool ToWideString(lua_State* L, int index, std::u16string& text) {
    if (IsWideString(L, index)) {
        void* data = lua_touserdata(L, index);
        text.assign(Units(data), static_cast<TWideHeader*>(data)->length);
        return true;
    }
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        size_t length = 0;
        lua_pushvalue(L, index); // Converting a number in place would change the caller's value
        const char* bytes = lua_tolstring(L, -1, &length);
        // The bytes are not decoded as UTF-8: "é" written as two UTF-8 bytes becomes two code
        // units.
        text = WidenBytes(std::string(bytes, length));
        lua_pop(L, 1);
        return true;
    }
    return false;
}

std::string ToEngineText(lua_State* L, int index) {
    if (IsWideString(L, index)) {
        std::u16string text;
        ToWideString(L, index, text);
        return WideToUtf8(text);
    }
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        size_t length = 0;
        lua_pushvalue(L, index);
        const char* bytes = lua_tolstring(L, -1, &length);
        std::string text(bytes, length);
        lua_pop(L, 1);
        return text;
    }
    if (lua_type(L, index) == LUA_TBOOLEAN)
        return lua_toboolean(L, index) ? "true" : "false";
    // Nil, tables, functions and other userdata all give the empty string.
    return "";
}

std::string WideToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        // A high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600. An unpaired surrogate goes to AppendUtf8 as it stands.
        if (cp >= 0xd800 && cp < 0xdc00 && i + 1 < text.size() && text[i + 1] >= 0xdc00 && text[i + 1] < 0xe000) {
            cp = 0x10000 + ((cp - 0xd800) << 10) + (text[i + 1] - 0xdc00);
            ++i;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::u16string Utf8ToWide(const std::string& text) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t at = i;
        uint32_t cp = 0;
        if (!DecodeUtf8(text, i, cp)) {
            out += static_cast<char16_t>(static_cast<unsigned char>(text[at])); // Not UTF-8: keep the byte
        } else if (cp >= 0x10000) {
            // Code points above the basic plane are split into a surrogate pair: 0x1F600 minus
            // 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xd800 + (cp >> 10));
            out += static_cast<char16_t>(0xdc00 + (cp & 0x3ff));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::u16string WidenBytes(const std::string& bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes)
        out += static_cast<char16_t>(c);
    return out;
}
