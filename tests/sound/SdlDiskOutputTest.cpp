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
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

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
    testsupport::TTempFolder temp;
    const std::filesystem::path capture = temp.File("disk.raw");
    testsupport::TScopedEnv driver("SDL_AUDIODRIVER", "disk");
    testsupport::TScopedEnv file("SDL_DISKAUDIOFILE", capture.c_str());
    testsupport::TScopedEnv delay("SDL_DISKAUDIODELAY", nullptr); // Real-time pace, as a sound card takes it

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
        if (!manager.Init(CreateSoundDevice("sdl")))
            GTEST_SKIP() << "SDL's disk audio driver is not available";
        auto pop = TSoundManager::GetSound("::assets/audio/sfx/pop.ogg?group=1000");
        auto theme = TSoundManager::GetSound("::assets/audio/music/gamemusic.ogg?group=1001", true);
        ASSERT_TRUE(pop && theme);
        auto popPlay = pop->Play();
        ASSERT_TRUE(popPlay);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return popPlay->IsFinished(); }))
            << "the effect never finished: the sound device stalled";
        auto themePlay = theme->Play(true);
        ASSERT_TRUE(themePlay);
        // The music has played 2.5 s once its decoding is 4.5 s in (a 2-second buffer ahead).
        ASSERT_TRUE(testsupport::WaitUntil([&] { return themePlay->Tell() >= 4.5; }))
            << "the music stream stalled at " << themePlay->Tell() << " s of 4.5";
        themePlay->Stop();
    }
    auto out = ReadSamples(capture);

    size_t popAt = Onset(out, 0);
    EXPECT_GE(MatchingFrames(out, popAt, effect), effect.size() / 2) << "the effect differs from its decoding";
    size_t musicAt = Onset(out, popAt + effect.size() / 2);
    // The music may start on a silent frame of its own; find where its first sound lands.
    size_t lead = Onset(music, 0);
    ASSERT_GE(musicAt, lead);
    EXPECT_GE(MatchingFrames(out, musicAt - lead, music), music.size() / 2)
        << "the streamed music differs from its decoding";
}
