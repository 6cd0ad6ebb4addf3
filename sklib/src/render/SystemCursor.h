// The engine's built-in pointer picture, "__systemcursor__.png", kept in memory.
#pragma once

// Registers the picture as a memory file.
void RegisterSystemCursor();
