// Script functions of the bonus store.
#include "game/shell/StoreScript.h"

#include "game/shell/Store.h"
#include "script/LuaExport.h"

#include <cmath>
#include <limits>

void ExportStoreFunctions(lua_State* L) {
    // Both functions only forward; with no current store the call is ignored.
    ExportFunction<void, std::string>(L, "BuyBonus", [](std::string name) {
        if (TStore* store = TStore::Current())
            store->BuyBonus(name);
    });
    ExportFunction<void, std::string, std::string>(L, "SetText", [](std::string window, std::string label) {
        if (TStore* store = TStore::Current())
            store->SetText(window, label);
    });
}

std::optional<int> ReadScriptMoney(lua_State* L) {
    lua_getglobal(L, "gMoney");
    // lua_isnumber also accepts strings that convert to numbers, and the pop leaves the stack as
    // it was.
    const bool isNumber = lua_isnumber(L, -1) != 0;
    const double value = isNumber ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    if (!isNumber || std::isnan(value))
        return std::nullopt;
    // Truncation toward zero, kept inside what an int holds.
    const double whole = std::trunc(value);
    // Compared as doubles before the cast, which is undefined out of range: 12.9 gives 12, -3.7
    // gives -3, 1e12 gives the int maximum.
    if (whole >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (whole <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}
