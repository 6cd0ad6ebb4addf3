// The sound settings reach the sound manager of the current platform.
#include "game/SoundManagerSink.h"

#include "app/Platform.h"
#include "sound/SoundManager.h"

namespace {

TSoundManager* FindSoundManager() {
    TPlatform* platform = GetPlatform();
    return platform ? platform->FindSoundManager() : nullptr;
}

} // namespace

void TSoundManagerSink::SetGroupVolume(int group, float gain) {
    if (TSoundManager* manager = FindSoundManager())
        manager->SetGroupVolume(group, gain);
}

void TSoundManagerSink::SetVolume(float gain) {
    if (TSoundManager* manager = FindSoundManager())
        manager->SetVolume(gain);
}
