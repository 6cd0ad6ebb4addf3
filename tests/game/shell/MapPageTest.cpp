// The level map on the headless platform: points and marker, "newgame", the minigame choice from levels.xml,
// the store hint in its order and conditions with the looping shop sound, the shine path, the store's script
// text, a new game; the drifting clouds' speeds and wrap; click sparks on the map and the main menu; the
// animation window.
#include "game/shell/MapPage.h"
#include "config/Config.h"
#include "files/FileIndex.h"
#include "game/GameApp.h"
#include "game/puzzle/PuzzleRandom.h"
#include "game/shell/Animation.h"
#include "game/shell/CloudsMover.h"
#include "game/shell/MainMenu.h"
#include "platform/null/NullSoundDevice.h"
#include "render/Texture.h"
#include "sound/Sound.h"
#include "sound/SoundManager.h"
#include "sprites/AnimatedSprite.h"
#include "support/ControlsFixture.h"
#include "window/WindowAnim.h"

#include <algorithm>
#include <cmath>

namespace fs = std::filesystem;

namespace {

// Accepts the app's group and overall volume settings and ignores them, so the app can be built
// without any sound output behind it.
class TNullSound : public TSoundSettingsSink {
public:
    void SetGroupVolume(int, float) override {}
    void SetVolume(float) override {}
};

// The five store bonuses in the order that SetGrades and each case's grade list use: bomb,
// delimeter, colour releaser, paint, match2.
constexpr EStoreBonus kAllBonuses[] = {EStoreBonus::kBomb, EStoreBonus::kDelimeter, EStoreBonus::kColorReleaser,
                                       EStoreBonus::kPaint, EStoreBonus::kMatch2};

// The shipped assets, a player, a sound manager on the null device, and a small level list.
class TMapPageTest : public TControlsFixture {
public:
    fs::path previous = fs::current_path();
    // Named with the process id so that test processes running at once keep separate prefs; SetUp
    // empties it before use as well as TearDown, so a leftover from an earlier run cannot leak
    // into this one.
    fs::path folder = fs::temp_directory_path() / ("vexlies_map_" + std::to_string(::getpid()));
    std::unique_ptr<TSoundManager> sound;
    std::unique_ptr<TGameApp> app;

