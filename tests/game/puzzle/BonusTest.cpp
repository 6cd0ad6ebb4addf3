// The bonuses played through the game window tick by tick: the panel, the store bonuses by grade with their
// cursor modes, the action-point strike and the bonus balls, on a ring of nine above an open line of ten.
#include "PuzzleFixture.h"
#include "game/GameApp.h"
#include "sprites/Sprite.h"
#include "window/Image.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kRing = 0;
constexpr int kLine = 1;

struct TBonusTest : TPuzzleFixture {
    std::unique_ptr<TGameApp> app;
    std::string list;

    void SetUp() override {
        TPuzzleFixture::SetUp();
        app = std::make_unique<TGameApp>(nullptr, "::" + (scratch / "prefs.dat").string());
        app->CreateNewUser("Ann");
        for (ETutorial t :
             {ETutorial::kBall, ETutorial::kActiveBall, ETutorial::kTime, ETutorial::kPanel, ETutorial::kBonusPanel})
            app->SetTutorialShown(t, true);
        // Goals far away, so that no test is cut short by a victory.
        list = Write("bonus.xml", "<vexlis><levelcount>1</levelcount><0><filename>bonus.vlv</filename>"
                                  "<timeout>100</timeout><balls><a><sprite>0</sprite><count>1000</count></a>"
                                  "<b><sprite>1</sprite><count>1000</count></b></balls></0></vexlis>");
    }
    void TearDown() override {
        app.reset();
        TPuzzleFixture::TearDown();
    }
    void Grades(int grade) {
        for (EStoreBonus b : {EStoreBonus::kBomb, EStoreBonus::kPaint, EStoreBonus::kColorReleaser,
                              EStoreBonus::kDelimeter, EStoreBonus::kMatch2})
            app->SetGrade(b, grade);
    }
    // The board faded in and idle, every ball of colour 1, with the panel's windows under the given prices.
    void Ready(int price = 9) {
        Load(0, list);
        AddPanel(price);
        game->SendGameMessage("dialogshown");
        ASSERT_TRUE(TickUntilIdle());
        for (SBall* ball : Board().Balls())
            ball->SetKind(1);
        effects.clear();
    }
    void AddPanel(int price) {
        auto add = [&](TWindow* window, const std::string& name, int x, int y) {
            window->Init(TWindowStyle(TMapStyleSource{{"name", name}, {"x", x}, {"y", y}, {"w", 40}, {"h", 40}}));
            game->AddChild(window, true);
        };
        const char* names[] = {"paint", "bomb", "colorreleaser", "delimeter", "match2"};
        for (int i = 0; i < 5; ++i) {
            add(new TImage(), std::string(names[i]) + "_image", 720, 100 + 60 * i);
            add(new TWindow(), names[i], 720, 100 + 60 * i);
            add(new TWindow(), "cap" + std::to_string(i), 500, 560);
        }
        add(new TWindow(), "lightning", 300, 560);
        auto* area = new TWindow();
        area->Init(TWindowStyle(
            TMapStyleSource{{"name", "match2timebararea"}, {"x", 800}, {"y", 180}, {"w", 34}, {"h", 260}}));
        game->AddChild(area, true);
        TMapStyleSource style{{"name", "game"}, {"w", 800}, {"h", 600}};
        for (const char* key : {"price_paint", "price_bomb", "price_colorreleaser", "price_delimeter", "price_match2"})
            style.Set(key, price);
        game->PostChildrenInit(TWindowStyle(style));
    }
    bool Shown(const std::string& name) { return game->FindChildByName(name, -1)->HasFlag(kWindowEnabled); }
    std::vector<std::string> Scripts() {
        std::vector<std::string> texts;
        for (const std::string& line : effects)
            if (line.starts_with("script "))
                texts.push_back(line.substr(7));
        return texts;
    }
    // Popped, fading out.
    static bool Popping(const SBall* ball) { return ball->IsVanishing(); }
    int PoppingCount() {
        return static_cast<int>(std::count_if(Board().Balls().begin(), Board().Balls().end(), Popping));
    }
    SBall* Entry(int k, int i) { return Link(k).balls[static_cast<size_t>(i)]; }
};

