// The sound manager on the headless device: loading and caching, one-time and looped play, refills of long
// sounds, volumes, enabling and disabling, the activity pause, failures and shutdown.
#include "SoundTestSupport.h"

#include "OggWriter.h"
#include "Synth.h"
#include "files/AssetManager.h"
#include "files/AssetMap.h"
#include "sound/Sound.h"
#include "sound/SoundData.h"
#include "sound/SoundInstance.h"

using namespace soundtest;

namespace {

// A device that never opens, as on a machine without a sound card.
class TNoDevice : public TSoundDevice {
public:
    const char* Name() const override { return "none"; }
    // Open returning false is what makes Init report failure in the test without a device.
    bool Open() override { return false; }
    void Close() override {}
    std::unique_ptr<TSoundBuffer> CreateBuffer(const TSoundBufferDesc&) override { return nullptr; }
    void Pause(bool) override {}
};

// Counts every occurrence of what in text; the search resumes one character after each match, so
// overlapping matches count: "aaa" holds "aa" twice.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

class SoundManager : public TSoundFixture {};

// The same file is requested twice, once with a group option and once falling back to the default
// group given as the third argument; the two requests must give separate sounds.
TEST_F(SoundManager, GroupOptionAndDefaultGroupGiveTwoCacheEntries) {
    std::string name = Fixture("tone440_1500ms.ogg");
    auto music = TSoundManager::GetSound(name + "?group=1001", false, TSoundManager::kGroupEffects);
    auto effect = TSoundManager::GetSound(name, false, TSoundManager::kGroupEffects);
    ASSERT_TRUE(music && effect);
    EXPECT_NE(music, effect);
    EXPECT_EQ(music->Group(), 1001);
    EXPECT_EQ(effect->Group(), 1000);
    // The group option is not part of the file name the sound reports.
    EXPECT_EQ(music->FileName(), name);
    EXPECT_EQ(TSoundManager::GetSound(name + "?group=1001"), music);
    // The cache key is the plain name followed by ";0;" and the group, so the two groups land in
    // separate entries.
    EXPECT_EQ(GetAssetManager().Find(name + ";0;1001"), music);
    EXPECT_EQ(GetAssetManager().Find(name + ";0;1000"), effect);
    EXPECT_STREQ(music->ClassName(), "TSound");
    EXPECT_TRUE(AssetCast<TSound>(std::shared_ptr<TAsset>(music)) != nullptr);
}

// Each damaged sound file logs one line that names it; a file cut short still plays as far as it goes.
TEST_F(SoundManager, LoadFailuresLogOneLineNamingTheFile) {
    const std::string tone = filetest::ReadBytes(std::string(SKERRY_TEST_FIXTURES) + "/sound/tone440_1500ms.ogg");
    // The cases are a missing file, bytes that are not an Ogg stream, a .wav name holding only
    // "RIFF", a file without its last 100 bytes and the intact file; only the last two load, the
    // cut one with a warning, and the .wav logs nothing.
    mSandbox.Write("assets/broken.ogg", "this is not an Ogg stream at all");
    mSandbox.Write("assets/tone.wav", "RIFF");
    mSandbox.Write("assets/half.ogg", tone.substr(0, tone.size() - 100)); // The last page cut
    mSandbox.Write("assets/whole.ogg", tone);
    struct Case {
        std::string name, logged;
        bool loads;
    } cases[] = {{"::assets/missing.ogg", "OGG file not found: ::assets/missing.ogg", false},
                 {"::assets/broken.ogg", "OGG file could not be opened: ::assets/broken.ogg", false},
                 {"::assets/tone.wav", "", false},
                 {"::assets/half.ogg", "OGG file ::assets/half.ogg is cut short or damaged at its end", true},
                 {"::assets/whole.ogg", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string before = mSandbox.LogText();
        EXPECT_EQ(TSoundManager::GetSound(c.name) != nullptr, c.loads);
        // Only the text this one GetSound added is checked, and it must be a single line holding
        // the expected message once.
        std::string added = mSandbox.LogText().substr(before.size());
        if (c.logged.empty()) {
            EXPECT_EQ(added, "");
        } else {
            EXPECT_EQ(Count(added, "\n"), 1u) << added;
            EXPECT_EQ(Count(added, c.logged), 1u) << added;
        }
    }
    // Streamed, a cut file is told the same way.
    std::string before = mSandbox.LogText();
    // A streamed request for the same cut file must also load and warn exactly once.
    EXPECT_TRUE(TSoundManager::GetSound("::assets/half.ogg", true));
    EXPECT_EQ(Count(mSandbox.LogText().substr(before.size()), "::assets/half.ogg is cut short"), 1u);
}

// Two names that share their first 1 199 characters are two sounds.
TEST_F(SoundManager, LongNamesThatShareTheirStartAreTwoSounds) {
    const std::string tone = filetest::ReadBytes(std::string(SKERRY_TEST_FIXTURES) + "/sound/tone440_1500ms.ogg");
    // Six 200-character folders with their separators make a prefix longer than 1199 characters,
    // so a.ogg and b.ogg differ only after that point.
    const std::string folder = "assets/" + std::string(200, 'd') + "/" + std::string(200, 'd') + "/" +
                               std::string(200, 'd') + "/" + std::string(200, 'd') + "/" + std::string(200, 'd') + "/" +
                               std::string(200, 'd') + "/";
    ASSERT_GT(folder.size(), 1199u);
    mSandbox.Write(folder + "a.ogg", tone);
    mSandbox.Write(folder + "b.ogg", tone.substr(0, tone.size() - 100));
    auto a = TSoundManager::GetSound("::" + folder + "a.ogg");
    auto b = TSoundManager::GetSound("::" + folder + "b.ogg");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // b keeps its full name; without its last 100 bytes it also differs in content from a.
    EXPECT_EQ(b->FileName(), "::" + folder + "b.ogg");
}

TEST_F(SoundManager, ShortSoundIsDecodedWholeAndPlaysOnceAtItsLevel) {
    auto sound = TSoundManager::GetSound(Fixture("tone440_1500ms.ogg"));
    ASSERT_TRUE(sound);
    const TSoundData& data = *sound->Data();
    EXPECT_TRUE(data.IsDecodedWhole());
    EXPECT_EQ(data.Channels(), 2);
    EXPECT_EQ(data.Rate(), 44100);
    // 1.5 s at 44100 Hz is 66150 frames; two 16-bit channels make 4 bytes a frame, 264600 bytes in
    // all.
    EXPECT_EQ(data.PcmBytes(), 66150u * 4);
    Captured();
    auto play = sound->Play(false);
    ASSERT_TRUE(play);
    EXPECT_TRUE(sound->IsPlaying());
    int elapsed = 0;
    // The clock moves in 50 ms steps with a 3 s cap, so the play must finish between 1500 and 1600
    // ms of test time.
    while (!play->IsFinished() && elapsed < 3000) {
        Advance(50);
        elapsed += 50;
    }
    EXPECT_TRUE(play->IsFinished());
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_GE(elapsed, 1500);
    EXPECT_LE(elapsed, 1600);
    auto out = Captured();
    size_t first = 0;
    EXPECT_NEAR(double(SoundingFrames(out, &first)), 66150.0, 30.0);
    // first receives the first sounding frame; the level is measured from 100 frames after it to
    // frame 66000, away from both edges of the tone.
    EXPECT_NEAR(Rms(out, first + 100, first + 66000), kToneRms, kToneRms * 0.03);
    mManager->Housekeep();
    mManager->Housekeep();
    // Once the play has finished and two housekeeping passes have run, the manager holds no
    // streams.
    EXPECT_EQ(mManager->StreamCount(), 0u);
}

TEST_F(SoundManager, LoopedEffectRepeatsWithoutAGap) {
    auto sound = TSoundManager::GetSound(Fixture("tone440_1500ms.ogg"));
    ASSERT_TRUE(sound);
    auto play = sound->Play(true);
    ASSERT_TRUE(play);
    Advance(5000);
    EXPECT_FALSE(play->IsFinished());
    auto out = Captured();
    // Five seconds at 44100 Hz is 220500 frames, and at most 10 of them may be missing.
    ASSERT_GE(out.size() / 2, 5u * 44100 - 10);
    // Every 50 ms window holds the tone at full level, and no step is sharper than the tone's own.
    for (size_t at = 0; at + 2205 <= 5u * 44100; at += 2205)
        ASSERT_NEAR(Rms(out, at, at + 2205), kToneRms, kToneRms * 0.05) << "window at frame " << at;
    // A sine of peak A = RMS × √2 moves at most about A × 2π × f / rate between samples; the +1
    // covers rounding, and even with a 25% margin a jump at the loop seam would exceed the bound.
    int toneStep = int(kToneRms * std::sqrt(2.0) * 2 * 3.14159 * 440 / 44100 + 1);
    EXPECT_LE(LargestStep(out, 1, 5u * 44100), toneStep * 5 / 4);
    play->Stop();
    EXPECT_TRUE(play->IsFinished());
}

TEST_F(SoundManager, ResampledMonoSoundKeepsItsLength) {
    auto sound = TSoundManager::GetSound(Fixture("beep1k_mono22k.ogg"));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->Data()->Rate(), 22050);
    EXPECT_EQ(sound->Data()->Channels(), 1);
    Captured();
    auto play = sound->Play();
    Advance(1000);
    EXPECT_TRUE(play->IsFinished());
    auto out = Captured();
    // The sound is held at 22050 Hz in one channel, and the count of sounding output frames must
    // stay within 40 of 22050.
    EXPECT_NEAR(double(SoundingFrames(out)), 22050.0, 40.0);
}

TEST_F(SoundManager, GroupAndGlobalVolumesMultiply) {
    auto sound = TSoundManager::GetSound(Fixture("tone440_1500ms.ogg") + "?group=1001");
    ASSERT_TRUE(sound);
    EXPECT_FLOAT_EQ(mManager->GetVolume(1001), 1.0f);
    mManager->SetGroupVolume(1001, 0.5f);
    mManager->SetVolume(0.5f);
    // Group and global volumes multiply: 0.5 × 0.5 = 0.25 for group 1001, while group 1000 keeps
    // its own 1.0 and comes to 0.5.
    EXPECT_FLOAT_EQ(mManager->GetVolume(1001), 0.25f);
    EXPECT_FLOAT_EQ(mManager->GetVolume(1000), 0.5f);
    EXPECT_EQ(TSoundManager::Attenuation(mManager->GetVolume(1001)), -3750);
    struct Case {
        float v;
        int hundredths;
    } curve[] = {{1.0f, 0}, {0.5f, -2500}, {0.0f, -10000}, {0.01f, -4950}, {-1.0f, -10000}, {2.0f, 0}};
    for (Case c : curve)
        EXPECT_EQ(TSoundManager::Attenuation(c.v), c.hundredths) << c.v;

    Captured();
    auto play = sound->Play(true);
    Advance(500);
    auto out = Captured();
    // -3750 hundredths is -37.5 dB, an amplitude factor of 10^(-37.5/20), about 0.0133 of the
    // tone's level.
    double expected = kToneRms * std::pow(10.0, -37.5 / 20.0);
    EXPECT_NEAR(Rms(out, 100, 22000), expected, expected * 0.05);
    // Changing a volume reaches a sound that is already playing.
    mManager->SetVolume(1.0f);
    mManager->SetGroupVolume(1001, 1.0f);
    Advance(500);
    out = Captured();
    EXPECT_NEAR(Rms(out, 100, 22000), kToneRms, kToneRms * 0.05);
}

TEST_F(SoundManager, DisablingHoldsPlayingSoundsAndEnablingResumesThem) {
    auto sound = TSoundManager::GetSound(Fixture("tone440_1500ms.ogg"));
    ASSERT_TRUE(sound);
    auto first = sound->Play(true);
    // Both looped plays start in the same update, so they run in step.
    auto second = sound->Play(true);
    Advance(300);
    mManager->SetEnabled(false);
    // The capture is emptied so that only the output made while disabled is checked.
    Captured();
    Advance(1000);
    EXPECT_EQ(SoundingFrames(Captured()), 0u);
    EXPECT_FALSE(first->IsFinished());
    mManager->SetEnabled(true);
    Advance(500);
    auto out = Captured();
    // Both were held at the same point, so they sound together again: twice the level.
    EXPECT_NEAR(Rms(out, 100, 22000), 2 * kToneRms, 2 * kToneRms * 0.05);
}

TEST_F(SoundManager, SoundStartedWhileDisabledStartsOnEnable) {
    auto sound = TSoundManager::GetSound(Fixture("tone440_1500ms.ogg"));
    ASSERT_TRUE(sound);
    mManager->SetEnabled(false);
    // A play asked for while disabled still returns a handle; it waits instead of running silently
    // on, so 2 s later it has not finished.
    auto play = sound->Play(false);
    ASSERT_TRUE(play);
    Advance(2000);
    EXPECT_FALSE(play->IsFinished());
    EXPECT_EQ(SoundingFrames(Captured()), 0u);
    mManager->SetEnabled(true);
    int elapsed = 0;
    while (!play->IsFinished() && elapsed < 3000) {
        Advance(50);
        elapsed += 50;
    }
    EXPECT_TRUE(play->IsFinished());
    // After enabling it sounds in full, all 66150 frames.
    EXPECT_NEAR(double(SoundingFrames(Captured())), 66150.0, 30.0);
}

TEST_F(SoundManager, ActivityPauseHoldsTheOutput) {
    auto sound = TSoundManager::GetSound(Fixture("tone440_1500ms.ogg"));
    auto play = sound->Play(false);
    Advance(500);
    mManager->Pause(true);
    EXPECT_TRUE(mManager->IsPaused());
    Advance(5000);
    EXPECT_FALSE(play->IsFinished());
    mManager->Pause(false);
    // 500 ms played before the pause plus 1200 ms after exceed the tone's 1500 ms, so the play
    // ends only if the paused 5 s did not count.
    Advance(1200);
    EXPECT_TRUE(play->IsFinished());
    EXPECT_NEAR(double(SoundingFrames(Captured())), 66150.0, 30.0);
}

TEST_F(SoundManager, ThreeMinuteMusicIsDecodedWhilePlayingNeverWhole) {
    // A 3-minute tune made here: a different note every second, so the output shows where it is.
    TSynthResult made;
    std::string error;
    // Four notes one second apart repeated 45 times fill the 180 seconds; each lasts 0.95 s,
    // leaving a short gap before the next.
    ASSERT_TRUE(Synthesise("rate 8000; length 180; seq wave=sine notes=C4,E4,G4,C5 step=1 dur=0.95 release=0.05 "
                           "attack=0.01 repeat=45",
                           made, error))
        << error;
    std::string path = (mSandbox.Root() / "assets/long.ogg").string();
    ASSERT_TRUE(WriteOggVorbis(path, made.pcm, made.channels, made.rate, 0.0f, error)) << error;
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "streamed" : "from memory");
        auto sound = TSoundManager::GetSound("::assets/long.ogg?group=1001", stream);
        ASSERT_TRUE(sound);
        // Even without streaming, a file this long is not decoded ahead: no PCM is held and only
        // its 180 s length is known.
        EXPECT_FALSE(sound->Data()->IsDecodedWhole());
        EXPECT_EQ(sound->Data()->PcmBytes(), 0u);
        EXPECT_NEAR(sound->Data()->Duration(), 180.0, 0.01);
        Captured();
        auto play = sound->Play(false);
        Advance(6000);
        EXPECT_FALSE(play->IsFinished());
        EXPECT_NEAR(play->Tell(), 8.0, 1.1); // Decoding runs up to a buffer ahead of the output
        // Frames 2000 to 38000 of each second, about 45 to 862 ms, lie inside that second's 0.95 s
        // note.
        auto out = Captured();
        // Notes sound through every refill: each 0.9 s of every second carries the tune.
        for (size_t second = 0; second < 6; ++second)
            EXPECT_GT(Rms(out, second * 44100 + 2000, second * 44100 + 38000), kToneRms * 0.5) << second;
        play->Stop();
    }
}

