// Play driven tick by tick with mouse events through the window manager: drags and glides, link changes,
// matches and their scores, combos, covers, gravity and refill, and the clock.
#include "PuzzleFixture.h"

namespace {

struct TPlayTest : TPuzzleFixture {
    // A fixture level loaded and faded in, with nothing moving.
    void Ready(int level) {
        Load(level);
        // Goals out of reach: a lucky match never ends the level under a test.
        game->GetLevel().goal = {1000, 1000, 0, 0, 0, 0};
        ASSERT_TRUE(TickUntilIdle());
    }
    // Drags the ball on slot i of link k so that its corner heads for `corner`.
    void DragBall(int k, int i, TPoint corner) {
        TPoint grab = SlotCentre(k, i);
        TPoint offset{grab.x - Link(k).slots[i].x, grab.y - Link(k).slots[i].y};
        Press(grab);
        MoveTo(TPoint{corner.x + offset.x, corner.y + offset.y});
    }
    int ScoreLines(int points) {
        return static_cast<int>(std::count_if(effects.begin(), effects.end(), [&](const std::string& line) {
            return line.starts_with("score ") && line.ends_with(" " + std::to_string(points));
        }));
    }
};

} // namespace

TEST_F(TPlayTest, AWaveScoresByTheNumberOfBallsOfAColour) {
    struct TCase {
        std::vector<int> kinds; // around the ring of eight
        int matched;
        int score;
        int shown;
    };
    const TCase cases[] = {
        {{0, 0, 0, 0, 0, 1, 2, 1}, 5, 1250, 250},
        {{0, 0, 0, 0, 1, 2, 1, 2}, 4, 600, 150},
        {{0, 0, 0, 1, 2, 1, 2, 1}, 3, 300, 100},
    };
    for (const TCase& c : cases) {
        Ready(4);
        Paint(0, c.kinds);
        effects.clear();
        int before = Rules().GetScore();
        Rules().CheckMatches();
        EXPECT_EQ(Rules().GetScore() - before, c.score);
        EXPECT_EQ(Rules().GetBallScore(0), c.shown);
        EXPECT_EQ(ScoreLines(c.shown), c.matched);
        EXPECT_EQ(Count("sound audio/sfx/pop.ogg"), c.matched);
        EXPECT_EQ(Rules().GetPopped(0), c.matched);
        EXPECT_EQ(Rules().GetLevelAp(), 1); // one fresh triple however long the run
        EXPECT_EQ(Rules().GetCombo(), 1);
        EXPECT_EQ(Rules().GetState(), kStateFading);
    }
}

TEST_F(TPlayTest, TwoColoursInOneWaveAddTwoToTheCombo) {
    Ready(4);
    Paint(0, {0, 0, 0, 1, 1, 1, 2, 3});
    Rules().CheckMatches();
    EXPECT_EQ(Rules().GetCombo(), 2);
    EXPECT_EQ(Rules().GetLevelAp(), 2);
    EXPECT_EQ(Rules().GetApProgress(), 2);
    EXPECT_EQ(Rules().GetBallScore(0), 100);
    EXPECT_EQ(Rules().GetBallScore(1), 100);
    EXPECT_EQ(Rules().GetBallScore(2), 0);
}

TEST_F(TPlayTest, AChainOfThreeWavesEndsWithTheComboOfThree) {
    Ready(4);
    TLevelSettings& level = game->GetLevel();
    Paint(0, {0, 0, 0, 1, 3, 1, 3, 1});
    level.colours = {2}; // the refill brings three of a colour: the next wave
    Rules().CheckMatches();
    EXPECT_EQ(Rules().GetCombo(), 1);
    int waves = 1;
    for (int i = 0; i < 3000 && Count("combo 3") == 0; ++i) {
        Tick();
        if (Rules().GetCombo() == 3 && level.colours.size() == 1)
            level.colours = {4, 5}; // the third refill brings no match: the chain ends
        waves = std::max(waves, Rules().GetCombo());
    }
    EXPECT_EQ(waves, 3);
    EXPECT_EQ(Count("combo 3"), 1);
    EXPECT_EQ(Count("sound audio/sfx/combo.ogg"), 1);
    EXPECT_EQ(Count("sound audio/sfx/combo_super.ogg"), 0);
    EXPECT_EQ(Rules().GetMaxCombo(), 3);
    EXPECT_EQ(Rules().GetCombo(), 0);
    EXPECT_EQ(Rules().GetPopped(2), 6);
}