    // The order matters: the working folder must be the source tree before the file index scans
    // "assets", and the config and file index are ready before the app is built over its prefs
    // file in the scratch folder.
    void SetUp() override {
        fs::current_path(SKERRY_SOURCE_DIR);
        ResetFileIndex();
        ScanFolder(GetFileIndex(), "assets", "");
        TControlsFixture::SetUp();
        sound = std::make_unique<TSoundManager>();
        // The null device is given a clock that always answers zero, so nothing on it advances on
        // its own during a test.
        ASSERT_TRUE(sound->Init(std::make_unique<platform::null::TNullSoundDevice>([] { return uint64_t{0}; })));
        fs::remove_all(folder);
        fs::create_directories(folder);
        SetConfig("encryptionkey", "Tq8w%r!5v,(#kelpz)");
        // The prefs path carries the same "::" prefix that the puzzle fixture gives to paths
        // outside the asset folder.
        app = std::make_unique<TGameApp>(std::make_unique<TNullSound>(), "::" + (folder / "prefs.dat").string());
        app->CreateNewUser("Ann");
        // Sixty levels is more than the 44 map points, so the cases at 44 and 50 below are within
        // the count, while 75 in the style test is beyond it.
        app->SetLevelCount(60);
        // Registered so that the Lua MakeDialog text in the tests can build these windows by their
        // type names.
        script->RegisterWindowType("MapWindow", &TMapPage::Create);
        script->RegisterWindowType("MainMenu", &TMainMenu::Create);
        script->RegisterWindowType("Anim", &SAnimation::Create);
        // The tick count is shared by all map pages; zeroing it keeps one test's ticks from
        // carrying into the next.
        TMapPage::SharedTicks() = 0;
        // Price tables of the test: each bonus after the bomb is cheaper at grade 1 than the one before it
        // (except paint), so a locked bonus would show; grade 2 costs 1000 and grade 3 costs 1.
        ASSERT_TRUE(Run(R"(
            Bomb_1 = { price = 300 } Delimeter_1 = { price = 200 } ColorReleaser_1 = { price = 150 }
            Paint_1 = { price = 400 } Match2_1 = { price = 100 }
            Bomb_2 = { price = 1000 } Delimeter_2 = { price = 1000 } ColorReleaser_2 = { price = 1000 }
            Paint_2 = { price = 1000 } Match2_2 = { price = 1000 }
            Bomb_3 = { price = 1 } Delimeter_3 = { price = 1 } ColorReleaser_3 = { price = 1 }
            Paint_3 = { price = 1 } Match2_3 = { price = 1 }
            Bomb_4 = { price = 1 })"));
    }
    // SetUp's steps are undone in reverse: config, scratch folder and file index after the app,
    // the old working folder next, and the base fixture last.
    void TearDown() override {
        // The windows (and their sounds) go before the sound manager and the player data.
        Clear();
        app.reset();
        sound.reset();
        ClearConfig();
        fs::remove_all(folder);
        ResetFileIndex();
        fs::current_path(previous);
        TControlsFixture::TearDown();
    }

    // A map page with points 0 … 43 on a grid, the marker, "newgame" and a store entry; extra keys go in.
    TMapPage* MakeMap(const std::string& keys = "", const std::string& store = "x = 100, y = 50, w = 45, h = 30") {
        // Point i sits at x = 10 + 15·i, y = 300, so point 5 is at (85, 300), the marker corner
        // that the level-5 case expects.
        std::string points;
        for (int i = 0; i < TMapPage::kPointCount; ++i)
            points += "Window { name = 'point" + std::to_string(i) + "', x = " + std::to_string(10 + 15 * i) +
                      ", y = 300, w = 12, h = 12 },";
        // The default store text puts the entry at (100, 50), 45 by 30, which the shine path test
        // relies on.
        const bool made =
            Run("MakeDialog { MapWindow { name = 'map', x = 0, y = 0, w = 800, h = 600" + keys + ", " + points +
                "Window { name = 'currentpoint', x = 700, y = 500, w = 12, h = 12 },"
                "Button { name = 'newgame', x = 0, y = 560, w = 80, h = 30 },"
                "Button { name = 'bonusstore', " +
                store + " } } }");
        // A script failure is recorded here, but the lookup still runs, so callers check the
        // answer against null.
        EXPECT_TRUE(made);
        return FindAs<TMapPage>("map");
    }
    // Empties the layer; the windows go at the next event.
    void Clear() {
        // The windows leave only at the next event, so an idle event is sent at once to make the
        // layer empty before the next case.
        Run("ClearModalChildren()");
        platform.Send(kEventIdle);
    }
    // Counts a window as visible only when it exists and has kWindowEnabled set; a missing window
    // is not visible.
    bool Visible(const std::string& name) { return Find(name) && Find(name)->HasFlag(kWindowEnabled); }
    bool ShopPlaying() { return TSoundManager::GetSound(TMapPage::kShopSound, false, 1000)->IsPlaying(); }
    // Walks the grades alongside kAllBonuses, one value per bonus, so each list must hold at least
    // five values.
    void SetGrades(std::initializer_list<int> grades) {
        auto grade = grades.begin();
        for (EStoreBonus bonus : kAllBonuses)
            app->SetGrade(bonus, *grade++);
    }
};

} // namespace

TEST_F(TMapPageTest, PointsMarkerAndNewGameFollowTheLevel) {
    struct Case {
        int level;
        bool completed;
        bool newgame;
        int points;    // Points shown: 0 … points − 1
        TPoint marker; // The marker's corner
    };
    // Point i shown for i below the level; the marker goes on point `level`, e.g. level 5 at x =
    // 10 + 15·5 = 85. From 44 on every point shows and the marker keeps its styled corner (700,
    // 500).
    const Case cases[] = {
        {0, false, false, 0, {10, 300}},   // A new player: no new game yet, the marker on the first point
        {0, true, true, 0, {10, 300}},     // Back at the start after the last level: a new game is offered
        {5, false, true, 5, {85, 300}},    // On the way
        {44, false, true, 44, {700, 500}}, // Past the last point: all shown, the marker stays where it was put
        {50, false, true, 44, {700, 500}},
    };
    // Each case sets the player's level and completed trophy before the map is built, then clears
    // it so the next case starts on an empty layer.
    for (const Case& c : cases) {
        app->SetCurLevel(c.level);
        app->SetTrophy(ETrophy::kCompleted, c.completed);
        TMapPage* map = MakeMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->GetCurrentLevel(), c.level);
        EXPECT_EQ(Visible("newgame"), c.newgame) << c.level;
        for (int i = 0; i < TMapPage::kPointCount; ++i)
            EXPECT_EQ(Visible("point" + std::to_string(i)), i < c.points) << "level " << c.level << " point " << i;
        EXPECT_EQ(Find("currentpoint")->GetFrame().left, c.marker.x) << c.level;
        EXPECT_EQ(Find("currentpoint")->GetFrame().top, c.marker.y) << c.level;
        Clear();
    }
}

