// The mixer of platform sound buffers: level, length, resampling, loop seams, sums and clipping, notifications,
// the headless device's clock, and SDL's "disk" output.
#include "platform/SoundMixer.h"
#include "platform/MixerBuffer.h"
#include "platform/null/NullSoundDevice.h"
#include "platform/sdl/SdlSoundDevice.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A sine of the frequency, frames long, interleaved for the channel count.
std::vector<int16_t> Sine(int frames, int channels, int rate, double hz, double amplitude) {
    // Samples are interleaved frame by frame, so the vector holds frames × channels values, and
    // sample c of frame i sits at i × channels + c.
    std::vector<int16_t> out(size_t(frames) * channels);
    // Every channel of a frame gets the same value, and frame 0 is always sin(0) = 0; at 44100 Hz
    // a 441 Hz tone repeats every 100 frames.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[size_t(i) * channels + c] =
                int16_t(std::lrint(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate)));
    return out;
}

std::unique_ptr<TSoundBuffer> Buffer(TSoundMixer& mixer, const std::vector<int16_t>& pcm, int channels, int rate) {
    TSoundBufferDesc desc;
    desc.channels = channels;
    desc.sampleRate = rate;
    // Each 16-bit sample takes two bytes, so 22050 stereo frames (44100 samples) give 88200 bytes.
    desc.bytes = uint32_t(pcm.size() * 2);
    auto buffer = mixer.CreateBuffer(desc);
    // The whole PCM block is written at offset 0 and fills the buffer exactly.
    buffer->Write(0, pcm.data(), desc.bytes);
    return buffer;
}

