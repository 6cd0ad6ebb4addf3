// TSoundMixer: summing the playing buffers into the device's output.
#include "platform/SoundMixer.h"

#include "platform/MixerBuffer.h"

#include <algorithm>
#include <cmath>

// The rate is fixed for the mixer's life, and every buffer is mixed to it.
TSoundMixer::TSoundMixer(int rate) : mRate(rate) {}

TSoundMixer::~TSoundMixer() = default;

// Holds the lock for the whole call, so Attach and Detach wait until the mix is done. Frames go in
// chunks of at most kChunkFrames so the accumulator stays small: 10000 frames run as 4096, 4096
// and 1808.
void TSoundMixer::Mix(int16_t* out, int frames) {
    std::lock_guard<std::mutex> lock(mMutex);
    while (frames > 0) {
        int n = std::min(frames, kChunkFrames);
        // Zeroed for each chunk, with two floats per stereo frame; each buffer adds its samples on
        // top.
        mAccumulator.assign(size_t(n) * 2, 0.0f);
        for (TMixerBuffer* buffer : mBuffers)
            buffer->MixInto(mAccumulator.data(), n);
        // With out null the buffers are still mixed, so their cursors move on, but nothing is
        // written.
        if (out) {
            for (int i = 0; i < n * 2; ++i) {
                // The clip comes after summing, so two loud buffers saturate at -32768 or 32767
                // instead of wrapping.
                float v = std::clamp(mAccumulator[i], -32768.0f, 32767.0f);
                out[i] = int16_t(std::lrint(v));
            }
            out += size_t(n) * 2;
        }
        frames -= n;
    }
}

// Accepts 1 or 2 channels, 1000 to 384000 Hz, and a size of at least one frame in whole frames: a
// stereo frame is 4 bytes, so 10 bytes fails and 12 passes.
std::unique_ptr<TSoundBuffer> TSoundMixer::CreateBuffer(const TSoundBufferDesc& desc) {
    if (desc.channels < 1 || desc.channels > 2 || desc.sampleRate < 1000 || desc.sampleRate > 384000)
        return nullptr;
    uint32_t frameBytes = uint32_t(desc.channels) * 2;
    if (desc.bytes < frameBytes || desc.bytes % frameBytes != 0)
        return nullptr;
    return std::make_unique<TMixerBuffer>(*this, desc);
}

size_t TSoundMixer::BufferCount() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mBuffers.size();
}

void TSoundMixer::Attach(TMixerBuffer* buffer) {
    std::lock_guard<std::mutex> lock(mMutex);
    mBuffers.push_back(buffer);
}

void TSoundMixer::Detach(TMixerBuffer* buffer) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Removes every copy of the pointer; a pointer that is not attached is a no-op.
    mBuffers.erase(std::remove(mBuffers.begin(), mBuffers.end(), buffer), mBuffers.end());
}
