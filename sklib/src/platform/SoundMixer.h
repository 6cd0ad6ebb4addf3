// TSoundMixer: adds every playing platform sound buffer into one 16-bit stereo output at the device rate.
//
// Each buffer is resampled on its own (linear interpolation from its rate to the device rate), scaled by its
// volume, summed in floating point and clipped to 16 bits once at the end. The SDL audio callback and the null
// device's clock call Mix; the buffers' owners change them from other threads under the mixer's lock.
#pragma once

#include "platform/SoundDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TMixerBuffer;

class TSoundMixer {
public:
    explicit TSoundMixer(int rate = TSoundDevice::kRate);
    TSoundMixer(const TSoundMixer&) = delete;
    TSoundMixer& operator=(const TSoundMixer&) = delete;
    ~TSoundMixer();

    int Rate() const { return mRate; }
    // Mixes the next frames (interleaved stereo) into out; with out null the buffers only move on.
    void Mix(int16_t* out, int frames);
    // A new stopped, silent buffer mixed by this mixer; empty for a format it cannot play.
    std::unique_ptr<TSoundBuffer> CreateBuffer(const TSoundBufferDesc& desc);
    // Runs before every buffer operation, outside the lock (the null device catches up with its clock there).
    void SetBeforeAccess(std::function<void()> hook) { mBeforeAccess = std::move(hook); }
    size_t BufferCount();

private:
    friend class TMixerBuffer;
    void Attach(TMixerBuffer* buffer);
    void Detach(TMixerBuffer* buffer);
    void BeforeAccess() {
        if (mBeforeAccess)
            mBeforeAccess();
    }

    static constexpr int kChunkFrames = 4096;
    const int mRate;
    std::mutex mMutex;
    std::vector<TMixerBuffer*> mBuffers;
    std::vector<float> mAccumulator;
    std::function<void()> mBeforeAccess;
};
