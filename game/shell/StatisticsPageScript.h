// The statistics page's function for its script.
#pragma once

struct lua_State;

// Registers StartExitAnimation(); it goes to the current page and does nothing when there is none.
void ExportStatisticsPageFunctions(lua_State* L);
