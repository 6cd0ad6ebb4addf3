// The effects of play on a fixture level with the shipped particles and animations: stars spinning out of
// each popped ball from the pool of 20 systems, the floating scores rising while they play, the combo burst,
// the turning ring of a held ball; and without the shipped files, one log line per missing effect while play
// goes on.
#include "PuzzleFixture.h"

#include "files/FileIndex.h"
#include "sprites/AnimatedSprite.h"
#include "tasks/Task.h"

namespace {

struct TEffectsTest : TPuzzleFixture {
    // A fixture level faded in, its description closed, nothing moving.
    void Ready(int level) {
        Load(level);
        game->GetLevel().goal = {1000, 1000, 0, 0, 0, 0};
        game->SendGameMessage("dialogshown");
        ASSERT_TRUE(TickUntilIdle());
    }
    SBall* ShownBall(size_t n) {
        size_t seen = 0;
        for (SBall* ball : Board().Balls())
            if (ball->IsShown() && seen++ == n)
                return ball;
        return nullptr;
    }
    int Occurrences(const std::string& needle) {
        const std::string text = LogText();
        int n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++n;
        return n;
    }
};

// The shipped particle descriptions and animations are found from the fixture's level folder.
struct TShippedEffectsTest : TEffectsTest {
    void SetUp() override {
        TEffectsTest::SetUp();
        ResetFileIndex();
        ScanFolder(GetFileIndex(), std::string(SKERRY_SOURCE_DIR) + "/assets", ".");
    }
    void TearDown() override {
        ResetFileIndex();
        TEffectsTest::TearDown();
    }
};

} // namespace

TEST_F(TShippedEffectsTest, APopStartsTheNextSystemOfThePoolWhichDiesOutAndIsUsedAgain) {
    Ready(4);
    SParticlePool& pool = game->GetSparkPool();
    ASSERT_EQ(pool.Size(), 20);
    SBall* ball = ShownBall(0);
    ASSERT_TRUE(ball);
    const TPoint centre = ball->GetCentre();
    const int first = pool.Index();
    ASSERT_TRUE(Rules().PopBall(ball));
    EXPECT_EQ(pool.Index(), (first + 1) % 20);
    SParticleSystem& system = pool.System(first);
    EXPECT_EQ(system.X(), static_cast<float>(centre.x));
    EXPECT_EQ(system.Y(), static_cast<float>(centre.y));
    Tick();
    EXPECT_GT(system.LiveCount(), 0) << "the stars spin out on the next tick";
    EXPECT_EQ(pool.LiveCount(), system.LiveCount()) << "only the started system runs";
    // The stars fade within a second of particle time (16 ms a tick); the system is then free again.
    for (int i = 0; i < 100 && system.LiveCount() > 0; ++i)
        Tick();
    EXPECT_EQ(system.LiveCount(), 0);
    // Twenty more pops go round the ring back to the same system, which starts afresh.
    for (int i = 0; i < 20; ++i)
        game->StartSparks(centre);
    EXPECT_EQ(pool.Index(), (first + 1) % 20);
    Tick();
    EXPECT_GT(system.LiveCount(), 0);
}

TEST_F(TShippedEffectsTest, FloatingScoresRiseWhileTheyPlayAndAreReusedOnceOver) {
    Ready(4);
    auto wave = [&] {
        Paint(0, {0, 0, 0, 1, 2, 1, 2, 1});
        std::vector<TPoint> centres;
        for (int i = 0; i < 3; ++i)
            centres.push_back(BallOnSlot(0, i)->GetCentre());
        Rules().CheckMatches();
        return centres;
    };
    const std::vector<TPoint> centres = wave();
    const auto& scores = game->GetScoreSprites();
    ASSERT_EQ(scores.size(), 3u) << "one per popped ball";
    for (size_t i = 0; i < scores.size(); ++i) {
        EXPECT_TRUE(scores[i]->IsPlaying(0)) << "its DoAnim100 runs";
        EXPECT_EQ(scores[i]->GetPosition().x, static_cast<float>(centres[i].x));
        EXPECT_EQ(scores[i]->GetPosition().y, static_cast<float>(centres[i].y));
    }
    Tick(5);
    for (size_t i = 0; i < scores.size(); ++i)
        EXPECT_EQ(scores[i]->GetPosition().y, static_cast<float>(centres[i].y - 5)) << "one pixel a tick";
    ASSERT_TRUE(TickUntilIdle());
    // The popups play on the clock of the window's layer; once they are over the next wave takes them again.
    TModalWindow& layer = *platform.Manager().GetTopModal();
    for (int ms = 0; ms < 3000 && scores.front()->IsPlaying(0); ms += 20) {
        platform.Advance(20);
        layer.RunTasks(TTask::kIdlePass);
    }
    ASSERT_FALSE(scores.front()->IsPlaying(0));
    wave();
    EXPECT_EQ(scores.size(), 3u);
}

