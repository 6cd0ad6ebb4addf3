// Board geometry: fine paths, open-link extensions, gravity, crossings and re-indexing.
#include "PuzzleFixture.h"

#include "game/puzzle/LevelFile.h"

#include <set>

namespace {

using TBoardTest = TPuzzleFixture;

std::vector<int> LinkIndices(TLink& link, int k) {
    std::vector<int> indices;
    for (size_t i = 0; i + (link.closed ? 1 : 0) < link.balls.size(); ++i)
        indices.push_back(link.balls[i]->GetLinkIndex(k));
    return indices;
}

} // namespace

TEST_F(TBoardTest, RingOfFourHas72PathPointsAndBallsEvery18) {
    Load(0);
    TLink& ring = Link(0);
    EXPECT_TRUE(ring.closed);
    EXPECT_EQ(ring.PathLength(), 72);
    EXPECT_EQ(LinkIndices(ring, 0), (std::vector<int>{0, 18, 36, 54}));
    EXPECT_EQ(ring.balls.size(), 5u);
    EXPECT_EQ(ring.balls.front(), ring.balls.back());
    // Steps are cut into eighteenths: (160 - 100) / 18 · 9 = 30.
    EXPECT_EQ(ring.path[9], (TPoint{130, 100}));
    EXPECT_EQ(ring.path[18], (TPoint{160, 100}));
    for (int k = 1; k < 10; ++k)
        EXPECT_TRUE(Link(k).IsEmpty());
}

TEST_F(TBoardTest, OpenLinkOfThreeHas54PointsWithItsExtension) {
    Load(3);
    TLink& chain = Link(0);
    EXPECT_FALSE(chain.closed);
    ASSERT_EQ(chain.PathLength(), 54);
    EXPECT_EQ(LinkIndices(chain, 0), (std::vector<int>{9, 27, 45}));
    EXPECT_EQ(chain.path[9], chain.slots[0]);
    EXPECT_EQ(chain.path[45], chain.slots[2]);
    // The lead-in runs 9 steps of the first step's delta before the first slot, the run-out past the last.
    TPoint d0{chain.path[11].x - chain.path[10].x, chain.path[11].y - chain.path[10].y};
    EXPECT_EQ(chain.path[0], (TPoint{chain.path[9].x - 9 * d0.x, chain.path[9].y - 9 * d0.y}));
    EXPECT_EQ(chain.path[53].x - chain.path[45].x, 8 * (chain.path[44].x - chain.path[43].x));
}

TEST_F(TBoardTest, GravityLeadsTowardsTheLowestSlot) {
    // Ring of eight: top slot 0, lowest slot 4; both sides slide towards path index 72.
    Load(4);
    TLink& ring = Link(0);
    EXPECT_EQ(ring.bottom, 72);
    EXPECT_EQ(ring.gravity[0], 1);
    EXPECT_EQ(ring.gravity[71], 1);
    EXPECT_EQ(ring.gravity[72], 0);
    EXPECT_EQ(ring.gravity[73], -1);
    EXPECT_EQ(ring.gravity[143], -1);

    // The chain sloping down slides to its last slot; the level line slides back to its first.
    Load(3);
    TLink& down = Link(0);
    EXPECT_EQ(down.bottom, 45);
    EXPECT_EQ(down.gravity.size(), 18u * 3 + 10);
    EXPECT_EQ(down.gravity[8], 0);
    EXPECT_EQ(down.gravity[9], 1);
    EXPECT_EQ(down.gravity[44], 1);
    EXPECT_EQ(down.gravity[45], 0);
    TLink& level = Link(1);
    EXPECT_EQ(level.bottom, 9);
    EXPECT_EQ(level.gravity.size(), 18u * 5 + 18);
    EXPECT_EQ(level.gravity[9], 0);
    EXPECT_EQ(level.gravity[10], -1);
    EXPECT_EQ(level.gravity[18 * 5 + 8], -1);
    EXPECT_EQ(level.gravity[18 * 5 + 9], 0);
}

TEST_F(TBoardTest, CrossingTableKeepsSingleCrossingsAndTheEndsOfSharedStretches) {
    struct TCase {
        int level;
        std::vector<TPoint> crossings;
    };
    const TCase cases[] = {
        {0, {}},                       // one ring: no slot is shared
        {1, {{160, 200}, {160, 260}}}, // two rings crossing at two single slots
        {2, {{100, 100}, {220, 100}}}, // a shared stretch of three keeps its two ends
    };
    for (const TCase& c : cases) {
        Load(c.level);
        std::vector<TPoint> found;
        for (const auto& [slot, links] : Board().Crossings()) {
            found.push_back(slot);
            EXPECT_EQ(links, (std::vector<int>{0, 1}));
        }
        std::vector<TPoint> want = c.crossings;
        std::sort(want.begin(), want.end(), TPointLess());
        EXPECT_EQ(found, want) << "level " << c.level;
    }
}

TEST_F(TBoardTest, RingWithAndWithoutItsClosingIndex) {
    TLevelFile file;
    file.slots = {{100, 100}, {160, 100}, {160, 160}, {100, 160}};
    file.links[0] = {0, 1, 2, 3, 0};
    std::string closed = Write("closed.vlv", file.ToBytes());
    file.links[0] = {0, 1, 2, 3};
    std::string open = Write("open.vlv", file.ToBytes());
    std::string list = "<vexlis><0><filename>" + closed + "</filename><balls><a><sprite>0</sprite></a>" +
                       "<b><sprite>1</sprite></b></balls></0><1><filename>" + open +
                       "</filename><balls><a><sprite>0</sprite></a><b><sprite>1</sprite></b></balls></1></vexlis>";
    std::string levels = Write("levels.xml", list);

    Load(0, levels);
    EXPECT_TRUE(Link(0).closed);
    EXPECT_EQ(std::set<SBall*>(Link(0).balls.begin(), Link(0).balls.end()).size(), 4u);
    Load(1, levels);
    EXPECT_FALSE(Link(0).closed);
    EXPECT_EQ(Link(0).balls.size(), 4u);
    EXPECT_EQ(Link(0).PathLength(), 72);
}

TEST_F(TBoardTest, ReindexFollowsTheBallsAndFindsTheirLinks) {
    Load(1);
    SBall* shared = BallOnSlot(0, 1);
    EXPECT_EQ(game->FindLinkOfBall(shared), 0);
    EXPECT_EQ(shared->GetLinkIndex(0), 18);
    EXPECT_EQ(shared->GetLinkIndex(1), 0);
    SBall* onlyOnOne = BallOnSlot(1, 2);
    EXPECT_EQ(game->FindLinkOfBall(onlyOnOne), 1);
    // A ball moved off the board drops out of every list; the slot stays empty.
    shared->Show(false);
    shared->SetCorner(SBall::kOffBoard);
    game->ReindexLinks();
    EXPECT_EQ(game->FindLinkOfBall(shared), -1);
    EXPECT_EQ(Link(0).balls.size(), 6u);
    EXPECT_EQ(game->BallAt(SlotCentre(0, 1)), nullptr);
    EXPECT_EQ(game->BallAt(SlotCentre(0, 2)), BallOnSlot(0, 2));
}