TEST_F(TBonusTest, AFullBarShowsEveryOwnedBonusAndSpendingOneHidesThemAll) {
    Grades(1);
    app->SetGrade(EStoreBonus::kMatch2, 0);
    app->SetTutorialShown(ETutorial::kBonusPanel, false);
    Ready();
    const char* owned[] = {"paint", "bomb", "colorreleaser", "delimeter"};
    for (const char* name : owned)
        EXPECT_FALSE(Shown(name)) << name;
    Rules().SetApProgress(8);
    game->RefreshBonusPanel();
    for (const char* name : owned)
        EXPECT_FALSE(Shown(name)) << name;
    Rules().SetApProgress(9);
    game->RefreshBonusPanel();
    for (const char* name : owned)
        EXPECT_TRUE(Shown(name)) << name;
    // Not owned: neither offered nor pictured.
    EXPECT_FALSE(Shown("match2"));
    EXPECT_FALSE(Shown("match2_image"));
    EXPECT_TRUE(Shown("lightning"));
    EXPECT_EQ(Count("sound audio/sfx/bonus.ogg"), 4);
    // The first ready bonus explains the panel, once.
    ASSERT_EQ(Scripts().size(), 1u);
    EXPECT_EQ(Scripts()[0], "DisplayDialog { 'scripts/tutorial_bonuspanel.lua' };");
    game->RefreshBonusPanel();
    EXPECT_EQ(Count("sound audio/sfx/bonus.ogg"), 4);

    game->SendGameMessage("randomcolor");
    EXPECT_EQ(Rules().GetApProgress(), 0);
    for (const char* name : {"paint", "bomb", "colorreleaser", "delimeter", "match2", "lightning"})
        EXPECT_FALSE(Shown(name)) << name;
    EXPECT_EQ(Count("sound audio/sfx/bonus_click.ogg"), 1);
    EXPECT_EQ(app->GetBonusUsed(), 1);
    EXPECT_EQ(Scripts().size(), 1u);
}

TEST_F(TBonusTest, OwnedBonusesShowFadedAndTheCaptionNamesTheFirstOneToBuy) {
    struct TCase {
        std::vector<EStoreBonus> owned;
        int caption; // -1: none
    };
    const TCase cases[] = {
        {{}, 0},
        {{EStoreBonus::kBomb}, 1},
        {{EStoreBonus::kBomb, EStoreBonus::kDelimeter, EStoreBonus::kPaint}, 2},
        {{EStoreBonus::kBomb, EStoreBonus::kDelimeter, EStoreBonus::kColorReleaser, EStoreBonus::kPaint}, 4},
        {{EStoreBonus::kBomb, EStoreBonus::kDelimeter, EStoreBonus::kColorReleaser, EStoreBonus::kPaint,
          EStoreBonus::kMatch2},
         -1},
    };
    for (const TCase& c : cases) {
        Grades(0);
        for (EStoreBonus b : c.owned)
            app->SetGrade(b, 2);
        Ready();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Shown("cap" + std::to_string(i)), i == c.caption) << "cap" << i;
        auto* bomb = static_cast<TImage*>(game->FindChildByName("bomb_image", -1));
        EXPECT_EQ(bomb->HasFlag(kWindowEnabled), !c.owned.empty());
        EXPECT_FLOAT_EQ(bomb->GetAlpha(), 0.2f);
    }
}

TEST_F(TBonusTest, ColourReleasePopsUpToTheGradesLimitAtAHundredEach) {
    struct TCase {
        int grade;
        int ofColour;
        int popped;
    };
    for (TCase c : {TCase{1, 3, 3}, TCase{1, 7, 5}, TCase{2, 7, 7}, TCase{2, 9, 8}, TCase{3, 12, 12}}) {
        Grades(c.grade);
        Ready();
        for (int i = 0; i < c.ofColour; ++i)
            Board().Balls()[static_cast<size_t>(i)]->SetKind(0);
        Rules().SetApProgress(9);
        game->SendGameMessage("releasecolor");
        EXPECT_EQ(Rules().GetState(), kStateColourCursor);
        // A click beside the balls does nothing; a click on a ball of the colour releases it.
        Press(TPoint{20, 580});
        EXPECT_EQ(Rules().GetState(), kStateColourCursor);
        Press(SlotCentre(kRing, 0));
        EXPECT_EQ(PoppingCount(), c.popped) << "grade " << c.grade << ", " << c.ofColour << " of the colour";
        EXPECT_EQ(Rules().GetScore(), 100 * c.popped);
        EXPECT_EQ(Rules().GetPopped(0), c.popped);
        EXPECT_EQ(Rules().GetPopped(1), 0);
        EXPECT_EQ(Rules().GetApProgress(), 0);
        // The pops end the mode.
        EXPECT_EQ(Rules().GetState(), kStateFading);
        EXPECT_TRUE(TickUntilIdle());
    }
}

