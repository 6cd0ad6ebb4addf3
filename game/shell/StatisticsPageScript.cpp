// Script function of the statistics page.
#include "game/shell/StatisticsPageScript.h"

#include "core/script/LuaExport.h"
#include "game/shell/StatisticsPage.h"

void ExportStatisticsPageFunctions(lua_State* L) {
    ExportFunction<void>(L, "StartExitAnimation", [] {
        if (TStatisticsPage* page = TStatisticsPage::Current())
            page->StartExitAnimation();
    });
}