TEST_F(TMapPageTest, TheStyleChoosesTheLevelTruncatedAndWithinTheCount) {
    app->SetCurLevel(2);
    // The style's 7.9 is truncated to 7 and overrides the player's level 2, which is then stored;
    // points 0 to 6 show and point 7 does not.
    TMapPage* map = MakeMap(", current = 7.9");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetCurrentLevel(), 7);
    EXPECT_EQ(app->GetCurLevel(), 7);
    EXPECT_TRUE(Visible("point6"));
    EXPECT_FALSE(Visible("point7"));
    Clear();
    // A level beyond the count is shown but not stored.
    map = MakeMap(", current = 75");
    EXPECT_EQ(map->GetCurrentLevel(), 75);
    EXPECT_EQ(app->GetCurLevel(), 7);
}

TEST_F(TMapPageTest, TheMinigameComesFromTheLevelListForListedLevelsOnly) {
    // A level list of twelve levels whose entries 3, 5, 7 and 8 name a minigame.
    AddFile("levels.xml", "<vexlis><levelcount>12</levelcount><3 minigame='BALOONS'/><5 minigame='Memory'/>"
                          "<7 minigame='MeMoRy'/><8 minigame='chess'/></vexlis>");
    struct Case {
        int level;
        const char* minigames;
        bool memory, baloons;
    };
    // The minigames list decides which levels' attributes are read: level 5 is not listed, level
    // 8's "chess" is neither game, and a nil list reads nothing.
    const Case cases[] = {
        {7, "{ 3, 7 }", true, false}, // Memory in any letter case
        {3, "{ 3, 7 }", false, true},
        {5, "{ 3, 7 }", false, false},        // Not listed: the attribute is not read
        {8, "{ 'x', 8 }", false, false},      // Listed, but no minigame of that name
        {7, "{ 'x', 2, 7, 7 }", true, false}, // Entries that are not numbers never match
        {7, "nil", false, false},
    };
    for (const Case& c : cases) {
        // Both globals are reset to "unset" so each case must write them; one left unwritten fails
        // both checks.
        ASSERT_TRUE(Run("minigame_memory = 'unset'; minigame_baloons = 'unset'"));
        MakeMap(", current = " + std::to_string(c.level) + ", minigames = " + c.minigames);
        EXPECT_EQ(Global("minigame_memory"), c.memory ? "true" : "false") << c.level << " " << c.minigames;
        EXPECT_EQ(Global("minigame_baloons"), c.baloons ? "true" : "false") << c.level << " " << c.minigames;
        Clear();
    }
}

