// TMixerBuffer: a platform sound buffer played by TSoundMixer (16-bit PCM ring with a play cursor).
#pragma once

#include "platform/SoundDevice.h"

#include <cstdint>
#include <vector>

class TSoundMixer;

class TMixerBuffer : public TSoundBuffer {
public:
    TMixerBuffer(TSoundMixer& mixer, const TSoundBufferDesc& desc);
    ~TMixerBuffer() override;

    uint32_t Size() const override { return mBytes; }
    void Write(uint32_t offset, const void* data, uint32_t bytes) override;
    void Play(bool loop) override;
    void Stop() override;
    bool IsPlaying() const override;
    uint32_t GetPlayPosition() const override;
    void SetPlayPosition(uint32_t bytes) override;
    void SetVolume(int hundredthsDb) override;
    int GetVolume() const override;
    int TakeNotifications() override;

    // The linear gain of a volume in hundredths of a decibel (0 at kSilent and below).
    static float GainOf(int hundredthsDb);

private:
    friend class TSoundMixer;
    // Adds the next frames to the stereo accumulator; called by the mixer under its lock.
    void MixInto(float* accumulator, int frames);
    void MixRun(float* accumulator, int frames);

    TSoundMixer& mMixer;
    const int mChannels;
    const uint32_t mBytes;
    const uint32_t mFrames;
    const uint64_t mStep; // Source frames per output frame, 32.32 fixed point
    std::vector<int16_t> mData;
    uint64_t mPos = 0; // Play cursor in frames, 32.32 fixed point
    bool mPlaying = false;
    bool mLoop = false;
    int mVolume = 0;
    float mGain = 1.0f;
    int mNotify = 0;
};
