// Choosing the platform backend.
#include "platform/PlatformBackend.h"

#include "platform/null/NullBackend.h"
#include "platform/sdl/SdlBackend.h"

#include <cstdlib>

std::unique_ptr<TPlatformBackend> CreatePlatformBackend(const std::string& name, std::string* failure) {
    const char* env = std::getenv("SKERRY_PLATFORM");
    // The environment variable is read only when no name is given; an explicit name always wins.
    std::string chosen = name.empty() && env ? env : name;
    if (chosen == "null")
        return std::make_unique<platform::null::TNullBackend>();
    // Any name other than "null" tries SDL. If it is not ready, the reason goes to failure when
    // given, and null is returned.
    auto sdl = std::make_unique<platform::sdl::TSdlBackend>();
    if (sdl->IsReady())
        return sdl;
    if (failure)
        *failure = sdl->FailureReason();
    return nullptr;
}
