// Script function of the statistics page.
#include "game/shell/StatisticsPageScript.h"

#include "game/shell/StatisticsPage.h"
#include "script/LuaExport.h"

void ExportStatisticsPageFunctions(lua_State* L) {
    // Ignored when no page exists; otherwise the count starts on the newest page still alive.
    ExportFunction<void>(L, "StartExitAnimation", [] {
        if (TStatisticsPage* page = TStatisticsPage::Current())
            page->StartExitAnimation();
    });
}