TEST_F(TMapPageTest, TheStoreHintChecksTheNextGradeOfEachBonusOnOffer) {
    struct Case {
        const char* what;
        std::initializer_list<int> grades; // Bomb, delimeter, colour releaser, paint, match2
        int money;
        bool hint;
    };
    // The next grade's price decides: from grade 0 the bomb costs 300. At {1,0,0,0,0} with 199,
    // the delimeter (200) is short and the colour releaser (150) stays locked. At {3,3,1,0,0} with
    // 399, paint (400) is short and match2 (100) is locked. At all grade 3 even 100000 shows
    // nothing, although Bomb_4 is priced.
    const Case cases[] = {
        {"bomb at the price", {0, 0, 0, 0, 0}, 300, true},
        {"bomb one short; the others locked", {0, 0, 0, 0, 0}, 299, false},
        {"delimeter after a bomb", {1, 0, 0, 0, 0}, 200, true},
        {"colour releaser locked before a delimeter", {1, 0, 0, 0, 0}, 199, false},
        {"paint after the colour releaser", {3, 3, 1, 0, 0}, 400, true},
        {"paint one short; match2 locked", {3, 3, 1, 0, 0}, 399, false},
        {"match2 grade 3 after grade 2", {3, 3, 3, 3, 2}, 1, true},
        {"all at the top grade", {3, 3, 3, 3, 3}, 100000, false},
    };
    // Grades and money are set before the map is made, since the map judges the hint when it is
    // built; clearing it must also stop the shop sound.
    for (const Case& c : cases) {
        SetGrades(c.grades);
        app->SetMoney(c.money);
        TMapPage* map = MakeMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->HasStoreHint(), c.hint) << c.what;
        EXPECT_EQ(ShopPlaying(), c.hint) << c.what << ": the shop sound loops with the hint";
        Clear();
        EXPECT_FALSE(ShopPlaying()) << c.what << ": the sound goes with the map";
    }
}

TEST_F(TMapPageTest, PricesThatAreMissingZeroOrNegativeNeverHint) {
    // With 5000 in hand, a missing table, an empty one, a zero, a negative or a text price still
    // gives no hint for the bomb.
    app->SetMoney(5000);
    for (const char* table : {"Bomb_1 = nil", "Bomb_1 = {}", "Bomb_1 = { price = 0 }", "Bomb_1 = { price = -5 }",
                              "Bomb_1 = { price = 'a lot' }"}) {
        ASSERT_TRUE(Run(table));
        EXPECT_FALSE(MakeMap()->HasStoreHint()) << table;
        Clear();
    }
    // 99.9 is cut to 99, so exactly 99 in money is enough for the hint.
    ASSERT_TRUE(Run("Bomb_1 = { price = 99.9 }")); // Truncated to 99
    app->SetMoney(99);
    EXPECT_TRUE(MakeMap()->HasStoreHint());
}

TEST_F(TMapPageTest, LeavingTheStoreChecksAgainWithinTwentyOneTicks) {
    app->SetMoney(350);
    TMapPage* map = MakeMap();
    ASSERT_TRUE(map->HasStoreHint());
    ASSERT_TRUE(ShopPlaying());
    // The store itself is out of this test: DoModal notes what it was asked to open.
    ASSERT_TRUE(Run("function DoModal(file) gOpened = file; gMoneySeen = gMoney end GoToBonusStore()"));
    EXPECT_EQ(Global("gOpened"), "scripts/store.lua");
    EXPECT_EQ(Global("gMoneySeen"), "350");
    EXPECT_FALSE(map->HasStoreHint());
    EXPECT_FALSE(ShopPlaying()) << "the shop sound stops at once";

    // For kHintCheckTicks ticks the hint stays off; the tick after that checks again, and with 350
    // still over the bomb's 300 the hint and its sound come back.
    for (int tick = 1; tick <= TMapPage::kHintCheckTicks; ++tick) {
        map->OnAnimate();
        EXPECT_FALSE(map->HasStoreHint()) << tick;
    }
    map->OnAnimate();
    EXPECT_TRUE(map->HasStoreHint()) << "noticed on the 21st tick";
    EXPECT_TRUE(ShopPlaying());

    // Money spent in the store: no hint after the check.
    ASSERT_TRUE(Run("GoToBonusStore()"));
    app->SetMoney(20);
    for (int tick = 0; tick <= TMapPage::kHintCheckTicks * 3; ++tick)
        map->OnAnimate();
    EXPECT_FALSE(map->HasStoreHint());
    EXPECT_FALSE(ShopPlaying());
}

