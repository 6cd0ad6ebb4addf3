// The level map's functions for its script.
#pragma once

class TWindowScript;

// Registers NewGame, GoToBonusStore and StopMusic; each goes to the current map page and does nothing when
// there is none.
void ExportMapPageFunctions(TWindowScript& script);
