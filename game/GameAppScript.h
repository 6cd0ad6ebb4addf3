// The application object's functions for the screen scripts.
#pragma once

class TWindowManager;

// Registers the nine global functions in the window manager's script. Each call goes to the application object
// of that moment and does nothing (answering false or 0) when there is none.
void ExportGameAppFunctions(TWindowManager& manager);
