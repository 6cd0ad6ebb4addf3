// The main menu's functions for its script.
#pragma once

struct lua_State;

// Registers SetWelcomeName and CheckComix; each goes to the current menu and does nothing when there is none.
void ExportMainMenuFunctions(lua_State* L);
