// Helpers for the sound tests: a sound manager on the headless device with a test clock and captured output,
// fixture sounds copied into a sandbox, and measurements of the mixed output.
#pragma once

#include "platform/null/NullSoundDevice.h"
#include "sound/SoundManager.h"
#include "support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace soundtest {

// RMS of the 440 Hz fixture tone: made at -18 dBFS.
inline const double kToneRms = 32767.0 * std::pow(10.0, -18.0 / 20.0);

inline double Rms(const std::vector<int16_t>& stereo, size_t from, size_t to) {
    double sum = 0;
    to = std::min(to, stereo.size() / 2);
    for (size_t i = from; i < to; ++i)
        sum += double(stereo[2 * i]) * stereo[2 * i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Frames from the first to the last non-silent frame.
inline size_t SoundingFrames(const std::vector<int16_t>& stereo, size_t* first = nullptr) {
    size_t begin = stereo.size(), end = 0;
    for (size_t i = 0; i < stereo.size() / 2; ++i)
        if (std::abs(stereo[2 * i]) > 2 || std::abs(stereo[2 * i + 1]) > 2) {
            begin = std::min(begin, i);
            end = i + 1;
        }
    if (first)
        *first = begin;
    return end > begin ? end - begin : 0;
}

// The largest step between neighbouring frames of the left channel.
inline int LargestStep(const std::vector<int16_t>& stereo, size_t from, size_t to) {
    int largest = 0;
    for (size_t i = from + 1; i < std::min(to, stereo.size() / 2); ++i)
        largest = std::max(largest, std::abs(stereo[2 * i] - stereo[2 * i - 2]));
    return largest;
}

class TSoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<platform::null::TNullSoundDevice>([this] { return mNow.load(); });
        mDevice = device.get();
        mManager = std::make_unique<TSoundManager>();
        ASSERT_TRUE(mManager->Init(std::move(device)));
        mDevice->SetCapture(true);
    }
    void TearDown() override { mManager.reset(); }

    // The fixture sound copied into the sandbox, as a logical name.
    std::string Fixture(const std::string& name) {
        mSandbox.Write("assets/" + name, filetest::ReadBytes(std::string(SKERRY_TEST_FIXTURES) + "/sound/" + name));
        return "::assets/" + name;
    }
    // Moves the clock on in 50 ms steps, refilling after each as the sound thread does.
    void Advance(int ms) {
        for (int t = 0; t < ms; t += 50) {
            mNow += 50;
            mManager->Update();
        }
    }
    std::vector<int16_t> Captured() { return mDevice->TakeCaptured(); }

    filetest::TSandbox mSandbox;
    std::atomic<uint64_t> mNow{1000};
    platform::null::TNullSoundDevice* mDevice = nullptr;
    std::unique_ptr<TSoundManager> mManager;
};

} // namespace soundtest
