// The rules at their boundaries, one step either side of each: a goal met exactly, the longest combo, the refill
// help for a goal colour that has almost left the board.
#include "PuzzleFixture.h"

namespace {

struct TRuleBoundaryTest : TPuzzleFixture {
    // The ring of eight (level 4), faded in and idle, with goals out of reach until a case sets its own.
    void Ready() {
        Load(4);
        game->GetLevel().goal = {1000, 1000, 0, 0, 0, 0};
        ASSERT_TRUE(TickUntilIdle());
    }
    // Pops the first `count` shown balls of a colour; answers how many went.
    int PopOfColour(int colour, int count) {
        int popped = 0;
        for (SBall* ball : Board().Balls())
            if (popped < count && ball->IsShown() && ball->GetKind() == colour && Rules().PopBall(ball))
                ++popped;
        return popped;
    }
};

} // namespace

TEST_F(TRuleBoundaryTest, ALevelIsWonAtItsGoalsAndNotOneBallShort) {
    struct TCase {
        std::array<int, 6> goal;
        int popColour0;
        int popColour1;
        bool won;
    };
    const TCase cases[] = {
        {{3, 0, 0, 0, 0, 0}, 2, 0, false}, // one short
        {{3, 0, 0, 0, 0, 0}, 3, 0, true},  // exactly the goal
        {{3, 0, 0, 0, 0, 0}, 4, 0, true},  // one over
        {{1, 0, 0, 0, 0, 0}, 1, 0, true},  // a goal of one
        {{2, 2, 0, 0, 0, 0}, 2, 1, false}, // one colour met, the other one short
        {{2, 2, 0, 0, 0, 0}, 2, 2, true},
    };
    for (const TCase& c : cases) {
        Ready();
        Paint(0, {0, 0, 0, 0, 1, 1, 1, 1});
        game->GetLevel().goal = c.goal;
        ASSERT_EQ(PopOfColour(0, c.popColour0), c.popColour0);
        ASSERT_EQ(PopOfColour(1, c.popColour1), c.popColour1);
        Rules().CheckVictory();
        EXPECT_EQ(Rules().IsWon(), c.won)
            << "goal " << c.goal[0] << "/" << c.goal[1] << ", popped " << c.popColour0 << "/" << c.popColour1;
    }
}

// The chain of waves keeps going while every refill brings three of colour 2; it ends once the combo reaches the
// case's length. Up to five the combo sound plays; from six on the super combo's, with the burst of six.
TEST_F(TRuleBoundaryTest, TheLongestChainsEndWithTheSuperCombo) {
    struct TCase {
        int chain;
        const char* burst;
        const char* sound;
    };
    const TCase cases[] = {
        {5, "combo 5", "sound audio/sfx/combo.ogg"},
        {6, "combo 6", "sound audio/sfx/combo_super.ogg"},
        {7, "combo 6", "sound audio/sfx/combo_super.ogg"},
    };
    for (const TCase& c : cases) {
        Ready();
        TLevelSettings& level = game->GetLevel();
        Paint(0, {0, 0, 0, 1, 3, 1, 3, 1});
        level.colours = {2};
        effects.clear();
        Rules().CheckMatches();
        int longest = Rules().GetCombo();
        for (int i = 0; i < 20000 && Rules().GetMaxCombo() == 0; ++i) {
            Tick();
            if (Rules().GetCombo() >= c.chain)
                level.colours = {4, 5}; // the next refill brings no match: the chain ends
            longest = std::max(longest, Rules().GetCombo());
        }
        SCOPED_TRACE(c.chain);
        EXPECT_EQ(longest, c.chain);
        EXPECT_EQ(Rules().GetMaxCombo(), c.chain);
        EXPECT_EQ(Count(c.burst), 1);
        EXPECT_EQ(Count(c.sound), 1);
        EXPECT_EQ(Count("sound audio/sfx/combo.ogg") + Count("sound audio/sfx/combo_super.ogg"), 1);
    }
}

// Every third refilled ball takes the level's one goal colour while fewer than three of it are on the board.
TEST_F(TRuleBoundaryTest, EveryThirdRefillBringsBackAGoalColourThatIsAlmostGone) {
    struct TCase {
        const char* what;
        std::array<int, 6> goal;
        std::vector<int> kinds; // around the ring of eight; slots 4, 5 and 6 are refilled
        int third;              // the colour of the third refilled ball
    };
    const TCase cases[] = {
        {"two of the goal colour left", {3, 0, 0, 0, 0, 0}, {0, 3, 0, 3, 1, 3, 1, 3}, 0},
        {"three of it left", {3, 0, 0, 0, 0, 0}, {0, 3, 0, 3, 0, 3, 1, 0}, 1},
        {"a goal of one", {1, 0, 0, 0, 0, 0}, {3, 4, 3, 4, 3, 4, 3, 4}, 0},
        {"two goal colours", {3, 3, 0, 0, 0, 0}, {3, 4, 3, 4, 3, 4, 3, 4}, 1},
        {"none left, a goal of the last colour", {0, 0, 0, 0, 0, 2}, {3, 4, 3, 4, 0, 4, 3, 4}, 5},
    };
    for (const TCase& c : cases) {
        Ready();
        SCOPED_TRACE(c.what);
        TLevelSettings& level = game->GetLevel();
        level.goal = c.goal;
        level.colours = {1}; // a refill that is not helped brings colour 1
        level.bonusOdds = {};
        level.wear.clear();
        Paint(0, c.kinds);
        std::vector<int> refilled;
        for (int slot : {4, 5, 6}) {
            SBall* ball = BallOnSlot(0, slot);
            Rules().Respawn(ball);
            refilled.push_back(ball->GetKind());
        }
        EXPECT_EQ(refilled, (std::vector<int>{1, 1, c.third}));
    }
}
