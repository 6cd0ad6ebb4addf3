// The player choice window's functions for its dialog script.
#pragma once

struct lua_State;

// Registers SetPlayerChoices, GetCurrentSelectedUser and GetSelectedPlayerName; each goes to the current choice
// window and does nothing (answering 0 or empty) when there is none.
void ExportChoosePlayerFunctions(lua_State* L);
