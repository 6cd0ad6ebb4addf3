// Control sounds: loaded and played through the sound manager, in the effects group unless the name says
// otherwise ("click.ogg?group=1001").
#include "controls/ControlSound.h"

#include "sound/Sound.h"
#include "sound/SoundManager.h"

TControlSound::TControlSound() = default;
TControlSound::~TControlSound() = default;

void TControlSound::Load(const std::string& name) {
    mName = name;
    mSound.reset();
    mFailed = false;
    TryLoad();
}

bool TControlSound::TryLoad() {
    if (mSound)
        return true;
    if (mName.empty() || mFailed || !TSoundManager::Current())
        return false;
    mSound = TSoundManager::GetSound(mName, false, TSoundManager::kGroupEffects);
    // One failed load is logged by the manager; the control stays silent rather than retrying every click.
    mFailed = !mSound;
    return !mFailed;
}

void TControlSound::Play() {
    if (mName.empty())
        return;
    ++mPlays;
    if (TryLoad())
        mSound->Play(false);
}
