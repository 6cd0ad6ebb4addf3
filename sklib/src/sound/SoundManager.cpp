// TSoundManager: the device, the stream list, volumes, and the sound thread.
#include "sound/SoundManager.h"

#include "base/CurrentInstance.h"
#include "base/Log.h"
#include "files/AssetManager.h"
#include "files/AssetMap.h"
#include "platform/SoundDevice.h"
#include "sound/MemSpooler.h"
#include "sound/Sound.h"
#include "sound/SoundData.h"
#include "sound/SoundInstance.h"
#include "sound/SoundStream.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Lower-cases a copy and searches for ".ogg" anywhere in the name, so "Pop.OGG" passes.
bool HasOggExtension(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find(".ogg") != std::string::npos;
}

} // namespace

TSoundManager::TSoundManager() {
    // Makes this the manager Current returns, until the destructor's Leave.
    TCurrentInstance<TSoundManager>::Enter(this);
    // Asset maps load sounds from now on (after pictures and models).
    TAssetMap::RegisterLoader(TAssetMap::kSoundRank, [](const std::string& name) {
        // Sounds loaded through asset maps are not streamed and belong to no group.
        return std::shared_ptr<TAsset>(TSoundManager::GetSound(name, false, kGroupNone));
    });
}

TSoundManager::~TSoundManager() {
    Shutdown();
    TCurrentInstance<TSoundManager>::Leave(this);
}

TSoundManager* TSoundManager::Current() {
    return TCurrentInstance<TSoundManager>::Get();
}

bool TSoundManager::Init() {
    return Init(CreateSoundDevice(""));
}

bool TSoundManager::Init(std::unique_ptr<TSoundDevice> device) {
    // A second Init while running keeps the open device and drops the one passed in.
    if (mRunning)
        return true;
    if (!device || !device->Open()) {
        Log("No Sound Manager");
        // Recorded so CheckRunning does not log the same line again.
        mNoManagerLogged = true;
        return false;
    }
    mDevice = std::move(device);
    mQuit = false;
    mLastHousekeeping = std::chrono::steady_clock::now();
    mThread = std::thread(&TSoundManager::ThreadMain, this);
    mRunning = true;
    return true;
}

void TSoundManager::Shutdown() {
    // Without a thread (Init never succeeded) the join is skipped, and the lists are still
    // emptied.
    if (mThread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // Set under the mutex so the thread's wait predicate cannot miss it between its check
            // and its sleep.
            mQuit = true;
        }
        mWake.notify_all();
        // Joining first means the thread touches no stream and not the device while they are torn
        // down.
        mThread.join();
    }
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto& stream : mStreams)
        stream->Release();
    for (TSoundInstance* instance : mInstances)
        instance->Detach();
    mInstances.clear();
    mStreams.clear();
    mRelease.clear();
    if (mDevice)
        mDevice->Close();
    mDevice.reset();
    mRunning = false;
}

void TSoundManager::ThreadMain() {
    // The lock is held through each pass. wait_for releases it while sleeping, which is when other
    // threads get in.
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mQuit) {
        UpdateLocked();
        auto now = std::chrono::steady_clock::now();
        if (now - mLastHousekeeping >= std::chrono::milliseconds(kHousekeepingMs)) {
            mLastHousekeeping = now;
            HousekeepLocked();
        }
        // Returns as soon as Shutdown sets mQuit and notifies, instead of after the full 50 ms.
        mWake.wait_for(lock, std::chrono::milliseconds(kWakeMs), [this] { return mQuit; });
    }
}

std::shared_ptr<TSound> TSoundManager::GetSound(const std::string& name, bool stream, int group) {
    std::string fileName = name;
    // Backslashes become slashes, so audio\pop.ogg and audio/pop.ogg share one cache entry.
    std::replace(fileName.begin(), fileName.end(), '\\', '/');
    size_t question = fileName.find('?');
    if (question != std::string::npos) {
        std::string options = fileName.substr(question + 1);
        fileName.resize(question);
        size_t at = options.find("group=");
        if (at != std::string::npos)
            group = std::atoi(options.c_str() + at + 6);
    }
    if (!HasOggExtension(fileName))
        return nullptr;
    // The whole name is the key: two long names that share their start are two sounds.
    const std::string key = fileName + ";" + (stream ? "1" : "0") + ";" + std::to_string(group);
    TAssetManager& cache = GetAssetManager();
    if (auto sound = AssetCast<TSound>(cache.Find(key)))
        return sound;
    auto data = std::make_shared<TSoundData>();
    // A failed load registers nothing, so a later request tries the file again.
    if (!data->Load(fileName, stream))
        return nullptr;
    data->SetGroup(group);
    auto sound = std::make_shared<TSound>();
    sound->Setup(fileName, stream, group, std::move(data));
    cache.Register(key, sound);
    return sound;
}

bool TSoundManager::CheckRunning() {
    if (mRunning)
        return true;
    if (!mNoManagerLogged)
        Log("No Sound Manager");
    mNoManagerLogged = true;
    return false;
}

std::shared_ptr<TSoundInstance> TSoundManager::Play(const std::shared_ptr<TSound>& sound, bool loop) {
    if (!sound)
        return nullptr;
    return Play(*sound, loop);
}

