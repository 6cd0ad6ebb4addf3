// Sound output start-up.
#include "sound/SoundManager.h"

#include "core/base/Log.h"

bool TSoundManager::Start() {
    // The mixer and the device come with the sound system; until then the program runs silently.
    Log("No Sound Manager");
    mRunning = false;
    return false;
}