TEST_F(TPlayTest, AFarDragMovesTheLinkAtMostSixPointsATick) {
    Ready(4);
    SBall* held = BallOnSlot(0, 0);
    SBall* next = BallOnSlot(0, 1);
    DragBall(0, 0, Link(0).slots[3]);
    ASSERT_EQ(Rules().GetHeldBall(), held);
    EXPECT_TRUE(held->IsSelected());
    std::vector<int> steps;
    for (int i = 0; i < 12; ++i) {
        int before = Rules().GetHeldIndex();
        Tick();
        steps.push_back(Rules().GetHeldIndex() - before);
        // The whole link moves with the held ball.
        EXPECT_EQ(next->GetCorner(), Link(0).path[Rules().GetHeldIndex() + 18]);
    }
    EXPECT_EQ(steps[0], 5);
    for (int step : steps)
        EXPECT_LE(std::abs(step), 6);
    EXPECT_EQ(Rules().GetHeldIndex(), 54);
    Release(SlotCentre(0, 3));
    EXPECT_FALSE(held->IsSelected());
    ASSERT_TRUE(TickUntilIdle());
    EXPECT_EQ(held->GetCorner(), Link(0).slots[3]);
    EXPECT_TRUE(AllBallsOnSlots());
}

TEST_F(TPlayTest, AReleasedRingGlidesToTheNearerSlot) {
    struct TCase {
        int past;    // path points past slot 0 when let go
        int landsOn; // slot of the held ball afterwards
        int glide;   // ticks of gliding before the move ends
    };
    for (TCase c : {TCase{8, 0, 2}, TCase{9, 1, 2}, TCase{3, 0, 1}}) {
        Ready(4);
        SBall* held = BallOnSlot(0, 0);
        DragBall(0, 0, Link(0).path[c.past]);
        Tick(3);
        ASSERT_EQ(Rules().GetHeldIndex(), c.past);
        Release(SlotCentre(0, 0));
        EXPECT_TRUE(Rules().IsReleased());
        for (int i = 0; i < c.glide; ++i)
            Tick();
        EXPECT_EQ(held->GetCorner(), Link(0).slots[c.landsOn]) << c.past;
        Tick(); // the glide is over: the move ends on the slots
        EXPECT_EQ(Rules().GetHeldBall(), nullptr);
        EXPECT_TRUE(AllBallsOnSlots());
    }
}

TEST_F(TPlayTest, ADragAcrossTheRingsSeamLandsOnTheSlots) {
    Ready(4);
    SBall* held = BallOnSlot(0, 7);
    DragBall(0, 7, Link(0).slots[0]);
    for (int i = 0; i < 6; ++i)
        Tick();
    EXPECT_EQ(held->GetCorner(), Link(0).slots[0]);
    EXPECT_EQ(Rules().GetHeldIndex(), 0);
    Release(SlotCentre(0, 0));
    ASSERT_TRUE(TickUntilIdle());
    EXPECT_TRUE(AllBallsOnSlots());
    EXPECT_EQ(Link(0).balls.size(), 9u);
}

TEST_F(TPlayTest, OnAnOpenLinkTheFirstPathPointIsFullyTransparent) {
    Ready(3);
    SBall* held = BallOnSlot(1, 0);
    SBall* next = BallOnSlot(1, 1);
    DragBall(1, 0, Link(1).path[0]);
    Tick(3);
    ASSERT_EQ(Rules().GetHeldIndex(), 0);
    EXPECT_EQ(held->GetAlpha(), 0.0f);
    EXPECT_EQ(next->GetAlpha(), 1.0f);
    // Four points into the lead-in: 1 - 2·5/18.
    MoveTo(TPoint{Link(1).path[4].x + 20, Link(1).path[4].y + 20});
    Tick();
    EXPECT_FLOAT_EQ(held->GetAlpha(), 1.0f - 10.0f / 18.0f);
}

