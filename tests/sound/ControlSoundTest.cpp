// A control's click and rollover sounds are heard through the sound manager; a sound that cannot be loaded,
// or a control made before the manager, leaves the control quiet and working.
#include "SoundTestSupport.h"

#include "controls/ControlSound.h"
#include "sound/Sound.h"

using namespace soundtest;

class ControlSound : public TSoundFixture {};

TEST_F(ControlSound, PlayIsHeardInTheEffectsGroup) {
    TControlSound click;
    click.Load(Fixture("beep1k_mono22k.ogg"));
    ASSERT_TRUE(click.GetSound());
    EXPECT_EQ(click.GetSound()->Group(), TSoundManager::kGroupEffects);
    Captured();
    click.Play();
    Advance(300);
    EXPECT_GT(SoundingFrames(Captured()), 1000u);
    EXPECT_EQ(click.PlayCount(), 1);

    // Muting the effects group silences the control's sound, not its counting.
    mManager->SetGroupVolume(TSoundManager::kGroupEffects, 0.0f);
    click.Play();
    Advance(300);
    EXPECT_EQ(SoundingFrames(Captured()), 0u);
    EXPECT_EQ(click.PlayCount(), 2);
}

TEST_F(ControlSound, MissingOrUnloadableSoundsLeaveTheControlQuiet) {
    for (const std::string name : {"::assets/missing.ogg", "::assets/readme.txt", ""}) {
        SCOPED_TRACE(name);
        TControlSound sound;
        sound.Load(name);
        EXPECT_FALSE(sound.GetSound());
        Captured();
        sound.Play();
        sound.Play();
        Advance(100);
        EXPECT_EQ(SoundingFrames(Captured()), 0u);
        EXPECT_EQ(sound.PlayCount(), name.empty() ? 0 : 2);
    }
}

TEST(ControlSoundBeforeManager, LoadsWhenFirstPlayedOnceAManagerRuns) {
    filetest::TSandbox sandbox;
    sandbox.Write("assets/beep.ogg",
                  filetest::ReadBytes(std::string(SKERRY_TEST_FIXTURES) + "/sound/beep1k_mono22k.ogg"));
    TControlSound click;
    click.Load("::assets/beep.ogg");
    EXPECT_FALSE(click.GetSound());
    click.Play();
    EXPECT_EQ(click.PlayCount(), 1);

    std::atomic<uint64_t> now{1000};
    auto device = std::make_unique<platform::null::TNullSoundDevice>([&now] { return now.load(); });
    auto* output = device.get();
    TSoundManager manager;
    ASSERT_TRUE(manager.Init(std::move(device)));
    output->SetCapture(true);
    click.Play();
    ASSERT_TRUE(click.GetSound());
    for (int t = 0; t < 300; t += 50) {
        now += 50;
        manager.Update();
    }
    EXPECT_GT(SoundingFrames(output->TakeCaptured()), 1000u);
}
