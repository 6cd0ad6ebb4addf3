// The statistics page on the headless platform: the level result in its texts, the count of time into cash
// on 40 ms ticks, the skip click, the sounds, the final animation and the close that stores the money.
#include "game/shell/StatisticsPage.h"
#include "game/puzzle/LevelResult.h"
#include "game/shell/Animation.h"
#include "sound/Sound.h"
#include "sound/SoundInstance.h"
#include "sprites/AnimatedSprite.h"
#include "support/ShellFixture.h"
#include "tasks/Task.h"

namespace {

// The page's texts and the shipped medal as its final animation; closing is counted instead of done.
constexpr char kPage[] = R"(
    gClosed = 0
    function CloseWindow() gClosed = gClosed + 1 end
    MakeDialog { StatisticsPage { name = 'page', x = 0, y = 0, w = 800, h = 600,
        Text { name = 'time', label = '#', x = 0, y = 0, w = 100, h = 20 },
        Text { name = 'levelscores', label = '#', x = 0, y = 20, w = 100, h = 20 },
        Text { name = 'totalscores', label = '#', x = 0, y = 40, w = 100, h = 20 },
        Text { name = 'levelcash', label = '#', x = 0, y = 60, w = 100, h = 20 },
        Text { name = 'totalcash', label = '#', x = 0, y = 80, w = 100, h = 20 },
        Anim { name = 'finalanim', source = 'anim/medal', x = 300, y = 300 } } })";

class TStatisticsPageTest : public TShellFixture {
public:
    void SetUp() override {
        TShellFixture::SetUp();
        script->RegisterWindowType("StatisticsPage", &TStatisticsPage::Create);
        script->RegisterWindowType("Anim", &SAnimation::Create);
    }
    void Open(int timeLeft, int levelCash = 20, int totalCash = 100, const char* dialog = kPage) {
        GetLevelResult() = LevelResult{timeLeft, 150, 1200, levelCash, totalCash};
        ASSERT_TRUE(Run(dialog));
        ASSERT_NE(Page(), nullptr);
        if (dialog == kPage)
            ASSERT_TRUE(FindAs<SAnimation>("finalanim") && FindAs<SAnimation>("finalanim")->GetSprite());
    }
    TStatisticsPage* Page() { return FindAs<TStatisticsPage>("page"); }
    TAnimatedSprite& Medal() { return *FindAs<SAnimation>("finalanim")->GetSprite(); }
    std::shared_ptr<TSound> Sound(const char* name) {
        return TSoundManager::GetSound(name, false, TGameApp::kEffectsGroup);
    }
    bool EndSoundPlayed() { return Sound(TStatisticsPage::kEndSound)->IsPlaying(); }
    // Ticks until the time is used up; answers the ticks taken.
    int TickUntilNoTimeLeft() {
        int ticks = 0;
        while (GetLevelResult().timeLeft > 0 && ticks < 100000) {
            Page()->OnAnimate();
            ++ticks;
        }
        return ticks;
    }
    int Closed() { return std::stoi(Global("gClosed")); }
};

} // namespace

