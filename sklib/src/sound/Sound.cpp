// TSound: a sound asset, its plays and their handles.
#include "sound/Sound.h"

#include "base/Log.h"
#include "sound/SoundInstance.h"
#include "sound/SoundManager.h"
#include "sound/SoundStream.h"

#include <algorithm>

TSound::TSound() = default;

TSound::~TSound() {
    // Instances can outlive the sound; clearing their pointer stops them from calling
    // RemoveInstance on a destroyed sound.
    for (TSoundInstance* instance : mInstances)
        instance->ForgetSound();
}

void TSound::Setup(const std::string& fileName, bool stream, int group, std::shared_ptr<TSoundData> data) {
    mFileName = fileName;
    mStream = stream;
    mGroup = group;
    mData = std::move(data);
}

std::shared_ptr<TSoundInstance> TSound::Play(bool loop) {
    if (!mData) {
        Log("Play of uninitialized sound");
        return nullptr;
    }
    TSoundManager* manager = TSoundManager::Current();
    if (!manager) {
        // Logged only the first time in the whole run, shared across all sounds.
        static bool logged = false;
        if (!logged)
            Log("No Sound Manager");
        logged = true;
        return nullptr;
    }
    return manager->Play(*this, loop);
}

void TSound::AddInstance(TSoundInstance* instance, const std::shared_ptr<TSoundStream>& stream) {
    // A raw pointer; each instance removes itself from this list in its destructor.
    mInstances.push_back(instance);
    // Plays that are over are dropped as new ones come.
    std::erase_if(mPlays, [](const std::weak_ptr<TSoundStream>& play) { return play.expired(); });
    mPlays.push_back(stream);
}

void TSound::RemoveInstance(TSoundInstance* instance) {
    std::erase(mInstances, instance);
}

void TSound::Stop() {
    TSoundManager* manager = TSoundManager::Current();
    if (!manager)
        return;
    // Streams are touched only under the manager's mutex, as TSoundInstance does, including plays
    // whose handles were dropped.
    std::lock_guard<std::mutex> lock(manager->Mutex());
    for (auto& play : mPlays)
        if (auto stream = play.lock())
            stream->Stop();
}

bool TSound::IsPlaying() {
    TSoundManager* manager = TSoundManager::Current();
    if (!manager)
        return false;
    std::lock_guard<std::mutex> lock(manager->Mutex());
    // A play counts while its stream is still alive and not finished; expired plays count as not
    // playing.
    return std::any_of(mPlays.begin(), mPlays.end(), [](const std::weak_ptr<TSoundStream>& play) {
        auto stream = play.lock();
        return stream && !stream->IsFinished();
    });
}
