// The headless sound device: the mixer driven by a clock instead of a sound card.
#include "platform/null/NullSoundDevice.h"

#include <algorithm>
#include <chrono>

namespace platform::null {

namespace {
uint64_t SteadyMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

TNullSoundDevice::TNullSoundDevice() : TNullSoundDevice(&SteadyMs) {}

TNullSoundDevice::TNullSoundDevice(TClockFunction clock) : mClock(std::move(clock)) {
    mMixer.SetBeforeAccess([this] { CatchUp(); });
}

bool TNullSoundDevice::Open() {
    std::lock_guard<std::mutex> lock(mMutex);
    mOpen = true;
    mLastMs = mClock();
    return true;
}

std::unique_ptr<TSoundBuffer> TNullSoundDevice::CreateBuffer(const TSoundBufferDesc& desc) {
    CatchUp();
    return mMixer.CreateBuffer(desc);
}

void TNullSoundDevice::Pause(bool pause) {
    CatchUp();
    std::lock_guard<std::mutex> lock(mMutex);
    mPaused = pause;
}

void TNullSoundDevice::CatchUp() {
    std::lock_guard<std::mutex> lock(mMutex);
    uint64_t now = mClock();
    uint64_t elapsed = now > mLastMs ? now - mLastMs : 0;
    mLastMs = now;
    if (!mOpen || mPaused || elapsed == 0)
        return;
    // Whole frames only; the fraction carries over to the next call.
    mFramesDue += elapsed * uint64_t(kRate);
    uint64_t frames = mFramesDue / 1000;
    mFramesDue %= 1000;
    // After a long stall only the last stretch is mixed; the cursors simply lag behind the clock.
    frames = std::min<uint64_t>(frames, uint64_t(kMaxCatchUpSeconds) * kRate);
    if (frames == 0)
        return;
    if (mCapture) {
        size_t at = mCaptured.size();
        mCaptured.resize(at + frames * kChannels);
        mMixer.Mix(mCaptured.data() + at, int(frames));
    } else {
        mMixer.Mix(nullptr, int(frames));
    }
    mFramesMixed += frames;
}

void TNullSoundDevice::SetCapture(bool capture) {
    CatchUp();
    std::lock_guard<std::mutex> lock(mMutex);
    mCapture = capture;
}

std::vector<int16_t> TNullSoundDevice::TakeCaptured() {
    CatchUp();
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<int16_t> captured;
    captured.swap(mCaptured);
    return captured;
}

uint64_t TNullSoundDevice::FramesMixed() {
    CatchUp();
    std::lock_guard<std::mutex> lock(mMutex);
    return mFramesMixed;
}

} // namespace platform::null