TEST_F(TShippedEffectsTest, AComboPlaysItsOwnBurstInTheMiddleOfTheBoard) {
    Ready(4);
    const auto& combo = game->GetComboSprite();
    ASSERT_TRUE(combo);
    EXPECT_FALSE(combo->IsPlaying(0)) << "nothing before a chain ends";
    for (int n = 2; n <= 6; ++n) {
        game->ShowCombo(n);
        EXPECT_TRUE(combo->IsPlaying(0)) << "DoAnim" << n;
    }
    EXPECT_EQ(combo->GetPosition().x, 400.0f);
    EXPECT_EQ(combo->GetPosition().y, 300.0f);
}

TEST_F(TShippedEffectsTest, AHeldBallTurnsItsRingWhichRestsWhenTheBallIsLetGo) {
    Ready(4);
    SBall* ball = BallOnSlot(0, 0);
    EXPECT_FALSE(ball->GetSelectionSprite()) << "no ring before the first hold";
    Press(SlotCentre(0, 0));
    ASSERT_TRUE(ball->IsSelected());
    ASSERT_TRUE(ball->GetSelectionSprite());
    TAnimatedSprite& ring = *ball->GetSelectionSprite();
    TModalWindow& layer = *platform.Manager().GetTopModal();
    auto frameAfter = [&](int ms) {
        platform.Advance(ms);
        layer.RunTasks(TTask::kIdlePass);
        return ring.GetCurrentFrame();
    };
    const int first = ring.GetCurrentFrame();
    EXPECT_NE(frameAfter(100), first) << "the ring turns while the ball is held";
    Release(SlotCentre(0, 0));
    ASSERT_FALSE(ball->IsSelected());
    const int resting = ring.GetCurrentFrame();
    EXPECT_EQ(frameAfter(200), resting) << "and rests once it is let go";
    Press(SlotCentre(0, 0));
    EXPECT_EQ(ball->GetSelectionSprite().get(), &ring) << "the next hold turns the same ring";
    EXPECT_NE(frameAfter(100), resting);
}

TEST_F(TEffectsTest, AMissingEffectIsLoggedOnceAndPlayGoesOn) {
    // The fixture folder has no particle descriptions and no animations.
    Ready(4);
    for (int wave = 0; wave < 2; ++wave) {
        Paint(0, {0, 0, 0, 1, 2, 1, 2, 1});
        Rules().CheckMatches();
        ASSERT_TRUE(TickUntilIdle()) << "the board settles and refills";
    }
    game->ShowCombo(3);
    EXPECT_EQ(Rules().GetPopped(0), 6) << "both waves popped and counted";
    for (const char* missing : {"particles/spinstars.lua", "anim/scores.xml", "anim/combo.xml", "anim/sparcles.xml"})
        EXPECT_EQ(Occurrences(missing), 1) << missing << "\n" << LogText();
    // A held ball shows the still ring instead.
    Press(SlotCentre(0, 0));
    EXPECT_TRUE(BallOnSlot(0, 0)->IsSelected());
    EXPECT_FALSE(BallOnSlot(0, 0)->GetSelectionSprite());
    EXPECT_TRUE(game->GetScoreSprites().empty());
    EXPECT_FALSE(game->GetComboSprite());
}
