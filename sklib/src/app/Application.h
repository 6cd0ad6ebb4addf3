// The engine entry: builds the platform, calls the game's main callback, tears everything down.
#pragma once

#include "app/PlatformData.h"

#include <functional>

class TPlatform;

using TMainCallback = std::function<void(TPlatform&)>;

// Seeds the engine's generator as a run that started at `startMilliseconds` on the monotonic clock does: the
// clock picks one of 104 729 seeds, so runs started at different moments draw different numbers.
void SeedEngineRandom(TMersenneTwister& random, uint64_t startMilliseconds);

// Runs the program; answers the process exit code.
int RunApplication(int argc, char** argv, const TMainCallback& mainCallback, const TVersionInfo& version);