std::vector<int16_t> MixFrames(TSoundMixer& mixer, int frames) {
    // The mix is always stereo, two samples per frame, whatever the channel counts of the buffers
    // playing into it.
    std::vector<int16_t> out(size_t(frames) * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

// Root mean square of one channel over [from, to) frames.
double Rms(const std::vector<int16_t>& stereo, int channel, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
    // An empty range gives 0 instead of dividing by zero; a sine of amplitude A has an RMS of
    // A/√2, so 10000 gives about 7071.
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Frames from the first to the last non-zero frame, plus one.
size_t SoundingFrames(const std::vector<int16_t>& stereo, size_t* first = nullptr) {
    // begin starts past any frame index, so a silent mix leaves end at 0, below begin, and yields
    // 0; a frame counts when either channel is non-zero, and zeros inside the span do not shorten
    // it.
    size_t begin = stereo.size(), end = 0;
    for (size_t i = 0; i < stereo.size() / 2; ++i)
        if (stereo[2 * i] != 0 || stereo[2 * i + 1] != 0) {
            begin = std::min(begin, i);
            end = i + 1;
        }
    if (first)
        *first = begin;
    return end > begin ? end - begin : 0;
}

// The largest step between neighbouring frames of the left channel.
int LargestStep(const std::vector<int16_t>& stereo, size_t from, size_t to) {
    int largest = 0;
    // The int16 samples are promoted to int before subtracting, so even a step from -32768 to
    // 32767 cannot overflow.
    for (size_t i = from + 1; i < to; ++i)
        largest = std::max(largest, std::abs(stereo[2 * i] - stereo[2 * i - 2]));
    return largest;
}

} // namespace

TEST(SoundMixer, OneShotToneComesOutAtItsLevelAndLength) {
    struct Case {
        int channels, rate, volume;
        // The expected level factor for the volume, which counts hundredths of a decibel: -600 is
        // -6 dB, and 10^(-6/20) ≈ 0.501.
        double gain;
    };
    // Same rate stereo, half-rate mono (resampled), and 6 dB down.
    for (Case c : {Case{2, 44100, 0, 1.0}, Case{1, 22050, 0, 1.0}, Case{2, 44100, -600, 0.501}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.rate << " Hz " << c.volume);
        TSoundMixer mixer;
        // For the mono case 11025 frames at 22050 Hz must stretch to the same 22050 output frames
        // and come out on both channels.
        int frames = c.rate / 2; // Half a second
        auto buffer = Buffer(mixer, Sine(frames, c.channels, c.rate, 441.0, 10000.0), c.channels, c.rate);
        buffer->SetVolume(c.volume);
        buffer->Play(false);
        // A whole second of output outlasts the half-second tone, so the one-shot buffer must end
        // and stop on its own.
        auto out = MixFrames(mixer, 44100);
        EXPECT_FALSE(buffer->IsPlaying());
        // The tone's first frame is the silent sin(0), so the sounding span can be a frame short;
        // the tolerance of 2 also covers resampling at the edges.
        EXPECT_NEAR(double(SoundingFrames(out)), 22050.0, 2.0);
        double expected = 10000.0 / std::sqrt(2.0) * c.gain;
        // Measuring over 22000 frames keeps the window inside the tone even when its length is off
        // by a frame or two.
        EXPECT_NEAR(Rms(out, 0, 0, 22000), expected, expected * 0.01);
        EXPECT_NEAR(Rms(out, 1, 0, 22000), expected, expected * 0.01);
        // A one-shot buffer that ran out leaves its cursor at its end rather than wrapping to 0.
        EXPECT_EQ(buffer->GetPlayPosition(), buffer->Size());
    }
}

TEST(SoundMixer, SilentVolumeIsSilenceAndCursorStillMoves) {
    TSoundMixer mixer;
    auto buffer = Buffer(mixer, Sine(44100, 2, 44100, 441.0, 10000.0), 2, 44100);
    buffer->SetVolume(TSoundBuffer::kSilent);
    buffer->Play(true);
    auto out = MixFrames(mixer, 4410);
    EXPECT_EQ(SoundingFrames(out), 0u);
    // The cursor counts bytes: 4410 stereo 16-bit frames are 4410 × 4 = 17640 bytes, advanced
    // although nothing is heard.
    EXPECT_EQ(buffer->GetPlayPosition(), 4410u * 4);
}

TEST(SoundMixer, LoopHasNoClickAtTheSeam) {
    // Whole periods of the tone fill the buffer, so a seamless loop never steps further than the tone itself.
    for (int rate : {44100, 22050, 32000}) {
        SCOPED_TRACE(rate);
        TSoundMixer mixer;
        // At 22050 Hz a period is 44.1 frames and 2205 frames hold exactly 50; at 32000 Hz it is
        // 64 frames in 3200, so at each rate the loop seam falls where the tone starts again.
        int frames = rate / 10; // 0.1 s: 50 whole periods of 500 Hz
        auto buffer = Buffer(mixer, Sine(frames, 1, rate, 500.0, 12000.0), 1, rate);
        buffer->Play(true);
        auto out = MixFrames(mixer, 44100);
        EXPECT_TRUE(buffer->IsPlaying());
        // Only the very first output frame is sin(0) = 0, so 44099 of the 44100 frames sound.
        EXPECT_GE(SoundingFrames(out), 44099u); // The sine starts at 0
        // The tone's steepest step per output frame is amplitude × 2π × f / 44100: 12000 × 2π ×
        // 500 / 44100 ≈ 854.8, rounded up to 855, with 2 more allowed for rounding and resampling.
        int toneStep = int(std::ceil(12000.0 * 2 * std::numbers::pi * 500.0 / 44100.0));
        EXPECT_LE(LargestStep(out, 0, 44100), toneStep + 2);
        EXPECT_NEAR(Rms(out, 0, 0, 44100), 12000.0 / std::sqrt(2.0), 100.0);
    }
}

TEST(SoundMixer, SoundsAddAndTheSumIsClipped) {
    TSoundMixer mixer;
    // Each vector holds 2000 samples, which as stereo are 1000 frames of one constant level.
    std::vector<int16_t> a(2000, 1000), b(2000, 2000), loud(2000, 30000);
    auto first = Buffer(mixer, a, 2, 44100);
    auto second = Buffer(mixer, b, 2, 44100);
    first->Play(false);
    second->Play(false);
    auto out = MixFrames(mixer, 1000);
    // 1000 + 2000 = 3000 on the first sample and on out[1999], the right channel of the last
    // frame.
    EXPECT_EQ(out[0], 3000);
    EXPECT_EQ(out[1999], 3000);
    auto third = Buffer(mixer, loud, 2, 44100);
    auto fourth = Buffer(mixer, loud, 2, 44100);
    third->Play(false);
    fourth->Play(false);
    // The first two buffers have already played out in the 1000 mixed frames; destroying one
    // removes it from the mixer, while the finished first buffer still exists and is still
    // counted.
    second.reset(); // A buffer that goes leaves the mix
    out = MixFrames(mixer, 10);
    // 30000 + 30000 = 60000 exceeds the int16 range and is clipped to 32767.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(mixer.BufferCount(), 3u);
}

TEST(SoundMixer, NotificationsAtStartAndMiddleAndStopKeepsTheCursor) {
    TSoundMixer mixer;
    // 2000 stereo samples are 1000 frames or 4000 bytes, so the middle lies at frame 500.
    auto buffer = Buffer(mixer, std::vector<int16_t>(2000, 1), 2, 44100); // 1000 frames
    buffer->Play(true);
    // Starting a looped buffer raises the start flag at once; taking the flags clears them, which
    // is why the next take returns 0.
    EXPECT_EQ(buffer->TakeNotifications(), TSoundBuffer::kNotifyStart);
    MixFrames(mixer, 499);
    EXPECT_EQ(buffer->TakeNotifications(), 0);
    MixFrames(mixer, 2);
    // 499 + 2 = 501 frames crosses frame 500, the middle.
    EXPECT_EQ(buffer->TakeNotifications(), TSoundBuffer::kNotifyMiddle);
    MixFrames(mixer, 500);
    // 501 + 500 = 1001 frames wraps past the end, raising the start flag and leaving the cursor at
    // frame 1, byte 4.
    EXPECT_EQ(buffer->TakeNotifications(), TSoundBuffer::kNotifyStart);
    EXPECT_EQ(buffer->GetPlayPosition(), 4u);
    buffer->Stop();
    MixFrames(mixer, 300);
    EXPECT_EQ(buffer->GetPlayPosition(), 4u);
    buffer->Play(true);
    MixFrames(mixer, 10);
    // Playing again resumes from the kept cursor: byte 4 plus 10 frames × 4 bytes gives 44.
    EXPECT_EQ(buffer->GetPlayPosition(), 44u);
}

TEST(SoundMixer, RefusesFormatsItCannotPlay) {
    TSoundMixer mixer;
    // Each of these descriptions must be refused with a null buffer instead of a buffer that
    // cannot play.
    for (TSoundBufferDesc desc : {TSoundBufferDesc{3, 44100, 600}, TSoundBufferDesc{2, 0, 400},
                                  TSoundBufferDesc{2, 44100, 6}, TSoundBufferDesc{1, 44100, 0}})
        EXPECT_EQ(mixer.CreateBuffer(desc), nullptr);
}

TEST(NullSoundDevice, CursorsFollowTheClockAndHoldWhilePaused) {
    uint64_t now = 1000;
    // The device reads time only through this lambda, so the test moves the clock by changing now;
    // 100 units giving 4410 frames at 44100 Hz means the clock counts milliseconds.
    platform::null::TNullSoundDevice device([&] { return now; });
    ASSERT_TRUE(device.Open());
    auto buffer = device.CreateBuffer(TSoundBufferDesc{2, 44100, 44100 * 4});
    buffer->Play(true);
    now += 100;
    EXPECT_EQ(buffer->GetPlayPosition(), 4410u * 4);
    device.Pause(true);
    now += 500;
    // The 500 paused units add nothing to the cursor.
    EXPECT_EQ(buffer->GetPlayPosition(), 4410u * 4);
    device.Pause(false);
    now += 10;
    // Ten more unpaused units add 441 frames: 4410 + 441 = 4851, which is also the total the
    // device has mixed.
    EXPECT_EQ(buffer->GetPlayPosition(), 4851u * 4);
    EXPECT_EQ(device.FramesMixed(), 4851u);
}

TEST(SdlSoundDevice, DiskDriverWritesTheToneAtItsLevelAndLength) {
    testsupport::TTempFolder temp;
    const std::filesystem::path path = temp.File("disk.raw");
    // These variables are set before the device exists, so SDL opens its disk driver, writes the
    // output to the file and, with a delay of 0, does not pace the writes.
    testsupport::TScopedEnv driver("SDL_AUDIODRIVER", "disk");
    testsupport::TScopedEnv file("SDL_DISKAUDIOFILE", path.c_str());
    testsupport::TScopedEnv delay("SDL_DISKAUDIODELAY", "0");
    {
        platform::sdl::TSdlSoundDevice device;
        if (!device.Open())
            GTEST_SKIP() << "SDL has no disk audio driver here";
        // 11025 frames are a quarter second of stereo at 4 bytes a frame.
        auto buffer = device.CreateBuffer(TSoundBufferDesc{2, 44100, 11025 * 4});
        auto tone = Sine(11025, 2, 44100, 441.0, 8000.0);
        buffer->Write(0, tone.data(), uint32_t(tone.size() * 2));
        buffer->Play(false);
        // The output runs as fast as the disk takes it: wait for the tone to have played out.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !buffer->IsPlaying(); }))
            << "the tone never played out: the mixer stalled";
        std::error_code ec;
        // file_size with an error code returns the largest unsigned value on failure, which would
        // pass the size test, so ec is checked as well; 4 × 44100 bytes is a whole second of
        // stereo output, so the file reaches past the tone.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return std::filesystem::file_size(path, ec) >= 4 * 44100u && !ec; }))
            << "the disk driver stalled at " << std::filesystem::file_size(path, ec) << " bytes of " << 4 * 44100;
        // Closing inside the block ends the output before the file is read back.
        device.Close();
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<int16_t> out(std::filesystem::file_size(path) / 2);
    in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size() * 2));
    size_t first = 0;
    // The disk output may begin with silence, so the first sounding frame is kept as the start of
    // the RMS window.
    EXPECT_NEAR(double(SoundingFrames(out, &first)), 11025.0, 2.0);
    // 8000 / √2 ≈ 5657, measured over 11000 of the 11025 frames so the window stays inside the
    // tone.
    EXPECT_NEAR(Rms(out, 0, first, first + 11000), 8000.0 / std::sqrt(2.0), 60.0);
}
