// TMixerBuffer: one platform sound buffer, its cursor, and its share of the mix.
#include "platform/MixerBuffer.h"

#include "platform/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// One whole frame in the 32.32 fixed-point cursor and step: the high 32 bits count frames, the low
// 32 bits hold the fraction.
constexpr uint64_t kOne = uint64_t(1) << 32;
// Turns the low 32 bits of a cursor into a fraction in [0, 1) for interpolation.
constexpr float kFraction = 1.0f / 4294967296.0f;
} // namespace

// Each frame is 2 bytes per channel, and the step is the source rate over the mixer rate in 32.32.
// For example, a 22050 Hz buffer in a 44100 Hz mix gets step 0x80000000, half a source frame per
// output frame. The samples start as silence.
TMixerBuffer::TMixerBuffer(TSoundMixer& mixer, const TSoundBufferDesc& desc)
    : mMixer(mixer), mChannels(desc.channels), mBytes(desc.bytes), mFrames(desc.bytes / (2 * desc.channels)),
      mStep((uint64_t(desc.sampleRate) << 32) / uint64_t(mixer.Rate())), mData(desc.bytes / 2, 0) {
    mMixer.Attach(this);
}

TMixerBuffer::~TMixerBuffer() {
    mMixer.Detach(this);
}

// A volume in hundredths of a decibel becomes 10^(v/2000), and anything above 0 counts as 0. For
// example, -600 gives 10^-0.3, about 0.50.
float TMixerBuffer::GainOf(int hundredthsDb) {
    if (hundredthsDb <= kSilent)
        return 0.0f;
    return float(std::pow(10.0, std::min(hundredthsDb, 0) / 2000.0));
}

void TMixerBuffer::Write(uint32_t offset, const void* data, uint32_t bytes) {
    mMixer.BeforeAccess();
    std::lock_guard<std::mutex> lock(mMixer.mMutex);
    if (offset >= mBytes)
        return;
    // The write is cut at the buffer's end and rounded down to whole 16-bit samples. For example,
    // 9 bytes at offset 100 of a 104-byte buffer copy 4.
    bytes = std::min(bytes, mBytes - offset) & ~1u;
    std::memcpy(reinterpret_cast<char*>(mData.data()) + offset, data, bytes);
}

void TMixerBuffer::Play(bool loop) {
    mMixer.BeforeAccess();
    std::lock_guard<std::mutex> lock(mMixer.mMutex);
    mLoop = loop;
    // A buffer that ran to its end starts over from the beginning.
    if (mPos >= uint64_t(mFrames) * kOne)
        mPos = 0;
    // The start notification is raised only when playback begins at frame 0, not when a stopped
    // buffer resumes mid-way.
    if (!mPlaying && mPos == 0)
        mNotify |= kNotifyStart;
    mPlaying = true;
}

void TMixerBuffer::Stop() {
    mMixer.BeforeAccess();
    std::lock_guard<std::mutex> lock(mMixer.mMutex);
    mPlaying = false;
}

bool TMixerBuffer::IsPlaying() const {
    mMixer.BeforeAccess();
    std::lock_guard<std::mutex> lock(mMixer.mMutex);
    return mPlaying;
}

uint32_t TMixerBuffer::GetPlayPosition() const {
    mMixer.BeforeAccess();
    std::lock_guard<std::mutex> lock(mMixer.mMutex);
    // Only the whole-frame part of the cursor is reported, in bytes, so the fraction is dropped.
    return uint32_t(mPos >> 32) * uint32_t(2 * mChannels);
}

void TMixerBuffer::SetPlayPosition(uint32_t bytes) {
    mMixer.BeforeAccess();
    std::lock_guard<std::mutex> lock(mMixer.mMutex);
    // The byte offset is clamped to the buffer size and rounded down to a whole frame.
    mPos = uint64_t(std::min(bytes, mBytes) / uint32_t(2 * mChannels)) << 32;
}

