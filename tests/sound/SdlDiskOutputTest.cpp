// The whole chain on SDL's "disk" audio driver: a shipped effect and a streamed music file come out of the
// real output exactly as decoded, at their level and length.
#include "files/File.h"
#include "platform/SoundDevice.h"
#include "sound/OggDecoder.h"
#include "sound/Sound.h"
#include "sound/SoundData.h"
#include "sound/SoundInstance.h"
#include "sound/SoundManager.h"
#include "support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

std::vector<int16_t> ReadSamples(const std::filesystem::path& path) {
    std::string bytes = filetest::ReadBytes(path);
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// The first frame at or after from that is not silent.
size_t Onset(const std::vector<int16_t>& stereo, size_t from) {
    for (size_t i = from; i < stereo.size() / 2; ++i)
        if (stereo[2 * i] != 0 || stereo[2 * i + 1] != 0)
            return i;
    return stereo.size() / 2;
}

// Frames of the expected interleaved PCM that the output holds unchanged from the frame on.
size_t MatchingFrames(const std::vector<int16_t>& out, size_t at, const std::vector<int16_t>& expected) {
    size_t n = 0;
    while (n < expected.size() / 2 && 2 * (at + n) + 1 < out.size() &&
           std::abs(out[2 * (at + n)] - expected[2 * n]) <= 1 &&
           std::abs(out[2 * (at + n) + 1] - expected[2 * n + 1]) <= 1)
        ++n;
    return n;
}

} // namespace

TEST(SdlDiskOutput, ShippedEffectAndStreamedMusicComeOutAsDecoded) {
    std::filesystem::current_path(SKERRY_SOURCE_DIR);
    auto capture = std::filesystem::temp_directory_path() / ("skerry_disk_chain_" + std::to_string(::getpid()));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    unsetenv("SDL_DISKAUDIODELAY"); // Real-time pace, as a sound card takes it

    // What the files decode to.
    auto effectData = std::make_shared<TSoundData>();
    ASSERT_TRUE(effectData->Load("::assets/audio/sfx/pop.ogg", false));
    ASSERT_EQ(effectData->Channels(), 2);
    std::vector<int16_t> effect(effectData->PcmBytes() / 2);
    std::memcpy(effect.data(), effectData->Pcm(), effectData->PcmBytes());
    TOggDecoder musicDecoder;
    ASSERT_TRUE(musicDecoder.OpenFile(OpenFile("::assets/audio/music/gamemusic.ogg", kFileReadBinary)));
    std::vector<int16_t> music(size_t(44100) * 2 * 2); // Its first 2 seconds
    ASSERT_EQ(musicDecoder.Read(music.data(), music.size() * 2), music.size() * 2);

    {
        TSoundManager manager;
        if (!manager.Init(CreateSoundDevice("sdl"))) {
            std::filesystem::remove(capture);
            GTEST_SKIP() << "SDL's disk audio driver is not available";
        }
        auto pop = TSoundManager::GetSound("::assets/audio/sfx/pop.ogg?group=1000");
        auto theme = TSoundManager::GetSound("::assets/audio/music/gamemusic.ogg?group=1001", true);
        ASSERT_TRUE(pop && theme);
        auto popPlay = pop->Play();
        ASSERT_TRUE(popPlay);
        while (!popPlay->IsFinished())
            std::this_thread::yield();
        auto themePlay = theme->Play(true);
        // The music has played 2.5 s once its decoding is 4.5 s in (a 2-second buffer ahead).
        while (themePlay->Tell() < 4.5)
            std::this_thread::yield();
        themePlay->Stop();
    }
    auto out = ReadSamples(capture);
    std::filesystem::remove(capture);

    size_t popAt = Onset(out, 0);
    EXPECT_GE(MatchingFrames(out, popAt, effect), effect.size() / 2) << "the effect differs from its decoding";
    size_t musicAt = Onset(out, popAt + effect.size() / 2);
    // The music may start on a silent frame of its own; find where its first sound lands.
    size_t lead = Onset(music, 0);
    ASSERT_GE(musicAt, lead);
    EXPECT_GE(MatchingFrames(out, musicAt - lead, music), music.size() / 2)
        << "the streamed music differs from its decoding";
}