TEST_F(SoundManager, AssetMapLoadsAndFindsSounds) {
    std::string name = Fixture("tone440_1500ms.ogg");
    TAssetMap map;
    // AddAsset loads the sound under its name with the group option; a name never added logs one
    // line and gives null until load on demand lets GetSound load it itself.
    EXPECT_TRUE(map.AddAsset(name + "?group=1000"));
    auto sound = map.GetSound(name + "?group=1000");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->Group(), 1000);
    std::string before = mSandbox.LogText();
    EXPECT_EQ(map.GetSound("::assets/nothing.ogg"), nullptr);
    EXPECT_EQ(Count(mSandbox.LogText().substr(before.size()), "Sound asset not found: ::assets/nothing.ogg"), 1u);
    map.SetLoadOnDemand(true);
    EXPECT_TRUE(map.GetSound(name));
}

TEST_F(SoundManager, DroppedHandleLetsAOneTimeSoundFinishButStopsALoop) {
    auto sound = TSoundManager::GetSound(Fixture("tone440_1500ms.ogg"));
    Captured();
    // The handles Play returns are dropped at once.
    sound->Play(false);
    sound->Play(true);
    Advance(500);
    // Only the one-time play sounds: the tone once, not twice.
    EXPECT_NEAR(Rms(Captured(), 100, 22000), kToneRms, kToneRms * 0.05);
    EXPECT_TRUE(sound->IsPlaying());
    mManager->Housekeep();
    mManager->Housekeep();
    // After housekeeping one stream is left, the one-time play still running; the dropped loop is
    // gone.
    EXPECT_EQ(mManager->StreamCount(), 1u);
    // Stop on the sound ends the plays still running, so IsPlaying turns false.
    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(SoundManager, HandlesOutliveTheManager) {
    auto sound = TSoundManager::GetSound(Fixture("tone440_1500ms.ogg"));
    auto play = sound->Play(true);
    Advance(100);
    // Destroying the manager finishes the play it ran; the test then only requires that the
    // handle's later calls and its release return.
    mManager.reset();
    EXPECT_TRUE(play->IsFinished());
    play->Pause(true);
    play->SetVolume(0.3f);
    play.reset();
}

TEST(SoundManagerWithoutDevice, PlaysNothingAndSaysSoOnce) {
    filetest::TSandbox sandbox;
    sandbox.Write("assets/tone.ogg",
                  filetest::ReadBytes(std::string(SKERRY_TEST_FIXTURES) + "/sound/tone440_1500ms.ogg"));
    TSoundManager manager;
    // Init fails with a device that will not open, yet GetSound still loads the file.
    EXPECT_FALSE(manager.Init(std::make_unique<TNoDevice>()));
    EXPECT_FALSE(manager.IsRunning());
    auto sound = TSoundManager::GetSound("::assets/tone.ogg");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->Play(), nullptr);
    EXPECT_EQ(sound->Play(true), nullptr);
    manager.Update();
    // Two refused plays and an update log the "No Sound Manager" line only once.
    EXPECT_EQ(Count(sandbox.LogText(), "No Sound Manager"), 1u);
    TSound empty;
    // A sound made without loading refuses to play and logs that once.
    EXPECT_EQ(empty.Play(), nullptr);
    EXPECT_EQ(Count(sandbox.LogText(), "Play of uninitialized sound"), 1u);
}
