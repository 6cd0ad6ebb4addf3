// TSoundInstance: one play of a sound, its operations under the manager's mutex.
#include "sound/SoundInstance.h"

#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sound/SoundStream.h"

TSoundInstance::TSoundInstance(TSoundManager& manager, std::shared_ptr<TSoundStream> stream, TSound* sound)
    : mManager(&manager), mStream(std::move(stream)), mSound(sound) {}

TSoundInstance::~TSoundInstance() {
    // The sound may have gone first and cleared mSound through ForgetSound.
    if (mSound)
        mSound->RemoveInstance(this);
    // After Detach the manager is gone, so nothing more is touched.
    if (!mManager)
        return;
    mManager->ForgetInstance(this);
    std::lock_guard<std::mutex> lock(mManager->Mutex());
    // One-time plays that have begun are left to finish. Looping plays and plays not yet started
    // are stopped, since no handle remains to stop them.
    if (mStream->IsLooping() || mStream->IsPendingStart())
        mStream->Stop();
}

void TSoundInstance::Pause(bool pause) {
    if (!mManager)
        return;
    std::lock_guard<std::mutex> lock(mManager->Mutex());
    mStream->Pause(pause);
}

bool TSoundInstance::IsPaused() {
    if (!mManager)
        return false;
    std::lock_guard<std::mutex> lock(mManager->Mutex());
    return mStream->IsPaused();
}

void TSoundInstance::SetMuted(bool muted) {
    if (!mManager)
        return;
    std::lock_guard<std::mutex> lock(mManager->Mutex());
    mStream->SetMuted(muted);
}

bool TSoundInstance::IsFinished() {
    // A detached instance reports itself finished.
    if (!mManager)
        return true;
    std::lock_guard<std::mutex> lock(mManager->Mutex());
    return mStream->IsFinished();
}

void TSoundInstance::SetVolume(float volume) {
    if (!mManager)
        return;
    // The group volume is read before the mutex is taken.
    float groupVolume = mManager->GetVolume(mStream->Group());
    std::lock_guard<std::mutex> lock(mManager->Mutex());
    mStream->SetVolume(volume);
    // Attenuation is taken from the product of the two volumes: group 0.5 and play 0.8 give 0.4.
    mStream->ApplyAttenuation(TSoundManager::Attenuation(groupVolume * volume));
}

void TSoundInstance::Stop() {
    if (!mManager)
        return;
    std::lock_guard<std::mutex> lock(mManager->Mutex());
    mStream->Stop();
}

double TSoundInstance::Tell() {
    if (!mManager)
        return 0.0;
    std::lock_guard<std::mutex> lock(mManager->Mutex());
    return mStream->Tell();
}