std::shared_ptr<TSoundInstance> TSoundManager::Play(TSound& sound, bool loop) {
    const std::shared_ptr<TSoundData>& data = sound.Data();
    if (!data) {
        Log("Play of uninitialized sound");
        return nullptr;
    }
    if (!CheckRunning())
        return nullptr;
    auto spooler = std::make_unique<TMemSpooler>(data);
    if (!spooler->IsReady())
        return nullptr;
    auto stream = std::make_shared<TSoundStream>(std::move(spooler), data->Group(), loop);
    // Computed before taking mMutex, because GetVolume locks it itself and std::mutex is not
    // recursive.
    int attenuation = Attenuation(GetVolume(data->Group()));
    std::lock_guard<std::mutex> lock(mMutex);
    // Runs under the mutex because the sound thread uses the device and walks mStreams. On failure
    // the stream was added to no list and is simply dropped.
    if (!stream->Create(*mDevice, data->Channels(), data->Rate(), data->PcmBytes())) {
        Log("ERROR: No sound buffer for %s", sound.FileName().c_str());
        return nullptr;
    }
    auto instance = std::make_shared<TSoundInstance>(*this, stream, &sound);
    sound.AddInstance(instance.get(), stream);
    mInstances.push_back(instance.get());
    mStreams.push_back(stream);
    // Started only once it is listed. With sound disabled it stays pending.
    stream->Start(attenuation, mEnabled);
    return instance;
}

void TSoundManager::ForgetInstance(TSoundInstance* instance) {
    std::lock_guard<std::mutex> lock(mMutex);
    std::erase(mInstances, instance);
}

float TSoundManager::GetVolume(int group) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mGroupVolumes.find(group);
    // Example: a global 0.8 and a group 0.5 give 0.4; a group never set gives 0.8.
    return it == mGroupVolumes.end() ? mVolume : mVolume * it->second;
}

void TSoundManager::SetVolume(float volume) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Clamped, so 1.5 becomes 1; then every stream's attenuation is recomputed.
    mVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolumesLocked();
}

void TSoundManager::SetGroupVolume(int group, float volume) {
    std::lock_guard<std::mutex> lock(mMutex);
    mGroupVolumes[group] = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolumesLocked();
}

void TSoundManager::ApplyVolumesLocked() {
    for (auto& stream : mStreams) {
        auto it = mGroupVolumes.find(stream->Group());
        float group = it == mGroupVolumes.end() ? 1.0f : it->second;
        // The effective volume is global × group × stream. For example, 1 × 0.5 × 0.5 = 0.25,
        // which gives -3750.
        stream->ApplyAttenuation(Attenuation(mVolume * group * stream->Volume()));
    }
}

int TSoundManager::Attenuation(float volume) {
    // The negated test also sends NaN to -10000 (silence), along with 0 and negative volumes.
    if (!(volume > 0.0f))
        return -10000;
    volume = std::min(volume, 1.0f);
    // Linear in the volume: 1 gives 0, 0.5 gives -2500 and 0.01 gives -4950.
    return int(std::lround(-5000.0 * (1.0 - double(volume))));
}

void TSoundManager::SetEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (enabled == mEnabled)
        return;
    mEnabled = enabled;
    for (auto& stream : mStreams)
        stream->SetMuted(!enabled);
    if (enabled)
        ApplyVolumesLocked();
}

void TSoundManager::Update() {
    std::lock_guard<std::mutex> lock(mMutex);
    UpdateLocked();
}

void TSoundManager::UpdateLocked() {
    // mNextUpdate carries over between calls. With 40 streams, one call updates 0–31 and the next
    // updates 32–39, then 0–23.
    size_t count = std::min<size_t>(mStreams.size(), kStreamsPerWake);
    for (size_t i = 0; i < count; ++i) {
        // Checked on each step, so the index wraps and stays in range after housekeeping has
        // shrunk the list.
        if (mNextUpdate >= mStreams.size())
            mNextUpdate = 0;
        mStreams[mNextUpdate++]->Update();
    }
}

void TSoundManager::Housekeep() {
    std::lock_guard<std::mutex> lock(mMutex);
    HousekeepLocked();
}

void TSoundManager::HousekeepLocked() {
    // Last sweep's streams go now; this sweep's finished ones wait in the release list.
    mRelease.clear();
    // stable_partition keeps the unfinished streams in their order at the front.
    auto finished = std::stable_partition(mStreams.begin(), mStreams.end(),
                                          [](const std::shared_ptr<TSoundStream>& s) { return !s->IsFinished(); });
    // Finished streams wait in mRelease until the next sweep, about 500 ms later, whose clear
    // destroys them.
    std::move(finished, mStreams.end(), std::back_inserter(mRelease));
    mStreams.erase(finished, mStreams.end());
}

void TSoundManager::Pause(bool pause) {
    std::lock_guard<std::mutex> lock(mMutex);
    mPaused = pause;
    // Only the device pauses; each stream keeps its own pause and mute state.
    if (mDevice)
        mDevice->Pause(pause);
}

size_t TSoundManager::StreamCount() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mStreams.size();
}
