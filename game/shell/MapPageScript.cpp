// Script functions of the level map. GoToBonusStore is Lua around a function of ours: the store it opens waits
// for its dialog to close, and a wait can only suspend plain Lua code, so the text runs as a Lua chunk called
// from Lua.
#include "game/shell/MapPageScript.h"

#include "bindings/WindowScript.h"
#include "game/shell/MapPage.h"
#include "script/LuaExport.h"

namespace {

constexpr char kGoToBonusStore[] = R"(
function GoToBonusStore()
    local text = _GoToBonusStore()
    if text ~= '' then
        local chunk = loadstring(text)
        if chunk then
            return chunk()
        end
    end
end
)";

} // namespace

void ExportMapPageFunctions(TWindowScript& script) {
    lua_State* L = script.GetState();
    ExportFunction<void>(L, "NewGame", [] {
        if (TMapPage* page = TMapPage::Current())
            page->NewGame();
    });
    ExportFunction<std::string>(L, "_GoToBonusStore", []() -> std::string {
        TMapPage* page = TMapPage::Current();
        return page ? page->EnterStore() : std::string();
    });
    script.DoLuaString(kGoToBonusStore);
    ExportFunction<void>(L, "StopMusic", [] {
        if (TMapPage* page = TMapPage::Current())
            page->StopMusic();
    });
}
