// The scripts' wide-string value type: a string of 16-bit code units carried as a full userdata with its own
// metatable ("towstring", concatenation, comparison, length, "tostring"). Engine text functions take either kind.
#pragma once

#include <string>

struct lua_State;

// Registers the metatable and the global "towstring".
void OpenWideStrings(lua_State* L);
void PushWideString(lua_State* L, const std::u16string& text);
bool IsWideString(lua_State* L, int index);
// The wide text of a wide string, a byte string widened byte by byte, a number's decimal form; false otherwise.
bool ToWideString(lua_State* L, int index, std::u16string& text);
// Text for the engine: a byte string as it is, a wide string as UTF-8, a number in decimal; nil gives "".
std::string ToEngineText(lua_State* L, int index);

std::string WideToUtf8(const std::u16string& text);
std::u16string Utf8ToWide(const std::string& text);
// Each byte becomes one code unit.
std::u16string WidenBytes(const std::string& bytes);