TEST_F(TStatisticsPageTest, TheTimeTextHasMinutesAndUnpaddedSeconds) {
    const std::pair<int, const char*> cases[] = {
        {65000, "1:5"}, {125000, "2:5"}, {0, "0:0"}, {59999, "0:59"}, {600000, "10:0"}, {1999, "0:1"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(TStatisticsPage::TimeText(ms), text) << ms;
}

TEST_F(TStatisticsPageTest, OpeningShowsTheResultAndNothingMovesBeforeTheCue) {
    Open(65000, 25, 300);
    EXPECT_EQ(Text("time"), "1:5");
    EXPECT_EQ(Text("levelscores"), "150");
    EXPECT_EQ(Text("totalscores"), "1200");
    EXPECT_EQ(Text("levelcash"), "25");
    EXPECT_EQ(Text("totalcash"), "300");
    EXPECT_FALSE(Medal().IsPlaying(-1));
    // A click before the count starts changes nothing.
    Click(TPoint{400, 300});
    EXPECT_EQ(GetLevelResult().timeLeft, 65000);
    EXPECT_EQ(GetLevelResult().totalCash, 300);
    EXPECT_FALSE(Page()->IsCounting());
}

TEST_F(TStatisticsPageTest, EachTickTurnsTwoSecondsIntoThreeCash) {
    struct TCase {
        int timeLeft;
        std::vector<int> timeAfterTicks; // Until it is used up
    };
    const TCase cases[] = {
        {5000, {3000, 1000, 0}},
        {4000, {2000, 0}}, // Reaching exactly 0 ends the count as well
        {1, {0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.timeLeft);
        Open(c.timeLeft, 20, 100);
        ASSERT_TRUE(Run("StartExitAnimation()"));
        ASSERT_NE(Page()->GetCountPlay(), nullptr);
        EXPECT_FALSE(Page()->GetCountPlay()->IsPaused()); // The counting sound loops meanwhile
        for (size_t i = 0; i < c.timeAfterTicks.size(); ++i) {
            const bool last = i + 1 == c.timeAfterTicks.size();
            EXPECT_FALSE(EndSoundPlayed());
            EXPECT_FALSE(Medal().IsPlaying(-1));
            EXPECT_TRUE(Page()->OnAnimate());
            const int cash = 3 * static_cast<int>(i + 1);
            EXPECT_EQ(GetLevelResult().timeLeft, c.timeAfterTicks[i]);
            EXPECT_EQ(Text("time"), TStatisticsPage::TimeText(c.timeAfterTicks[i]));
            EXPECT_EQ(Text("levelcash"), std::to_string(20 + cash));
            EXPECT_EQ(Text("totalcash"), std::to_string(100 + cash));
            EXPECT_EQ(Page()->GetCountPlay()->IsPaused(), last);
        }
        EXPECT_TRUE(EndSoundPlayed());
        EXPECT_TRUE(Medal().IsPlaying(-1));
        EXPECT_EQ(Closed(), 0); // Not while the medal plays
        Run("ClearModalChildren()");
        Sound(TStatisticsPage::kEndSound)->Stop();
    }
}

TEST_F(TStatisticsPageTest, WaitingAndSkippingPayTheSame) {
    for (int timeLeft : {1, 1999, 2000, 2001, 4500, 65000, 180000}) {
        SCOPED_TRACE(timeLeft);
        const int expected = 3 * ((timeLeft + 1999) / 2000);
        Open(timeLeft, 0, 500);
        Run("StartExitAnimation()");
        TickUntilNoTimeLeft();
        EXPECT_EQ(GetLevelResult().levelCash, expected);
        EXPECT_EQ(GetLevelResult().totalCash, 500 + expected);
        Run("ClearModalChildren()");

        // A click at the start, or after one tick, pays the rest at once and shows "0:0".
        for (int ticksFirst : {0, 1}) {
            Open(timeLeft, 0, 500);
            Run("StartExitAnimation()");
            for (int i = 0; i < ticksFirst; ++i)
                Page()->OnAnimate();
            Click(TPoint{400, 300});
            EXPECT_EQ(GetLevelResult().timeLeft, 0);
            EXPECT_EQ(GetLevelResult().levelCash, expected);
            EXPECT_EQ(GetLevelResult().totalCash, 500 + expected);
            EXPECT_EQ(Text("time"), "0:0");
            EXPECT_EQ(Text("totalcash"), std::to_string(500 + expected));
            // A click after the count has ended ends the medal instead.
            EXPECT_EQ(Medal().IsPlaying(-1), timeLeft > 2000 * ticksFirst);
            EXPECT_TRUE(Page()->GetCountPlay()->IsPaused());
            Run("ClearModalChildren()");
        }
    }
}

TEST_F(TStatisticsPageTest, TheEndSoundPlaysOnceHoweverTheCountEnds) {
    Open(4500);
    Run("StartExitAnimation()");
    Page()->OnAnimate();
    Click(TPoint{400, 300}); // Skips the rest
    Page()->OnAnimate();     // Nothing left to count
    Click(TPoint{400, 300}); // Ends the medal
    // One looping count and one end sound were ever started.
    EXPECT_EQ(sound->StreamCount(), 2u);
    EXPECT_EQ(GetLevelResult().totalCash, 109);
}

TEST_F(TStatisticsPageTest, AfterTheMedalThePageStoresTheCashAndCloses) {
    app->SetMoney(100);
    Open(6000, 20, 100);
    Run("StartExitAnimation()");
    TickUntilNoTimeLeft();
    ASSERT_TRUE(Medal().IsPlaying(-1));
    EXPECT_TRUE(Page()->OnAnimate());
    EXPECT_EQ(app->GetMoney(), 100); // Nothing is stored while the medal plays
    // The medal runs in its layer's task list; once it has played the next tick closes.
    for (int i = 0; i < 100 && Medal().IsPlaying(-1); ++i) {
        platform.Advance(50);
        Top()->GetTaskList().Run(TTask::kIdlePass);
    }
    ASSERT_FALSE(Medal().IsPlaying(-1));
    EXPECT_FALSE(Page()->OnAnimate());
    EXPECT_EQ(app->GetMoney(), 109);
    EXPECT_EQ(Closed(), 1);
}

TEST_F(TStatisticsPageTest, WithNoTimeLeftTheMedalPlaysAtOnceAndAClickEndsIt) {
    app->SetMoney(100);
    Open(0, 20, 120);
    Run("StartExitAnimation()");
    EXPECT_EQ(Page()->GetCountPlay(), nullptr); // No counting sound
    EXPECT_TRUE(Medal().IsPlaying(-1));
    EXPECT_TRUE(Page()->OnAnimate());
    EXPECT_EQ(Closed(), 0);
    Click(TPoint{400, 300});
    EXPECT_FALSE(Medal().IsPlaying(-1));
    EXPECT_FALSE(Page()->OnAnimate());
    EXPECT_EQ(app->GetMoney(), 120);
    EXPECT_EQ(Closed(), 1);
}

TEST_F(TStatisticsPageTest, APageWithoutFinalAnimationCountsButStaysOpen) {
    app->SetMoney(100);
    Open(3000, 0, 100, R"(
        gClosed = 0
        function CloseWindow() gClosed = gClosed + 1 end
        MakeDialog { StatisticsPage { name = 'page', x = 0, y = 0, w = 800, h = 600,
            Bitmap { name = 'time', x = 0, y = 0 } } })");
    Run("StartExitAnimation()");
    EXPECT_EQ(TickUntilNoTimeLeft(), 2);
    EXPECT_TRUE(Page()->OnAnimate());
    EXPECT_EQ(GetLevelResult().totalCash, 106);
    EXPECT_EQ(Closed(), 0);
    EXPECT_EQ(app->GetMoney(), 100);
}
