// The game's entry into the engine and its main callback.
#pragma once

class TPlatform;

// Stores the game's settings and runs the engine; answers the exit code.
int GameEntry(int argc, char** argv);

// The main callback: window title, display, the event loop until close or quit.
void GameMainCallback(TPlatform& platform);
