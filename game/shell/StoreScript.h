// The bonus store's functions for its script.
#pragma once

#include <optional>

struct lua_State;

// Registers BuyBonus(name) and SetText(window, label); each goes to the current store and does nothing when
// there is none.
void ExportStoreFunctions(lua_State* L);
// The script global gMoney as a whole amount (truncated, held within the int range); empty when it is not a
// number.
std::optional<int> ReadScriptMoney(lua_State* L);