void TMixerBuffer::SetVolume(int hundredthsDb) {
    mMixer.BeforeAccess();
    std::lock_guard<std::mutex> lock(mMixer.mMutex);
    mVolume = std::clamp(hundredthsDb, int(kSilent), 0);
    mGain = GainOf(mVolume);
}

int TMixerBuffer::GetVolume() const {
    std::lock_guard<std::mutex> lock(mMixer.mMutex);
    return mVolume;
}

// Reads and clears the pending notification bits in one step under the lock.
int TMixerBuffer::TakeNotifications() {
    mMixer.BeforeAccess();
    std::lock_guard<std::mutex> lock(mMixer.mMutex);
    int notify = mNotify;
    mNotify = 0;
    return notify;
}

void TMixerBuffer::MixInto(float* accumulator, int frames) {
    const uint64_t end = uint64_t(mFrames) * kOne;
    const uint64_t middle = uint64_t(mFrames / 2) * kOne;
    int done = 0;
    while (done < frames && mPlaying) {
        // Output frames left until the cursor reaches the end, rounded up. For example, 3.25
        // frames left at step 0.5 gives 7. Each run stops there, so looping or stopping happens
        // exactly at the end.
        uint64_t until = (end - mPos + mStep - 1) / mStep;
        int n = int(std::min<uint64_t>(uint64_t(frames - done), until));
        bool beforeMiddle = mPos < middle;
        MixRun(accumulator + size_t(done) * 2, n);
        if (beforeMiddle && mPos >= middle)
            mNotify |= kNotifyMiddle;
        done += n;
        if (mPos >= end) {
            if (mLoop) {
                // Subtracting the end, rather than setting 0, keeps the fractional overshoot and
                // the loop stays seamless.
                mPos -= end;
                mNotify |= kNotifyStart;
            } else {
                mPos = end;
                mPlaying = false;
            }
        }
    }
}

// Adds n frames from the cursor on, interpolating between neighbouring frames; the frame after the last is the
// first again when looping, else silence.
void TMixerBuffer::MixRun(float* out, int n) {
    const float g = mGain;
    const int16_t* data = mData.data();
    // A silent buffer still advances its cursor, so it stays in time.
    if (g == 0.0f) {
        mPos += mStep * uint64_t(n);
        return;
    }
    if (mStep == kOne && (mPos & (kOne - 1)) == 0) {
        // Same rate, on a frame boundary: plain copy-add.
        const int16_t* src = data + (mPos >> 32) * mChannels;
        if (mChannels == 2) {
            for (int i = 0; i < n * 2; ++i)
                out[i] += g * src[i];
        } else {
            // A mono sample is added to both the left and right slots of the stereo accumulator.
            for (int i = 0; i < n; ++i) {
                float s = g * src[i];
                out[2 * i] += s;
                out[2 * i + 1] += s;
            }
        }
        mPos += kOne * uint64_t(n);
        return;
    }
    uint64_t pos = mPos;
    const uint32_t last = mFrames - 1;
    for (int i = 0; i < n; ++i, pos += mStep) {
        uint32_t idx = uint32_t(pos >> 32);
        // For example, cursor 2.25 frames gives idx 2 and frac 0.25, and the output is s2 + (s3 -
        // s2) * 0.25.
        float frac = float(pos & (kOne - 1)) * kFraction;
        // At the last frame there is no following frame to read: the neighbour becomes frame 0,
        // weighted 0 unless looping.
        bool wrapped = idx >= last;
        uint32_t next = wrapped ? 0 : idx + 1;
        float keep = wrapped && !mLoop ? 0.0f : 1.0f;
        if (mChannels == 2) {
            float l0 = data[2 * idx], r0 = data[2 * idx + 1];
            float l1 = keep * data[2 * next], r1 = keep * data[2 * next + 1];
            out[2 * i] += g * (l0 + (l1 - l0) * frac);
            out[2 * i + 1] += g * (r0 + (r1 - r0) * frac);
        } else {
            float s0 = data[idx], s1 = keep * data[next];
            float s = g * (s0 + (s1 - s0) * frac);
            out[2 * i] += s;
            out[2 * i + 1] += s;
        }
    }
    mPos = pos;
}
