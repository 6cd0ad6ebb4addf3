// Script functions of the main menu.
#include "game/shell/MainMenuScript.h"

#include "game/shell/MainMenu.h"
#include "script/LuaExport.h"

// Each function looks the menu up when it is called, not when it is exported, so it follows
// whichever menu exists then.
void ExportMainMenuFunctions(lua_State* L) {
    ExportFunction<void>(L, "SetWelcomeName", [] {
        if (TMainMenu* menu = TMainMenu::Current())
            menu->SetWelcomeName();
    });
    ExportFunction<void>(L, "CheckComix", [] {
        if (TMainMenu* menu = TMainMenu::Current())
            menu->CheckComix();
    });
}
