// TSoundStream: one playing sound. It owns a platform buffer of 2 seconds of the sound's format and keeps it
// filled from its spooler: whenever the play cursor moves into the other half, the half it left is refilled.
// A sound shorter than the buffer and not looped plays once straight through (one-shot).
//
// Every operation runs under the sound manager's mutex (the caller takes it); the sound thread refills.
#pragma once

#include <cstdint>
#include <memory>

class TSoundDevice;
class TSoundBuffer;
class TStreamSpooler;

class TSoundStream {
public:
    static constexpr double kBufferSeconds = 2.0;

    TSoundStream(std::unique_ptr<TStreamSpooler> spooler, int group, bool loop);
    ~TSoundStream();

    // Makes the platform buffer for the format; dataBytes is the length of a sound decoded whole (0 when it
    // is decoded while playing). False when the device cannot make one.
    bool Create(TSoundDevice& device, int channels, int rate, uint64_t dataBytes);
    // Fills the buffer and starts it at the attenuation, or, when sound is disabled, only records that it
    // should start.
    void Start(int attenuation, bool enabled);
    // The refill; also notices the end of a one-shot play.
    void Update();

    void Pause(bool pause);
    bool IsPaused() const { return mPaused; }
    // Muting holds a playing stream; unmuting lets it go on (unless its owner paused it) and starts a pending one.
    void SetMuted(bool muted);
    bool IsMuted() const { return mMuted; }
    bool IsPendingStart() const { return mPendingStart; }
    bool IsFinished() const { return mFinished; }
    void Stop();

    int Group() const { return mGroup; }
    bool IsLooping() const { return mLoop; }
    bool IsOneShot() const { return mOneShot; }
    // The stream's own volume 0..1, multiplied with its group's.
    void SetVolume(float volume) { mVolume = volume; }
    float Volume() const { return mVolume; }
    // Sets the platform volume, nudging it first so an unchanged value is applied again.
    void ApplyAttenuation(int attenuation);
    // Playing time in seconds of the spooler's position.
    double Tell();
    // Drops the buffer and the spooler (the manager shuts down).
    void Release();

private:
    void FillHalf(int half);
    void Finish();
    void Resume();

    std::unique_ptr<TStreamSpooler> mSpooler;
    std::unique_ptr<TSoundBuffer> mBuffer;
    int mGroup;
    bool mLoop;
    bool mOneShot = false;
    uint32_t mBufferBytes = 0;
    uint64_t mDataBytes = 0;
    int mPlayingHalf = 0;    // The half the cursor was in at the last refill
    bool mDataEnded = false; // The spooler reported the end of the data
    int64_t mTailBytes = 0;  // Bytes still to play after the data ended
    bool mPaused = false;    // Paused by its owner
    bool mMuted = false;     // Muted by the manager
    bool mPendingStart = false;
    bool mStarted = false;
    bool mFinished = false;
    float mVolume = 1.0f;
};
