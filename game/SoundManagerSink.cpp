// The sound settings reach the sound manager of the current platform.
#include "game/SoundManagerSink.h"

#include "core/app/Platform.h"
#include "sound/SoundManager.h"

namespace {

TSoundManager* FindSoundManager() {
    TPlatform* platform = GetPlatform();
    return platform ? platform->FindSoundManager() : nullptr;
}

// The volume operations of the sound manager, used once it has them.
template <class TManager>
concept CHasVolumes = requires(TManager& manager) {
    manager.SetGroupVolume(1000, 1.0f);
    manager.SetVolume(1.0f);
};

template <class TManager> void SetGroup(TManager& manager, int group, float gain) {
    if constexpr (CHasVolumes<TManager>)
        manager.SetGroupVolume(group, gain);
}

template <class TManager> void SetMaster(TManager& manager, float gain) {
    if constexpr (CHasVolumes<TManager>)
        manager.SetVolume(gain);
}

} // namespace

void TSoundManagerSink::SetGroupVolume(int group, float gain) {
    if (TSoundManager* manager = FindSoundManager())
        SetGroup(*manager, group, gain);
}

void TSoundManagerSink::SetVolume(float gain) {
    if (TSoundManager* manager = FindSoundManager())
        SetMaster(*manager, gain);
}