TEST_F(TBonusTest, ABombReachesWhatItsBlastSquareTouches) {
    // Balls of the line stand 60 apart: 20 pixels of gap between 40-pixel balls.
    EXPECT_EQ(TBonusRules::BlastSquare(TRect{100, 420, 140, 460}, 1.0f), (TRect{80, 400, 160, 480}));
    EXPECT_EQ(TBonusRules::BlastSquare(TRect{100, 420, 140, 460}, 1.3f), (TRect{74, 394, 166, 486}));
    struct TCase {
        float factor;
        std::vector<int> popped; // slots of the line
    };
    for (const TCase& c :
         {TCase{0.9f, {4}}, TCase{1.0f, {3, 4, 5}}, TCase{1.6f, {3, 4, 5}}, TCase{4.0f, {2, 3, 4, 5, 6}}}) {
        Ready();
        std::vector<SBall*> line(Link(kLine).balls);
        EXPECT_EQ(game->GetBonus().Bomb(line[4], c.factor), static_cast<int>(c.popped.size())) << c.factor;
        for (int s = 0; s < 10; ++s) {
            bool expected = std::find(c.popped.begin(), c.popped.end(), s) != c.popped.end();
            EXPECT_EQ(Popping(line[static_cast<size_t>(s)]), expected) << "factor " << c.factor << ", slot " << s;
        }
        // The ring above is out of reach.
        for (SBall* ball : Link(kRing).balls)
            EXPECT_FALSE(Popping(ball));
        EXPECT_EQ(Rules().GetScore(), 100 * static_cast<int>(c.popped.size()));
        EXPECT_EQ(Count("sound audio/sfx/tnt.ogg"), 1);
        EXPECT_EQ(Count("explosion 360 440"), 1);
    }
}

TEST_F(TBonusTest, TheBombCursorBlastsTheClickedBallAtTheGradesFactor) {
    Grades(1);
    Ready();
    Rules().SetApProgress(9);
    game->SendGameMessage("bomb");
    ASSERT_EQ(Rules().GetState(), kStateBombCursor);
    Press(SlotCentre(kLine, 0));
    // Grade 1 blasts 20 pixels around: the first ball of the line and its neighbour.
    EXPECT_EQ(PoppingCount(), 2);
    EXPECT_TRUE(Popping(BallOnSlot(kLine, 1)));
    EXPECT_EQ(Rules().GetScore(), 200);
    EXPECT_EQ(Rules().GetBallScore(1), 100);
    EXPECT_EQ(app->GetBonusUsed(), 1);
}

