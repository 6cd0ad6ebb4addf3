// Choosing the sound device.
#include "platform/SoundDevice.h"

#include "platform/null/NullSoundDevice.h"
#include "platform/sdl/SdlSoundDevice.h"

#include <cstdlib>

// Picks the backend by name: an empty name falls back to the SKERRY_PLATFORM variable, and only
// "null" gets the clock-driven silent device, while any other value, empty included, gets SDL2
// audio.
std::unique_ptr<TSoundDevice> CreateSoundDevice(const std::string& backendName) {
    const char* env = std::getenv("SKERRY_PLATFORM");
    std::string chosen = backendName.empty() && env ? env : backendName;
    if (chosen == "null")
        return std::make_unique<platform::null::TNullSoundDevice>();
    return std::make_unique<platform::sdl::TSdlSoundDevice>();
}
