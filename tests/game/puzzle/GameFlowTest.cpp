// The game window's level flow driven tick by tick: the description before play, dialogs holding the clock,
// Escape, victory booked through the application object with its script text, defeat, restart.
#include "PuzzleFixture.h"
#include "config/Config.h"
#include "files/FileIndex.h"
#include "game/GameApp.h"
#include "game/puzzle/LevelEnd.h"
#include "game/puzzle/LevelResult.h"
#include "platform/PictureFile.h"
#include "render/DrawRecord.h"
#include "sprites/Sprite.h"
#include "tools/autoplay/AutoPlayer.h"
#include "window/ModalWindow.h"

#include <fstream>
#include <iterator>
#include <memory>

namespace {

struct TGameFlowTest : TPuzzleFixture {
    std::unique_ptr<TGameApp> app;

    void SetUp() override {
        TPuzzleFixture::SetUp();
        // Without an encryption key the players' store lives in memory only.
        app = std::make_unique<TGameApp>(nullptr, "::" + (scratch / "prefs.dat").string());
        app->CreateNewUser("Ann");
        app->SetLevelCount(6);
        for (ETutorial t : {ETutorial::kBall, ETutorial::kActiveBall, ETutorial::kTime, ETutorial::kPanel})
            app->SetTutorialShown(t, true);
    }
    void TearDown() override {
        app.reset();
        TPuzzleFixture::TearDown();
    }
    // Level 0 (a ring of four of one colour) past its description, faded in and idle.
    void Ready() {
        Load(0);
        game->GetLevel().cash = 250;
        game->SendGameMessage("dialogshown");
        ASSERT_TRUE(TickUntilIdle());
    }
    // The script texts the window ran, in order.
    std::vector<std::string> Scripts() {
        std::vector<std::string> texts;
        for (const std::string& line : effects)
            if (line.starts_with("script "))
                texts.push_back(line.substr(7));
        return texts;
    }
    // Ticks until the window runs a script text or its task ends; the text, or empty.
    std::string TickUntilScript(int limit = 1000) {
        size_t before = Scripts().size();
        for (int i = 0; i < limit; ++i) {
            bool running = game->OnAnimate();
            if (Scripts().size() > before)
                return Scripts().back();
            if (!running)
                break;
        }
        return "";
    }
};

TEST_F(TGameFlowTest, TheDescriptionComesFirstAndHoldsPlayUntilItIsClosed) {
    Load(0);
    int timeLeft = Rules().GetTimeLeft();
    Tick();
    ASSERT_EQ(Scripts().size(), 1u);
    EXPECT_EQ(Scripts()[0],
              "DisplayDialog { 'scripts/leveldescription.lua', body = 'level0',\ttitle = 'windowtitle'\t};");
    // A dialog layer over the board holds play and the clock.
    auto* dialog = static_cast<TModalWindow*>(TModalWindow::Create());
    platform.Manager().PushModal(dialog);
    Tick(50);
    EXPECT_EQ(Rules().GetTimeLeft(), timeLeft);
    EXPECT_FALSE(Rules().IsStarted());
    platform.Manager().PopModal();
    game->SendGameMessage("dialogshown");
    Tick(5);
    EXPECT_EQ(Rules().GetTimeLeft(), timeLeft - 5 * TGame::kTickMs);
    EXPECT_TRUE(Rules().IsStarted());
    EXPECT_EQ(Scripts().size(), 1u);
}

TEST_F(TGameFlowTest, ADescriptionThatNeverReportsDoesNotHangTheLevel) {
    Load(0);
    Tick(3);
    EXPECT_TRUE(game->IsDialogShown());
    EXPECT_NE(LogText().find("level description did not report closing"), std::string::npos);
}

TEST_F(TGameFlowTest, EscapeOpensThePauseMenuExceptOnTheEditorBoard) {
    Ready();
    EXPECT_TRUE(game->OnKeyDown(27, 0));
    EXPECT_EQ(Scripts().back(), "DoModal('scripts/pause.lua');");
    EXPECT_FALSE(game->OnKeyDown(13, 0));

    effects.clear();
    // The editor's board plays in a layer of its own over the editor: Escape closes the dialogs over the board
    // and the board's layer, which brings the editor back.
    TModalWindow* editorLayer = platform.Manager().GetTopModal();
    platform.Manager().PushModal(static_cast<TModalWindow*>(TModalWindow::Create()));
    Load(0, FixtureList(), true);
    auto* dialog = static_cast<TModalWindow*>(TModalWindow::Create());
    platform.Manager().PushModal(dialog);
    EXPECT_TRUE(game->OnKeyDown(27, 0));
    EXPECT_EQ(platform.Manager().GetTopModal(), editorLayer);
    for (const std::string& text : Scripts())
        EXPECT_EQ(text.find("pause.lua"), std::string::npos);
}

TEST_F(TGameFlowTest, AVictoryIsBookedAndHandsOverToStatisticsAndTheMap) {
    struct TCase {
        int timeLeft;
        bool punctual;
    };
    for (TCase c : {TCase{4000, true}, TCase{6000, false}}) {
        app->SetCurLevel(0);
        app->SetMoney(100);
        app->SetScores(0);
        Ready();
        Rules().SetTimeLeft(c.timeLeft);
        Rules().CheckMatches();
        std::string text = TickUntilScript();
        ASSERT_TRUE(Rules().IsWon());
        const int score = Rules().GetScore();
        EXPECT_GT(score, 0);
        EXPECT_EQ(app->GetCurLevel(), 1);
        EXPECT_EQ(app->GetMoney(), 350);
        EXPECT_EQ(app->GetScores(), score);
        EXPECT_EQ(GetLevelResult().levelCash, 250);
        EXPECT_EQ(GetLevelResult().totalCash, 350);
        EXPECT_EQ(GetLevelResult().levelScore, score);
        // The clock runs while the winning balls fade and the board settles.
        EXPECT_NEAR(GetLevelResult().timeLeft, c.timeLeft, 1000);
        EXPECT_EQ(text.find("punctuation.lua") != std::string::npos, c.punctual) << text;
        EXPECT_TRUE(text.ends_with("DoModal('scripts/statistics.lua');SwapToModal('scripts/map.lua');")) << text;
        // The window's task ends with the level.
        EXPECT_FALSE(game->OnAnimate());
        effects.clear();
    }
}

TEST_F(TGameFlowTest, ADefeatShowsTimeUpAndBooksNothing) {
    app->SetMoney(100);
    Ready();
    game->GetLevel().goal = {1000, 0, 0, 0, 0, 0};
    Rules().SetTimeLeft(TGame::kTickMs);
    std::string text = TickUntilScript();
    EXPECT_TRUE(Rules().IsLost());
    EXPECT_EQ(text, "DisplayDialog { 'scripts/leveldescription.lua', body = 'time_up',\ttitle = 'windowtitle'\t}; "
                    "SwapToModal('scripts/map.lua');");
    EXPECT_EQ(app->GetCurLevel(), 0);
    EXPECT_EQ(app->GetMoney(), 100);
}

TEST_F(TGameFlowTest, RestartStartsTheLevelAfreshWithTheDescription) {
    Ready();
    game->GetLevel().goal = {1000, 0, 0, 0, 0, 0};
    Rules().CheckMatches();
    Tick(10);
    ASSERT_GT(Rules().GetScore(), 0);
    std::vector<TPoint> corners;
    for (SBall* ball : Board().Balls())
        corners.push_back(ball->GetCorner());
    effects.clear();
    game->SendGameMessage("restart");
    EXPECT_FALSE(game->IsDialogShown());
    EXPECT_EQ(Rules().GetScore(), 0);
    EXPECT_EQ(Rules().GetPopped(0), 0);
    EXPECT_EQ(Rules().GetTimeLeft(), Rules().GetTimeLimit());
    EXPECT_EQ(Rules().GetState(), kStateFading);
    for (size_t i = 0; i < Board().Balls().size(); ++i) {
        EXPECT_TRUE(Board().Balls()[i]->IsShown());
        EXPECT_EQ(Board().Balls()[i]->GetCorner(), corners[i]);
    }
    Tick();
    ASSERT_FALSE(Scripts().empty());
    EXPECT_NE(Scripts()[0].find("leveldescription.lua', body = 'level0'"), std::string::npos);
}

TEST_F(TGameFlowTest, TrophiesAndTheLastLevelShapeTheEndOfLevelText) {
    struct TCase {
        TLevelEndFacts facts;
        int level;
        std::string expected;
    };
    const std::string stats = "DoModal('scripts/statistics.lua');";
    const TCase cases[] = {
        {{.timeLeft = 60000, .score = 500, .maxCombo = 5},
         0,
         "DoModal('scripts/trophycombo3.lua');DoModal('scripts/trophycombo5.lua');" + stats +
             "SwapToModal('scripts/map.lua');"},
        {{.timeLeft = 60000, .score = 500, .levelAp = 600, .bonusesUsed = 15, .hasTrophy10 = true},
         0,
         "DoModal('scripts/trophy500ap.lua');DoModal('scripts/trophyactivebonus.lua');DoModal('scripts/"
         "trophy10.lua');" +
             stats + "SwapToModal('scripts/map.lua');"},
        {{.timeLeft = 5000, .score = 500},
         5,
         "DoModal('scripts/punctuation.lua');" + stats + "SwapToModal('scripts/finish.lua');"},
    };
    for (const TCase& c : cases) {
        app->DeleteUser(0);
        app->CreateNewUser("Bo");
        app->SetCurLevel(c.level);
        EXPECT_EQ(BookVictory(*app, c.facts), c.expected);
        // Trophies won once are not shown again.
        std::string again = BookVictory(*app, c.facts);
        EXPECT_EQ(again.find("trophycombo"), std::string::npos);
        EXPECT_EQ(again.find("trophy10"), std::string::npos);
        if (c.level == 5) {
            EXPECT_TRUE(app->GetTrophy(ETrophy::kCompleted));
        }
    }
}

TEST_F(TGameFlowTest, AScoreTrophyFliesOnceWhenTheScoreFirstReachesIt) {
    // A 100 x 120 trophy picture, served from memory.
    TPicture cup;
    cup.width = 100;
    cup.height = 120;
    cup.pixels.assign(100 * 120, 0xffc0c0c0u);
    const std::string png = (scratch / "cup.png").string();
    ASSERT_TRUE(WritePng(png, cup));
    std::ifstream in(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RegisterMemoryFile("tropheys/10000.png", bytes.data(), bytes.size());
    struct TUnregister {
        ~TUnregister() { RegisterMemoryFile("tropheys/10000.png", nullptr, 0); }
    } unregister;
    struct TCase {
        bool owns10;
        int score;
        std::vector<std::string> flights;
    };
    const TCase cases[] = {
        {false, 99999, {}},
        {false, 100000, {"trophy tropheys/10000"}},
        {true, 100000, {}},
        {false, 1000000, {"trophy tropheys/10000", "trophy tropheys/100000"}},
    };
    for (const TCase& c : cases) {
        app->SetTrophy(ETrophy::k10, c.owns10);
        Ready();
        effects.clear();
        Rules().AddScore(c.score);
        game->UpdateCounters();
        game->UpdateCounters();
        std::vector<std::string> flights;
        for (const std::string& line : effects)
            if (line.starts_with("trophy "))
                flights.push_back(line);
        EXPECT_EQ(flights, c.flights) << c.score;
        const TTrophyMover& mover = game->GetTrophyMover();
        ASSERT_EQ(mover.Count(), static_cast<int>(c.flights.size())) << c.score;
        if (c.flights.empty())
            continue;
        // The flight starts at the lower right and goes up and to the left on the window's tick.
        const TSprite& picture = *mover.Item(0).sprite;
        EXPECT_FLOAT_EQ(picture.GetPosition().x, 750.0f);
        EXPECT_FLOAT_EQ(picture.GetAlpha(), 0.01f);
        // The picture is centred on that point, and grows about it.
        ASSERT_EQ(picture.GetChildren().size(), 1u);
        EXPECT_EQ(picture.GetChildren()[0]->GetRect(picture.Combine(TDrawRecord{})), (TRect{700, 490, 800, 610}));
        Tick(25);
        EXPECT_LT(picture.GetPosition().x, 700.0f);
        EXPECT_LT(picture.GetPosition().y, 550.0f);
        EXPECT_GT(picture.GetAlpha(), 0.2f);
        const TRect grown = picture.GetChildren()[0]->GetRect(picture.Combine(TDrawRecord{}));
        EXPECT_GT(grown.Width(), 120);
        EXPECT_NEAR((grown.left + grown.right) / 2.0f, picture.GetPosition().x, 1.0f);
        EXPECT_NEAR((grown.top + grown.bottom) / 2.0f, picture.GetPosition().y, 1.0f);
        // About four seconds of flight, then gone at the mover's next sweep.
        Tick(275);
        EXPECT_EQ(mover.Count(), 0) << "gone once faded out";
    }
}

TEST_F(TGameFlowTest, TheFirstRefillExplainsThePanelOncePerPlayer) {
    app->SetTutorialShown(ETutorial::kPanel, false);
    Ready();
    // One colour on a ring of four: every refill matches again, wave after wave.
    game->GetLevel().goal = {1000, 0, 0, 0, 0, 0};
    Rules().CheckMatches();
    const std::string text = "DisplayDialog { 'scripts/tutorial_panel.lua' };";
    for (int i = 0; i < 300; ++i) {
        Tick();
        // The tutorial's layer holds play until it is closed.
        while (platform.Manager().GetTopModal() != game->GetModalParent())
            platform.Manager().PopModal();
    }
    EXPECT_GE(Rules().GetPopped(0), 8);
    const std::vector<std::string> scripts = Scripts();
    EXPECT_EQ(std::count(scripts.begin(), scripts.end(), text), 1);
    game->SendGameMessage("tutorialpanelshown");
    EXPECT_TRUE(app->GetTutorialShown(ETutorial::kPanel));
}

TEST_F(TGameFlowTest, TheLevelsMusicGivesWayToTheJingleOfItsEnd) {
    struct TCase {
        int level;
        const char* music;
    };
    const std::vector<int> minigame{4, 9}, theme2{2, 4, 7};
    for (TCase c : {TCase{4, "audio/music/minigamemusic.ogg"}, TCase{7, "audio/music/gamemusic2.ogg"},
                    TCase{0, "audio/music/gamemusic.ogg"}})
        EXPECT_EQ(TGame::ChooseMusic(c.level, minigame, theme2), c.music) << c.level;

    Ready();
    EXPECT_EQ(Count("music audio/music/gamemusic.ogg"), 1);
    Rules().CheckMatches();
    TickUntilScript();
    EXPECT_EQ(Count("music audio/music/victory.ogg"), 1);
    effects.clear();
    Ready();
    game->GetLevel().goal = {1000, 0, 0, 0, 0, 0};
    Rules().SetTimeLeft(TGame::kTickMs);
    TickUntilScript();
    EXPECT_EQ(Count("music audio/music/lose.ogg"), 1);
}

TEST_F(TGameFlowTest, TheTickRunsOnlyWhileTimeIsShort) {
    Ready();
    game->GetLevel().goal = {1000, 0, 0, 0, 0, 0};
    const int limit = Rules().GetTimeLimit();
    Rules().SetTimeLeft(limit * 16 / 100);
    Tick();
    EXPECT_EQ(Count("tick on"), 0);
    Rules().SetTimeLeft(limit * 14 / 100);
    Tick();
    EXPECT_EQ(Count("tick on"), 1);
    Tick(10);
    EXPECT_EQ(Count("tick on"), 1);
    // Time given back silences it; the end of the level does too.
    Rules().SetTimeLeft(limit / 2);
    Tick();
    EXPECT_EQ(Count("tick off"), 1);
    Rules().SetTimeLeft(limit * 10 / 100);
    Tick();
    EXPECT_EQ(Count("tick on"), 2);
    Rules().SetTimeLeft(TGame::kTickMs);
    TickUntilScript();
    EXPECT_EQ(Count("tick off"), 2);
}

TEST_F(TGameFlowTest, PopsWithinHalfASecondAreHeardAsOne) {
    Ready();
    std::vector<SBall*> balls = Board().Balls();
    ASSERT_EQ(balls.size(), 4u);
    Rules().PopBall(balls[0]);
    Rules().PopBall(balls[1]);
    EXPECT_EQ(Count("sound audio/sfx/pop.ogg"), 2);
    EXPECT_EQ(Count("heard audio/sfx/pop.ogg"), 1);
    platform.Advance(500);
    Rules().PopBall(balls[2]);
    EXPECT_EQ(Count("heard audio/sfx/pop.ogg"), 1);
    platform.Advance(1);
    Rules().PopBall(balls[3]);
    EXPECT_EQ(Count("heard audio/sfx/pop.ogg"), 2);
}

} // namespace

// The "puzzleseed" setting deals the board the auto-player deals for that seed (replays rely on it); a value that
// is not a number is named in the log and the board is dealt at random.
TEST_F(TPuzzleFixture, ThePuzzleSeedSettingDealsTheAutoPlayersBoard) {
    auto dealt = [this](const std::string& setting) {
        SetConfig("puzzleseed", setting);
        progress.level = 1; // the two crossing rings
        game = new TGame();
        game->SetLevelList("::" + FixtureList());
        platform.Manager().GetTopModal()->AddChild(game, true);
        TMapStyleSource source{{"name", "game"}, {"x", 0}, {"y", 0}, {"w", 800}, {"h", 600}};
        game->Init(TWindowStyle(source));
        std::vector<int> kinds;
        for (SBall* ball : Board().Balls())
            kinds.push_back(ball->GetKind());
        delete game;
        game = nullptr;
        SetConfig("puzzleseed", "");
        return kinds;
    };
    // The auto-player deals the same level for seeds 7 and 8 without any setting.
    auto autoPlayersBoard = [this](uint32_t seed) {
        TAutoPlayer player;
        std::vector<int> kinds = player.Play("::" + FixtureList(), 1, seed, 0).dealt;
        SetPuzzleProgress(&progress);
        return kinds;
    };
    const std::vector<int> seven = autoPlayersBoard(7), eight = autoPlayersBoard(8);
    ASSERT_GT(seven.size(), 6u);
    ASSERT_NE(seven, eight);
    EXPECT_EQ(dealt("7"), seven);
    EXPECT_EQ(dealt("8"), eight);
    dealt("7x");
    std::ifstream in(logPath);
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("Setting puzzleseed '7x' is not a number"), std::string::npos) << log.str();
}