TEST_F(TPlayTest, TheDragPassesToTheOtherRingAtACrossing) {
    Ready(1);
    SBall* held = BallOnSlot(0, 1);
    ASSERT_TRUE(Board().Crossings().contains(held->GetCorner()));
    const TLink& other = Link(1);
    DragBall(0, 1, other.path[5]);
    ASSERT_EQ(Rules().GetHeldLink(), 0);
    Tick();
    EXPECT_EQ(Rules().GetHeldLink(), 1);
    EXPECT_EQ(held->GetCorner(), other.path[5]);
    // The ring left behind stands on its slots; the ball shared with the held ring travels with it.
    for (SBall* ball : Link(0).balls) {
        if (std::find(Link(1).balls.begin(), Link(1).balls.end(), ball) == Link(1).balls.end()) {
            EXPECT_TRUE(std::find(Link(0).slots.begin(), Link(0).slots.end(), ball->GetCorner()) !=
                        Link(0).slots.end());
        }
    }
    // Carry on to the next slot of the second ring and let go.
    TPoint next{other.slots[1].x + 20, other.slots[1].y + 20};
    MoveTo(next);
    Tick(6);
    EXPECT_EQ(held->GetCorner(), other.slots[1]);
    Release(next);
    ASSERT_TRUE(TickUntilIdle());
    EXPECT_TRUE(AllBallsOnSlots());
    int shown = 0;
    for (SBall* ball : Board().Balls())
        shown += ball->IsShown() ? 1 : 0;
    EXPECT_EQ(shown, 9);
}

TEST_F(TPlayTest, HoverHighlightsTheBallsOfTheLinkUnderThePointer) {
    Ready(1);
    MoveTo(SlotCentre(1, 2)); // a ball of the second ring only
    for (SBall* ball : Board().Balls()) {
        bool onSecond = std::find(Link(1).balls.begin(), Link(1).balls.end(), ball) != Link(1).balls.end();
        EXPECT_EQ(ball->IsHighlighted(), onSecond);
    }
    MoveTo(TPoint{700, 550});
    for (SBall* ball : Board().Balls())
        EXPECT_FALSE(ball->IsHighlighted());
}

TEST_F(TPlayTest, DressedBallsAreStrippedThenPoppedWhenTheBoardHasSettled) {
    Ready(4);
    Paint(0, {0, 0, 0, 1, 2, 1, 2, 1});
    std::vector<SBall*> dressed = {BallOnSlot(0, 0), BallOnSlot(0, 1), BallOnSlot(0, 2)};
    for (SBall* ball : dressed) {
        ball->SetWearImage("wear/cap");
        ball->SetDressed(true);
    }
    Rules().CheckMatches();
    EXPECT_EQ(Count("cover 300 100"), 1);
    EXPECT_EQ(Count("cover 360 130"), 1);
    EXPECT_EQ(Count("cover 390 190"), 1);
    EXPECT_EQ(Rules().GetPopped(0), 0);
    EXPECT_TRUE(Rules().IsRecheckSet());
    for (SBall* ball : dressed) {
        EXPECT_FALSE(ball->IsDressed());
        EXPECT_TRUE(ball->IsShown());
        EXPECT_EQ(ball->GetAlpha(), 1.0f);
    }
    ASSERT_TRUE(TickUntilIdle());
    EXPECT_EQ(Rules().GetPopped(0), 3);
    EXPECT_TRUE(AllBallsOnSlots());
}

TEST_F(TPlayTest, GravityFillsTheLowestSlotFromTheRisingSideAndTheTopIsRefilled) {
    Ready(4);
    Paint(0, {0, 1, 2, 3, 4, 5, 0, 1});
    std::vector<SBall*> before;
    for (int i = 0; i < 8; ++i)
        before.push_back(BallOnSlot(0, i));
    ASSERT_TRUE(Rules().PopBall(before[4])); // the lowest slot
    ASSERT_TRUE(TickUntilIdle());
    // Slots 0 to 3 slide one slot down; the falling side (5 to 7) stays; the popped ball comes back on top.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(before[i]->GetCorner(), Link(0).slots[i + 1]) << i;
    for (int i = 5; i < 8; ++i)
        EXPECT_EQ(before[i]->GetCorner(), Link(0).slots[i]) << i;
    EXPECT_EQ(before[4]->GetCorner(), Link(0).slots[0]);
    EXPECT_TRUE(before[4]->IsShown());
    EXPECT_EQ(before[4]->GetAlpha(), 1.0f);
}

TEST_F(TPlayTest, NinetySecondsRunOutAtTheEndOfThe4500thTick) {
    Ready(4);
    Rules().SetTimeLeft(90000);
    effects.clear();
    Tick(4499);
    EXPECT_EQ(Rules().GetTimeLeft(), 20);
    EXPECT_FALSE(Rules().IsLost());
    EXPECT_EQ(Rules().GetState(), kStateIdle);
    EXPECT_EQ(Count("defeat"), 0);
    Tick();
    EXPECT_EQ(Rules().GetTimeLeft(), 0);
    EXPECT_TRUE(Rules().IsLost());
    EXPECT_EQ(Rules().GetState(), kStateOver);
    EXPECT_EQ(effects, std::vector<std::string>{"defeat"});
}
