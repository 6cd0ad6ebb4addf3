// TSoundInstance: the handle on one play of a sound. Its operations take the sound manager's mutex.
//
// Dropping the handle lets a one-time play run to its end; a looping play stops with its handle (nothing
// else could ever stop it).
#pragma once

#include <memory>

class TSound;
class TSoundManager;
class TSoundStream;

class TSoundInstance {
public:
    TSoundInstance(TSoundManager& manager, std::shared_ptr<TSoundStream> stream, TSound* sound);
    ~TSoundInstance();
    TSoundInstance(const TSoundInstance&) = delete;
    TSoundInstance& operator=(const TSoundInstance&) = delete;

    void Pause(bool pause);
    bool IsPaused();
    void SetMuted(bool muted);
    // True once the play has ended (end of a one-time sound, Stop) or the manager has shut down.
    bool IsFinished();
    bool IsPlaying() { return !IsFinished(); }
    // The play's own volume 0..1, on top of its group's and the global volume.
    void SetVolume(float volume);
    void Stop();
    // The playing position in seconds of the sound (of the decoding, up to a buffer ahead of the output).
    double Tell();

    // The sound this plays (cleared when the sound goes first).
    TSound* GetSound() const { return mSound; }
    void ForgetSound() { mSound = nullptr; }
    // The manager has shut down: every operation does nothing from now on.
    void Detach() { mManager = nullptr; }
    const std::shared_ptr<TSoundStream>& Stream() const { return mStream; }

private:
    TSoundManager* mManager;
    std::shared_ptr<TSoundStream> mStream;
    TSound* mSound;
};