TEST_F(TMapPageTest, TheStoreScriptIsTwoStatementsThatRunInOurLua) {
    // The money is written as a number into the first statement and the store script is named in
    // the second.
    EXPECT_EQ(TMapPage::StoreScript(250), "gMoney=250;DoModal(\"scripts/store.lua\");");
    ASSERT_TRUE(Run("function DoModal(file) gOpened = file end"));
    ASSERT_TRUE(Run(TMapPage::StoreScript(250)));
    EXPECT_EQ(Global("gMoney"), "250");
    EXPECT_EQ(Global("gOpened"), "scripts/store.lua");
    // Once the map is gone the functions do nothing.
    MakeMap();
    Clear();
    ASSERT_TRUE(Run("gOpened = nil function SwapToModal(file) gOpened = file end"));
    ASSERT_TRUE(Run("GoToBonusStore() NewGame() StopMusic()"));
    EXPECT_EQ(Global("gOpened"), "");
}

TEST_F(TMapPageTest, TheShinePathRunsClockwiseRoundTheStoreEntry) {
    TMapPage* map = MakeMap();
    // The entry covers (100, 50) to (145, 80).
    const std::vector<TPoint> expected = {{145, 50}, {145, 65}, {145, 80}, {130, 80}, {115, 80},
                                          {100, 80}, {100, 65}, {100, 50}, {115, 50}, {130, 50}};
    ASSERT_EQ(map->GetShinePath().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(map->GetShinePath()[i].x, expected[i].x) << i;
        EXPECT_EQ(map->GetShinePath()[i].y, expected[i].y) << i;
    }
    // The pool's current index is read before each step, and the step puts that system on the next
    // path point; twelve steps go once round the ten points and two on, leaving the cursor at 2.
    for (size_t step = 0; step < expected.size() + 2; ++step) {
        const int system = map->GetShinePool().Index();
        const TPoint point = expected[step % expected.size()];
        map->ShineStep();
        EXPECT_EQ(map->GetShinePool().System(system).X(), point.x) << step;
        EXPECT_EQ(map->GetShinePool().System(system).Y(), point.y) << step;
    }
    EXPECT_EQ(map->GetShineCursor(), 2u) << "round the path and on";
    Clear();

    // Without a store entry nothing shines.
    ASSERT_TRUE(Run("MakeDialog { MapWindow { name = 'map', x = 0, y = 0, w = 800, h = 600 } }"));
    map = FindAs<TMapPage>("map");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->GetShinePath().empty());
    map->ShineStep();
    EXPECT_EQ(map->GetShinePool().Index(), 0);
}

