// The headless sound device: no output, but the buffers' cursors move with a clock (real time unless a test
// sets its own), so streams play, refill and finish as they would with a sound card. A test may keep the mixed
// output to check it.
#pragma once

#include "platform/SoundDevice.h"
#include "platform/SoundMixer.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace platform::null {

class TNullSoundDevice : public TSoundDevice {
public:
    // Milliseconds, monotonic.
    using TClockFunction = std::function<uint64_t()>;
    static constexpr int kMaxCatchUpSeconds = 10;

    TNullSoundDevice();
    explicit TNullSoundDevice(TClockFunction clock);

    const char* Name() const override { return "null"; }
    bool Open() override;
    void Close() override { mOpen = false; }
    std::unique_ptr<TSoundBuffer> CreateBuffer(const TSoundBufferDesc& desc) override;
    void Pause(bool pause) override;

    // Mixes everything due by the clock now.
    void CatchUp();
    // Keeps the mixed output from now on (interleaved stereo at 44 100 Hz).
    void SetCapture(bool capture);
    std::vector<int16_t> TakeCaptured();
    uint64_t FramesMixed();

private:
    TSoundMixer mMixer;
    TClockFunction mClock;
    std::mutex mMutex;
    bool mOpen = false;
    bool mPaused = false;
    bool mCapture = false;
    uint64_t mLastMs = 0;
    uint64_t mFramesMixed = 0;
    uint64_t mFramesDue = 0; // Frames owed since the clock's first reading, in thousandths of a frame
    std::vector<int16_t> mCaptured;
};

} // namespace platform::null
