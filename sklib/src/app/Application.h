// The engine entry: builds the platform, calls the game's main callback, tears everything down.
#pragma once

#include "app/PlatformData.h"

#include <functional>

class TPlatform;

using TMainCallback = std::function<void(TPlatform&)>;

// Runs the program; answers the process exit code.
int RunApplication(int argc, char** argv, const TMainCallback& mainCallback, const TVersionInfo& version);
