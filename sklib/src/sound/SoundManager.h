// TSoundManager: owns the sound device, the playing streams, the global volume and one volume per sound group,
// and a thread that keeps every stream's buffer filled.
//
// The thread and the main thread share the stream list and every stream under one mutex (the
// "TSoundManagerMutex"). The thread wakes every 50 ms, refills at most 32 streams and, at most every 500 ms,
// sweeps finished streams out. Groups: 0 (none), 1000 (sound effects), 1001 (music). Without a sound device
// the game carries on silently and "No Sound Manager" is logged once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TSound;
class TSoundDevice;
class TSoundInstance;
class TSoundStream;

class TSoundManager {
public:
    static constexpr int kGroupNone = 0;
    static constexpr int kGroupEffects = 1000;
    static constexpr int kGroupMusic = 1001;
    static constexpr int kStreamsPerWake = 32;
    static constexpr int kWakeMs = 50;
    static constexpr int kHousekeepingMs = 500;

    TSoundManager();
    ~TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;

    // The manager sounds play through (the most recently made one that still exists), or null.
    static TSoundManager* Current();

    // Opens the device (the platform's own when none is given) and starts the sound thread. False, with sound
    // left disabled, when there is no device.
    bool Init(std::unique_ptr<TSoundDevice> device);
    bool Init();
    bool IsRunning() const { return mRunning; }
    TSoundDevice* Device() const { return mDevice.get(); }

    // The sound of a name such as "audio/sfx/pop.ogg?group=1000" (cached by file, stream flag and group).
    // Only ".ogg" names load; failures log and answer empty.
    static std::shared_ptr<TSound> GetSound(const std::string& name, bool stream = false, int group = kGroupNone);
    // Starts a play of the sound (TSound::Play comes here).
    std::shared_ptr<TSoundInstance> Play(const std::shared_ptr<TSound>& sound, bool loop);
    std::shared_ptr<TSoundInstance> Play(TSound& sound, bool loop);

    // The global volume times the group's (the global volume alone for a group never set).
    float GetVolume(int group);
    float GetVolume() { return mVolume; }
    void SetVolume(float volume);
    void SetGroupVolume(int group, float volume);
    // Off mutes every stream (a playing one is held); on lets them go on and starts the ones asked for meanwhile.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return mEnabled; }
    // The attenuation in hundredths of a decibel for an effective volume: -5000 x (1 - v), silent at 0.
    static int Attenuation(float volume);

    // Refills streams; the event pump calls it when idle, the sound thread every 50 ms.
    void Update();
    // Moves finished streams out of the list (the thread does it every 500 ms).
    void Housekeep();
    // The application went to the background (true) or came back (false): the output holds meanwhile.
    void Pause(bool pause);
    bool IsPaused() const { return mPaused; }
    size_t StreamCount();

    // The "TSoundManagerMutex": every stream operation and list change takes it.
    std::mutex& Mutex() { return mMutex; }
    // Called by TSoundInstance when it goes.
    void ForgetInstance(TSoundInstance* instance);

private:
    void ThreadMain();
    void UpdateLocked();
    void HousekeepLocked();
    void ApplyVolumesLocked();
    void Shutdown();
    bool CheckRunning();

    std::unique_ptr<TSoundDevice> mDevice;
    std::vector<std::shared_ptr<TSoundStream>> mStreams;
    std::vector<std::shared_ptr<TSoundStream>> mRelease;
    std::vector<TSoundInstance*> mInstances;
    size_t mNextUpdate = 0;
    float mVolume = 1.0f;
    std::map<int, float> mGroupVolumes;
    bool mEnabled = true;
    bool mPaused = false;
    bool mRunning = false;
    bool mQuit = false;
    bool mNoManagerLogged = false;
    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::chrono::steady_clock::time_point mLastHousekeeping;
};