TEST_F(TMapPageTest, NewGameStartsThePlayerAfreshAndSwapsToTheGame) {
    app->SetCurLevel(9);
    app->SetScores(12345);
    app->SetMoney(700);
    SetGrades({3, 2, 1, 1, 1});
    for (ETutorial tutorial :
         {ETutorial::kBall, ETutorial::kActiveBall, ETutorial::kTime, ETutorial::kPanel, ETutorial::kBonusPanel})
        app->SetTutorialShown(tutorial, true);
    app->SetActionPoints(77);
    app->AddBonusUsed(12);
    app->SetTrophy(ETrophy::kPunctuation, true);
    MakeMap();
    // SwapToModal is replaced so the test sees which screen NewGame swaps to without leaving the
    // map.
    ASSERT_TRUE(Run("function SwapToModal(file) gSwapped = file end NewGame()"));
    EXPECT_EQ(Global("gSwapped"), "scripts/game.lua");
    EXPECT_EQ(app->GetCurLevel(), 0);
    EXPECT_EQ(app->GetScores(), 0);
    EXPECT_EQ(app->GetMoney(), 0);
    for (EStoreBonus bonus : kAllBonuses)
        EXPECT_EQ(app->GetGrade(bonus), 0);
    for (ETutorial tutorial :
         {ETutorial::kBall, ETutorial::kActiveBall, ETutorial::kTime, ETutorial::kPanel, ETutorial::kBonusPanel})
        EXPECT_FALSE(app->GetTutorialShown(tutorial));
    EXPECT_EQ(app->GetActionPoints(), 0);
    EXPECT_EQ(app->GetBonusUsed(), 0);
    EXPECT_TRUE(app->GetTrophy(ETrophy::kPunctuation)) << "trophies stay";
}

