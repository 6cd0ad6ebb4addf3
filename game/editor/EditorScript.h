// The level editor's functions for its screen script.
#pragma once

class TWindowScript;

// Registers "SendGameMessage"(command) bound to the current editor: it answers whether the command worked and
// does nothing (answering false) when no editor is open; and "EditorLevelCount"() the number of levels of the
// level list, for the choice of the level whose settings a try of the board plays with.
void ExportEditorFunctions(TWindowScript& script);