TEST_F(TBonusTest, TheDelimeterPicksAStretchAroundTheHoveredSlot) {
    struct TCase {
        int grade;
        int link;
        int slot;
        std::vector<int> entries;
    };
    const TCase cases[] = {
        // Ten balls of an open line, 30 %: three, clamped to the start.
        {1, kLine, 1, {0, 1, 2}},
        // Nine balls of a ring are ten entries: three, from entry -1 round to entry 9, the first ball again.
        {1, kRing, 0, {9, 0, 1}},
        // 50 % of ten near the end: five, clamped to the end.
        {2, kLine, 9, {5, 6, 7, 8, 9}},
        {3, kRing, 4, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const TCase& c : cases) {
        Grades(c.grade);
        Ready();
        Rules().SetApProgress(9);
        game->SendGameMessage("delimeter");
        ASSERT_EQ(Rules().GetState(), kStateDelimeterCursor);
        MoveTo(SlotCentre(c.link, c.slot));
        std::vector<SBall*> expected;
        for (int e : c.entries)
            expected.push_back(Entry(c.link, e));
        EXPECT_EQ(game->GetBonus().GetSelection(), expected) << "grade " << c.grade << ", slot " << c.slot;
        for (SBall* ball : expected)
            EXPECT_TRUE(ball->IsHighlighted());
        // The click pops the stretch and scores nothing.
        Press(SlotCentre(c.link, c.slot));
        for (SBall* ball : expected)
            EXPECT_TRUE(Popping(ball));
        std::sort(expected.begin(), expected.end());
        const auto distinct = std::unique(expected.begin(), expected.end()) - expected.begin();
        EXPECT_EQ(PoppingCount(), distinct);
        EXPECT_EQ(Rules().GetScore(), 0);
        EXPECT_EQ(Rules().GetState(), kStateFading);
    }
}

TEST_F(TBonusTest, PaintRecoloursUpToItsCountAndNothingThatHasTheColourAlready) {
    struct TCase {
        int grade;
        int otherColour; // balls not of the paint's colour
        int repainted;
    };
    for (TCase c : {TCase{1, 0, 0}, TCase{1, 3, 3}, TCase{1, 7, 5}, TCase{2, 19, 10}, TCase{3, 19, 19}}) {
        Grades(c.grade);
        Ready();
        // One colour to paint with.
        game->GetLevel().colours = {0};
        for (SBall* ball : Board().Balls())
            ball->SetKind(0);
        for (int i = 0; i < c.otherColour; ++i)
            Board().Balls()[static_cast<size_t>(i)]->SetKind(1);
        Rules().SetApProgress(9);
        game->SendGameMessage("randomcolor");
        int fadingIn = 0, ofColour = 0;
        for (SBall* ball : Board().Balls()) {
            fadingIn += ball->IsAppearing() && ball->GetAlpha() == 0.0f;
            ofColour += ball->GetKind() == 0;
        }
        EXPECT_EQ(fadingIn, c.repainted) << "grade " << c.grade << ", " << c.otherColour << " to paint";
        EXPECT_EQ(ofColour, 19 - c.otherColour + c.repainted);
        EXPECT_EQ(Rules().GetState(), c.repainted > 0 ? kStateFading : kStateIdle);
        EXPECT_EQ(Rules().GetScore(), 0);
        // The repaint is searched for matches once it has faded in.
        EXPECT_TRUE(Rules().IsRecheckSet());
    }
}

TEST_F(TBonusTest, TheStrikeSpendsTheBarOnTenBoltsAndIsNoBonusUsed) {
    Ready();
    Rules().SetApProgress(9);
    game->RefreshBonusPanel();
    EXPECT_TRUE(Shown("lightning"));
    game->SendGameMessage("lightning");
    EXPECT_EQ(Rules().GetApProgress(), 0);
    EXPECT_FALSE(Shown("lightning"));
    EXPECT_EQ(PoppingCount(), 10);
    EXPECT_EQ(Rules().GetScore(), 1000);
    ASSERT_EQ(game->GetBonus().GetStrikePoints().size(), 10u);
    // Bolts run from ball centre to ball centre in strike order.
    const auto& points = game->GetBonus().GetStrikePoints();
    EXPECT_EQ(Count("bolt " + std::to_string(points[0].x + 20) + " " + std::to_string(points[0].y + 20) + " " +
                    std::to_string(points[1].x + 20) + " " + std::to_string(points[1].y + 20)),
              1);
    EXPECT_EQ(
        std::count_if(effects.begin(), effects.end(), [](const std::string& l) { return l.starts_with("bolt "); }), 9);
    EXPECT_EQ(Count("sound audio/sfx/flash.ogg"), 1);
    EXPECT_EQ(app->GetBonusUsed(), 0);
    EXPECT_TRUE(TickUntilIdle());
    EXPECT_TRUE(AllBallsOnSlots());
}

TEST_F(TBonusTest, EachBonusBallGoesOffOnceWhenClicked) {
    Ready();
    const int limit = Rules().GetTimeLimit();
    ASSERT_EQ(limit, 100000);
    // A time ball: ten seconds more, but never past the limit.
    for (int before : {95000, 50000}) {
        SBall* ball = BallOnSlot(kLine, 0);
        ball->SetKind(TBonusRules::kTimeBall);
        Rules().SetTimeLeft(before);
        Press(SlotCentre(kLine, 0));
        EXPECT_EQ(Rules().GetTimeLeft(), std::min(before + 10000, limit));
        EXPECT_TRUE(Popping(ball));
        EXPECT_TRUE(ball->IsTriggered());
        // A second click on the fading ball does nothing more.
        Press(SlotCentre(kLine, 0));
        EXPECT_EQ(Rules().GetTimeLeft(), std::min(before + 10000, limit));
        ASSERT_TRUE(TickUntilIdle());
    }
    EXPECT_EQ(Count("sound audio/sfx/addtime.ogg"), 2);

    // A plus ball: two action points for the panel and the level.
    const int ap = Rules().GetApProgress(), levelAp = Rules().GetLevelAp();
    BallOnSlot(kLine, 5)->SetKind(TBonusRules::kPlusBall);
    Press(SlotCentre(kLine, 5));
    EXPECT_EQ(Rules().GetApProgress(), ap + 2);
    EXPECT_EQ(Rules().GetLevelAp(), levelAp + 2);
    EXPECT_EQ(Count("sound audio/sfx/ap.ogg"), 1);
    ASSERT_TRUE(TickUntilIdle());

    // An undress ball: every cover drops, each with its sound.
    for (int s : {0, 1, 2})
        BallOnSlot(kRing, s)->SetDressed(true);
    BallOnSlot(kLine, 9)->SetKind(TBonusRules::kUndressBall);
    Press(SlotCentre(kLine, 9));
    for (SBall* ball : Board().Balls())
        EXPECT_FALSE(ball->IsDressed());
    EXPECT_EQ(Count("sound audio/sfx/undress.ogg"), 3);
    ASSERT_TRUE(TickUntilIdle());

    // A lightning ball: four strikes at a hundred each, the first bolt leaving from the lightning ball.
    const int score = Rules().GetScore();
    SBall* lightning = BallOnSlot(kLine, 3);
    lightning->SetKind(TBonusRules::kLightningBall);
    const TPoint from = lightning->GetCentre();
    Press(SlotCentre(kLine, 3));
    EXPECT_EQ(Rules().GetScore(), score + 400);
    EXPECT_EQ(PoppingCount(), 5);
    EXPECT_EQ(game->GetBonus().GetStrikePoints().front(), lightning->GetCorner());
    EXPECT_EQ(std::count_if(effects.begin(), effects.end(),
                            [&](const std::string& l) {
                                return l.starts_with("bolt " + std::to_string(from.x) + " " + std::to_string(from.y));
                            }),
              1);
}

TEST_F(TBonusTest, ADroppedCoverTumblesDownFadingAndLeavesTheMover) {
    Ready();
    SBall* dressed = BallOnSlot(kRing, 0);
    dressed->SetWearImage("::" SKERRY_SOURCE_DIR "/assets/balls/wear/ice");
    dressed->SetDressed(true);
    const TPoint centre = dressed->GetCentre();
    // A cover without a picture to drop is taken off all the same, and nothing falls.
    SBall* bare = BallOnSlot(kRing, 1);
    bare->SetWearImage("balls/wear/none");
    bare->SetDressed(true);
    BallOnSlot(kLine, 9)->SetKind(TBonusRules::kUndressBall);
    Press(SlotCentre(kLine, 9));
    EXPECT_FALSE(dressed->IsDressed());
    EXPECT_FALSE(bare->IsDressed());
    const TSpriteMover& covers = game->GetCoverMover();
    ASSERT_EQ(covers.Count(), 1);
    const TSprite& cover = *covers.Item(0).sprite;
    EXPECT_FLOAT_EQ(cover.GetPosition().x, static_cast<float>(centre.x));
    EXPECT_FLOAT_EQ(cover.GetPosition().y, static_cast<float>(centre.y));

    // Three pixels down on the first tick, a tenth of a pixel faster on each after; it drifts at most two
    // pixels a tick sideways and fades by 0.015 a tick.
    float lastY = cover.GetPosition().y, lastSpeed = 0.0f, lastAlpha = cover.GetAlpha();
    for (int tick = 1; tick <= 66; ++tick) {
        Tick();
        const float y = cover.GetPosition().y, speed = y - lastY;
        EXPECT_NEAR(speed, tick == 1 ? 3.0f : lastSpeed + 0.1f, 0.001f) << "tick " << tick;
        EXPECT_NEAR(cover.GetAlpha(), lastAlpha - 0.015f, 0.0001f) << "tick " << tick;
        EXPECT_LE(std::abs(cover.GetPosition().x - static_cast<float>(centre.x)), 2.0f * static_cast<float>(tick));
        lastY = y, lastSpeed = speed, lastAlpha = cover.GetAlpha();
    }
    EXPECT_GT(cover.GetPosition().y, static_cast<float>(centre.y) + 400.0f) << "fallen well below its ball";
    // Faded out on tick 67; the mover lets it go at its next sweep, within a hundred ticks.
    Tick();
    EXPECT_FLOAT_EQ(cover.GetAlpha(), 0.0f);
    for (int tick = 0; tick < TSpriteMover::kSweepPeriod && covers.Count() > 0; ++tick)
        Tick();
    EXPECT_EQ(covers.Count(), 0);
}

TEST_F(TBonusTest, ABombBallCaughtInABlastGoesOffItselfOnce) {
    Grades(1);
    Ready();
    SBall* bombBall = BallOnSlot(kLine, 5);
    bombBall->SetKind(TBonusRules::kBombBall);
    // A grade-1 bomb on slot 4 reaches the bomb ball on 5, whose own blast (factor 1.3) reaches slot 6.
    game->GetBonus().Bomb(BallOnSlot(kLine, 4), 1.0f);
    EXPECT_TRUE(bombBall->IsTriggered());
    EXPECT_EQ(
        std::count_if(effects.begin(), effects.end(), [](const std::string& l) { return l.starts_with("explosion "); }),
        2);
    EXPECT_EQ(PoppingCount(), 4);
    EXPECT_TRUE(Popping(BallOnSlot(kLine, 6)));
    EXPECT_FALSE(Popping(BallOnSlot(kLine, 7)));
}

TEST_F(TBonusTest, Match2LetsPairsMatchForItsTimeWhileItsBarSlidesInAndOut) {
    Grades(1);
    Ready();
    TWindow* area = game->FindChildByName("match2timebararea", -1);
    Paint(kRing, {2, 3, 4, 2, 3, 4, 2, 3, 4});
    Paint(kLine, {0, 0, 1, 2, 3, 4, 5, 0, 1, 2});
    Rules().SetApProgress(9);
    game->SendGameMessage("match2");
    EXPECT_TRUE(game->GetBonus().IsMatch2Active());
    Tick();
    // The pair at the start of the line went at once; the lone colour-0 ball stays.
    EXPECT_EQ(Rules().GetPopped(0), 2);
    EXPECT_EQ(area->GetFrame().left, 798);
    Tick(9);
    EXPECT_EQ(area->GetFrame().left, 780);
    Tick(20);
    EXPECT_EQ(area->GetFrame().left, 770);
    // Grade 1 runs ten seconds: 500 ticks in all.
    Tick(469);
    EXPECT_TRUE(game->GetBonus().IsMatch2Active());
    EXPECT_TRUE(Rules().IsMatchTwo());
    Tick();
    EXPECT_FALSE(game->GetBonus().IsMatch2Active());
    EXPECT_FALSE(Rules().IsMatchTwo());
    Tick(14);
    EXPECT_EQ(area->GetFrame().left, 800);
}

TEST_F(TBonusTest, ACursorChosenWhileTheBoardMovesWaitsAndBonusesStopWithTheWin) {
    Grades(1);
    Ready();
    Rules().SetApProgress(9);
    Rules().SetState(kStateFading);
    game->SendGameMessage("bomb");
    EXPECT_EQ(Rules().GetState(), kStateFading);
    ASSERT_TRUE(TickUntilIdle(200) || Rules().GetState() == kStateBombCursor);
    Tick(5);
    EXPECT_EQ(Rules().GetState(), kStateBombCursor);

    // Once the level is won the panel's commands are ignored.
    game->GetLevel().goal = {};
    Rules().CheckVictory();
    ASSERT_TRUE(Rules().IsWon());
    Rules().SetApProgress(9);
    for (const char* command : {"randomcolor", "match2", "lightning"})
        game->SendGameMessage(command);
    EXPECT_EQ(Rules().GetApProgress(), 9);
    EXPECT_FALSE(game->GetBonus().IsMatch2Active());
    EXPECT_EQ(app->GetBonusUsed(), 1);
}

} // namespace