TEST_F(TMapPageTest, TheMapAndMenuMusicLoopWhileTheirScreensLast) {
    // Each screen starts its own looping music in the music group when built and stops it when
    // cleared.
    for (auto [dialog, file] : {std::pair{"MapWindow", TMapPage::kMusic}, std::pair{"MainMenu", TMainMenu::kMusic}}) {
        ASSERT_TRUE(
            Run(std::string("MakeDialog { ") + dialog + " { name = 'page', x = 0, y = 0, w = 800, h = 600 } }"));
        auto music = TSoundManager::GetSound(file, true, TGameApp::kMusicGroup);
        ASSERT_NE(music, nullptr) << file;
        EXPECT_TRUE(music->IsPlaying()) << file;
        Clear();
        EXPECT_FALSE(music->IsPlaying()) << file << " stops with its screen";
    }
    MakeMap();
    auto music = TSoundManager::GetSound(TMapPage::kMusic, true, TGameApp::kMusicGroup);
    ASSERT_TRUE(music->IsPlaying());
    // StopMusic silences the map's music while the map itself stays open.
    ASSERT_TRUE(Run("StopMusic()"));
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(TMapPageTest, ClicksSparkOnTheMapAndTheMainMenu) {
    for (const char* dialog : {"MapWindow { name = 'page', x = 0, y = 0, w = 800, h = 600 }",
                               "MainMenu { name = 'page', x = 0, y = 0, w = 800, h = 600 }"}) {
        // The top layer is sized to the screen so that the click at (321, 123) lands inside the
        // page.
        Top()->SetSize(800, 600);
        ASSERT_TRUE(Run(std::string("MakeDialog { ") + dialog + " }"));
        TWindow* page = Find("page");
        ASSERT_NE(page, nullptr);
        // IsKindOf with the map's create function tells the map from the menu; both pages hand out
        // a click pool of the same type.
        SParticlePool& pool = page->IsKindOf(&TMapPage::Create) ? static_cast<TMapPage*>(page)->GetClickPool()
                                                                : static_cast<TMainMenu*>(page)->GetClickPool();
        // A click starts the pool's first system at the click point and moves the index to 1; five
        // animate ticks then put live sparks in the air.
        Click(TPoint{321, 123});
        EXPECT_EQ(pool.Index(), 1) << dialog;
        EXPECT_EQ(pool.System(0).X(), 321) << dialog;
        EXPECT_EQ(pool.System(0).Y(), 123) << dialog;
        for (int tick = 0; tick < 5; ++tick)
            page->OnAnimate();
        EXPECT_GT(pool.LiveCount(), 0) << dialog << ": sparks fly";
        // Drawn in a frame of the window manager, inside the 2-D state the particles need.
        platform.Display().ClearCalls();
        platform.Manager().Invalidate();
        platform.Manager().Render(true);
        EXPECT_EQ(Log().find("outside a 2-D frame"), std::string::npos) << dialog;
        EXPECT_GT(std::count_if(platform.Display().Calls().begin(), platform.Display().Calls().end(),
                                [](const std::string& call) { return call.rfind("Draw ", 0) == 0; }),
                  0)
            << dialog;
        Clear();
    }
}

TEST_F(TMapPageTest, TheMenuAndTheMapSetUpTheirCloudsFromTheStyle) {
    // Six picture names, one of them empty; both speed bounds are 100, giving one pixel per tick.
    const std::string clouds =
        ", clouds_x = 10, clouds_y = 20, clouds_w = 500, clouds_h = 100, "
        "clouds_speed_min = 100, clouds_speed_max = 100, "
        "clouds_tex = { 'map/cloud1', '', 'map/cloud2', 'map/cloud3', 'map/cloud4', 'map/cloud5' }";
    for (auto [type, count] : {std::pair{"MapWindow", TMapPage::kClouds}, std::pair{"MainMenu", TMainMenu::kClouds}}) {
        ASSERT_TRUE(Run(std::string("MakeDialog { ") + type + " { name = 'page', x = 0, y = 0, w = 800, h = 600" +
                        clouds + " } }"));
        TWindow* page = Find("page");
        ASSERT_NE(page, nullptr);
        SCloudsMover& mover = page->IsKindOf(&TMapPage::Create) ? static_cast<TMapPage*>(page)->GetClouds()
                                                                : static_cast<TMainMenu*>(page)->GetClouds();
        EXPECT_EQ(mover.GetParent(), page);
        EXPECT_EQ(mover.GetFrame().left, 10);
        EXPECT_EQ(mover.GetFrame().top, 20);
        EXPECT_EQ(mover.Width(), 500);
        EXPECT_EQ(mover.Height(), 100);
        // Each page asks for its own number of clouds from this list of names.
        ASSERT_EQ(mover.Count(), count) << type << ": empty names are left out";
        EXPECT_EQ(mover.Item(0).sprite->GetDrawable()->Width(), 180) << "cloud1 first";
        EXPECT_EQ(mover.Item(1).sprite->GetDrawable()->Width(), 140) << "then cloud2";
        Clear();
    }
}

TEST_F(TMapPageTest, CloudsDriftAtTheirSpeedsAndComeBackFromTheLeft) {
    AddPicture("cloud_small", 40, 20, 0xffffffffu);
    AddPicture("cloud_tall", 30, 150, 0xffffffffu);
    struct Case {
        int speedMin, speedMax;
        std::vector<float> allowed; // Pixels per tick
    };
    // The speed bounds in hundredths of a pixel per tick: 250 to 252 allows 2.5, 2.51 or 2.52.
    const Case cases[] = {
        {100, 100, {1.0f, 1.01f}}, // Equal bounds: the upper one is one more
        {250, 252, {2.5f, 2.51f, 2.52f}},
    };
    // A fixed seed, so the speeds and places drawn are the same on every run.
    TPuzzleRandom random(7);
    for (const Case& c : cases) {
        SCloudsMover mover;
        SCloudsMover::TSetup setup;
        setup.w = 300;
        setup.h = 100;
        setup.speedMin = c.speedMin;
        setup.speedMax = c.speedMax;
        setup.textures.assign(12, "cloud_small");
        mover.SetUp(setup, 12, random);
        ASSERT_EQ(mover.Count(), 12);
        for (int i = 0; i < mover.Count(); ++i) {
            const TMoverItem& item = mover.Item(i);
            EXPECT_TRUE(std::any_of(c.allowed.begin(), c.allowed.end(), [&](float v) {
                return std::abs(item.velocity.x - v) < 1e-4f;
            })) << item.velocity.x;
            EXPECT_EQ(item.velocity.y, 0.0f);
            const TVec2 at = item.sprite->GetPosition();
            // y stays at most 80, the strip's 100 less the cloud's 20, so every cloud lies wholly
            // inside the strip.
            EXPECT_TRUE(at.x >= 0 && at.x <= 300 && at.y >= 0 && at.y <= 80) << at.x << "," << at.y;
            // One tick of cloud motion moves a cloud by its speed.
            mover.Update(SCloudsMover::kTickFlightMs);
        }
    }

    // A cloud past the right edge comes back fully outside the left edge; one on the edge, or moving left, stays.
    SCloudsMover mover;
    mover.SetSize(300, 100);
    auto cloud = [&](float x, float speed) {
        TMoverItem item;
        item.sprite = CreateSprite(0, GetTexture("cloud_small"));
        item.sprite->SetPosition(x, 10);
        item.velocity = TVec2{speed, 0};
        mover.Add(item);
        return item.sprite;
    };
    // After one tick, passing reaches 300.5, past the width of 300, and wraps to −40, its own
    // width to the left; reaching ends on 300 exactly and stays; leaving moves left to 300.5 and
    // stays.
    auto passing = cloud(299.5f, 1.0f), reaching = cloud(299.0f, 1.0f), leaving = cloud(301.0f, -0.5f);
    mover.Update(SCloudsMover::kTickFlightMs);
    EXPECT_FLOAT_EQ(passing->GetPosition().x, -40.0f);
    EXPECT_FLOAT_EQ(passing->GetPosition().y, 10.0f);
    EXPECT_FLOAT_EQ(reaching->GetPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(leaving->GetPosition().x, 300.5f);
    // At scale 2 the 40-pixel cloud is 80 wide, so it comes back at −80.
    passing->SetScale(2, 2); // The bounding box counts, scale included
    passing->SetPosition(300.5f, 10);
    mover.Update(SCloudsMover::kTickFlightMs);
    EXPECT_FLOAT_EQ(passing->GetPosition().x, -80.0f);

    // A picture taller than the strip sits at its top; a missing one is left out with a log line.
    SCloudsMover tall;
    SCloudsMover::TSetup setup;
    setup.w = 300;
    setup.h = 100;
    setup.textures = {"cloud_tall", "no_such_cloud"};
    // Two clouds are asked for but only one picture exists: the 150-high one is taken and placed
    // at the top of the 100-high strip.
    tall.SetUp(setup, 2, random);
    ASSERT_EQ(tall.Count(), 1);
    EXPECT_LE(tall.Item(0).sprite->GetPosition().y, 1.0f);
    EXPECT_NE(Log().find("no_such_cloud"), std::string::npos);
}

TEST_F(TMapPageTest, TheAnimWindowPlaysItsSourceOnItsLayersClock) {
    ASSERT_TRUE(Run("MakeDialog { Anim { name = 'spin', source = 'anim/demo/spinner.xml', x = 40, y = 50 }, "
                    "Anim { name = 'empty', x = 0, y = 0 } }"));
    auto* spin = FindAs<SAnimation>("spin");
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(spin->GetSprite(), nullptr);
    EXPECT_TRUE(spin->GetSprite()->IsPlaying(0));
    ASSERT_NE(spin->GetAnimation(), nullptr);
    // The animation runs with kAnimatePeriodMs, and the sprite reads the top layer's clock, so it
    // keeps that layer's time.
    EXPECT_EQ(spin->GetAnimation()->GetPeriod(), SAnimation::kAnimatePeriodMs);
    EXPECT_EQ(spin->GetSprite()->GetClock(), &Top()->GetClock());
    EXPECT_EQ(spin->GetFrame().left, 40) << "placed by the layout";

    auto* empty = FindAs<SAnimation>("empty");
    ASSERT_NE(empty, nullptr);
    // An Anim with no source gets neither sprite nor animation and leaves a log line naming the
    // window.
    EXPECT_EQ(empty->GetSprite(), nullptr);
    EXPECT_EQ(empty->GetAnimation(), nullptr);
    EXPECT_NE(Log().find("Anim empty: no source"), std::string::npos);
}
