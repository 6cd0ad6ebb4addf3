// Level files, level settings, level loading and refusal, and the puzzle's random draws.
#include "PuzzleFixture.h"

#include "files/FileIndex.h"
#include "files/XmlNode.h"
#include "game/puzzle/LevelFile.h"
#include "game/puzzle/LevelSettings.h"
#include "game/puzzle/PuzzleRandom.h"

#include <chrono>
#include <map>
#include <sstream>

namespace {

using TLevelTest = TPuzzleFixture;

// Parses the XML text and reads one level's settings from the root "vexlis" element. The settings
// are returned even when reading fails, and a failure is seen only through faultOut.
TLevelSettings Read(const std::string& xml, int level = 0, bool editor = false, std::string* faultOut = nullptr) {
    TXmlNode document;
    document.ParseText(xml);
    TLevelSettings settings;
    std::string fault;
    bool ok = ReadLevelSettings(*document.FindChild("vexlis"), level, editor, settings, fault);
    if (faultOut)
        *faultOut = ok ? "" : fault;
    return settings;
}

} // namespace

TEST(PuzzleRandomTest, UnitDrawStaysBelowOne) {
    // The largest outputs round to 1.0f in single precision; the draw must still stay inside its range.
    for (uint32_t bits : {0xFFFFFFFFu, 0xFFFFFF80u, 0xFFFFFF7Fu})
        EXPECT_LT(TPuzzleRandom::UnitFromBits(bits), 1.0f) << bits;
    // The lowest input maps to exactly 0, so the range is [0, 1).
    EXPECT_EQ(TPuzzleRandom::UnitFromBits(0), 0.0f);
    TPuzzleRandom random(1);
    std::map<int, int> seen;
    // 30000 draws from RandomInt(0, 2) must produce all three values, which shows both bounds are
    // inclusive, each about 10000 times within 500.
    for (int i = 0; i < 30000; ++i)
        ++seen[random.RandomInt(0, 2)];
    ASSERT_EQ(seen.size(), 3u);
    for (auto [value, count] : seen)
        EXPECT_NEAR(count, 10000, 500) << value;
}

TEST(PuzzleRandomTest, NoRepeatDrawNeverGivesTheSameValueTwiceInARow) {
    TPuzzleRandom random(3);
    int last = random.RandomIntNoRepeat(0, 3);
    for (int i = 0; i < 2000; ++i) {
        // Every draw is compared with the one before it across 2000 draws over four values.
        int next = random.RandomIntNoRepeat(0, 3);
        ASSERT_NE(next, last);
        last = next;
    }
    EXPECT_EQ(random.RandomIntNoRepeat(5, 5), 5); // one value: no endless redraw
    EXPECT_EQ(random.RandomIntNoRepeat(5, 5), 5);
}

TEST(LevelFileTest, WriterAndReaderAgreeAndDamagedFilesAreTold) {
    TLevelFile file;
    file.slots = {{10, 20}, {70, 20}, {70, 80}};
    file.links[0] = {0, 1, 2, 0};
    file.links[9] = {2, 1};
    std::string bytes = file.ToBytes();
    // The expected size adds 7 header bytes, 4, then 8 for each of the 3 slots, 4 for each of 10
    // links, and 4 per link entry (4 in link 0 and 2 in link 9): 99 bytes in all.
    ASSERT_EQ(bytes.size(), 7u + 4 + 3 * 8 + 10 * 4 + 4 * 4 + 2 * 4);
    EXPECT_EQ(bytes.substr(0, 7), std::string("VEXLIS\0", 7));
    TLevelFile back;
    std::string fault;
    ASSERT_EQ(back.Parse(bytes, fault), ELevelFileStatus::kOk);
    EXPECT_EQ(back.slots, file.slots);
    EXPECT_EQ(back.links, file.links);

    // A changed header letter is reported as not a level file, not as damage.
    EXPECT_EQ(back.Parse("VEXLIT" + bytes.substr(6), fault), ELevelFileStatus::kNotLevelFile);
    // Dropping the last byte cuts into link 9, and the fault text must name that link.
    EXPECT_EQ(back.Parse(bytes.substr(0, bytes.size() - 1), fault), ELevelFileStatus::kDamaged);
    EXPECT_NE(fault.find("link 9"), std::string::npos);
    std::string huge = bytes;
    // Bytes 7 to 10 follow the header and hold the slot count. Claiming 0xFFFFFFFF slots in a file
    // of about 99 bytes must end in a damage report.
    huge[7] = huge[8] = huge[9] = huge[10] = '\xff'; // four thousand million slots in a few bytes
    EXPECT_EQ(back.Parse(huge, fault), ELevelFileStatus::kDamaged);

    TLevelFile empty;
    // A default file with no slots and no links round-trips and still counts as playable.
    ASSERT_EQ(empty.Parse(TLevelFile{}.ToBytes(), fault), ELevelFileStatus::kOk);
    EXPECT_TRUE(empty.slots.empty());
    EXPECT_TRUE(empty.CheckPlayable(fault));
}

TEST(LevelFileTest, UnplayableBoardsAreNamed) {
    struct TCase {
        std::vector<TPoint> slots;
        std::vector<uint32_t> link;
        const char* fault;
    };
    // Each case fills only link 3. The faults cover an index equal to the slot count, a slot far
    // right, a slot at negative coordinates, and a link that visits one slot only, once or twice.
    // The last case is a closed triangle whose corner at (760, 560) is still accepted.
    const TCase cases[] = {
        {{{0, 0}, {60, 0}}, {0, 1, 2}, "names slot 2 of 2"},
        {{{0, 0}, {60, 0}, {5000, 0}}, {0, 1}, "far off the screen"},
        {{{0, 0}, {-100, -100}}, {0, 1}, "far off the screen"},
        {{{0, 0}, {60, 0}}, {1}, "single slot"},
        {{{0, 0}, {60, 0}}, {1, 1}, "single slot"},
        {{{0, 0}, {60, 0}, {760, 560}}, {0, 1, 2, 0}, nullptr},
    };
    for (const TCase& c : cases) {
        TLevelFile file;
        file.slots = c.slots;
        file.links[3] = c.link;
        std::string fault;
        bool playable = file.CheckPlayable(fault);
        // A board is playable exactly when the case expects no fault text.
        EXPECT_EQ(playable, c.fault == nullptr) << fault;
        if (c.fault) {
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        }
    }
}

TEST(LevelSettingsTest, SettingsAndTheirDefaults) {
    TLevelSettings s = Read(R"(<vexlis><levelcount>12</levelcount><0>
        <filename>levels/a.vlv</filename><background>bg/sea</background><path>paths/a</path>
        <smartdrag>TRUE</smartdrag><timeout>90</timeout>
        <balls><x><sprite>0</sprite><count>4</count></x><y><sprite>0</sprite><count>7</count></y>
               <z><sprite>3</sprite><count>2</count></z></balls>
        <animation><a>anim/idle1.xml</a><b>anim/idle2.xml</b></animation>
        <wear p="5"><a>wear/hat</a><b>wear/scarf</b></wear>
        <bonus bomb="9" lightning="1" actionpoints="30"/><cash>250</cash></0></vexlis>)");
    EXPECT_EQ(s.levelCount, 12);
    EXPECT_EQ(s.fileName, "levels/a.vlv");
    EXPECT_EQ(s.background, "bg/sea");
    EXPECT_EQ(s.pathImage, "paths/a");
    EXPECT_TRUE(s.smartDrag);
    // The timeout is given in seconds and stored in milliseconds: 90 becomes 90000.
    EXPECT_EQ(s.timeLimit, 90000);
    // The colours list holds one entry per child of balls, in order, and that entry is its sprite
    // number, so x and y both add colour 0.
    EXPECT_EQ(s.colours, (std::vector<int>{0, 0, 3}));
    // The goal is indexed by colour: colour 0 takes y's count of 7 rather than x's 4, and colour 3
    // takes 2.
    EXPECT_EQ(s.goal, (std::array<int, 6>{7, 0, 0, 2, 0, 0})); // the last listing of a colour wins
    EXPECT_EQ(s.animations, (std::vector<std::string>{"anim/idle1.xml", "anim/idle2.xml"}));
    EXPECT_EQ(s.wearOdds, 5);
    EXPECT_EQ(s.wear, (std::vector<std::string>{"wear/hat", "wear/scarf"}));
    // Each bonus attribute fills its own index in the 11 odds: bomb at 6, lightning at 7,
    // actionpoints at 10.
    EXPECT_EQ(s.bonusOdds, (std::array<int, 11>{0, 0, 0, 0, 0, 0, 9, 1, 0, 0, 30}));
    EXPECT_EQ(s.cash, 250);

    const char* bare = "<vexlis><0><balls><a><sprite>2</sprite></a></balls></0></vexlis>";
    TLevelSettings d = Read(bare);
    EXPECT_EQ(d.timeLimit, 0xFFFFFFF);
    EXPECT_FALSE(d.smartDrag);
    // A colour listed without a count adds no goal.
    EXPECT_EQ(d.goal[2], 0);
    EXPECT_EQ(d.wearOdds, 0);
    EXPECT_TRUE(d.animations.empty());
    // In editor mode the level's filename and timeout are ignored: the editor board is used and
    // the time limit falls back to the same value as an unset timeout.
    TLevelSettings editor = Read("<vexlis><0><timeout>90</timeout><filename>x.vlv</filename><balls><a><sprite>2"
                                 "</sprite></a></balls></0></vexlis>",
                                 0, true);
    EXPECT_EQ(editor.fileName, "assets/editor/editor.vlv");
    EXPECT_EQ(editor.timeLimit, 0xFFFFFFF);

    std::string fault;
    Read(bare, 1, false, &fault);
    // The root has an element only for level 0, so level 1 fails.
    EXPECT_EQ(fault, "no element for level 1");
    Read("<vexlis><0><timeout>5</timeout></0></vexlis>", 0, false, &fault);
    EXPECT_EQ(fault, "level 0 lists no colours");
    Read("<vexlis><0><balls><a><sprite>7</sprite></a></balls></0></vexlis>", 0, false, &fault);
    // Sprites must be 0 to 5, one for each of the six goal entries.
    EXPECT_EQ(fault, "colour 7 is not one of 0 to 5");
}

TEST_F(TLevelTest, LoadsTheFixtureLevelWithFadingBalls) {
    Load(4);
    EXPECT_FALSE(game->IsRefused());
    EXPECT_EQ(progress.levelCount, 6);
    EXPECT_EQ(Board().Balls().size(), 8u);
    EXPECT_EQ(Rules().GetTimeLimit(), 90000);
    EXPECT_EQ(Rules().GetTimeLeft(), 90000);
    // A freshly loaded level starts fading in with its full time left.
    EXPECT_EQ(Rules().GetState(), kStateFading);
    for (SBall* ball : Board().Balls()) {
        EXPECT_EQ(ball->GetAlpha(), 0.0f);
        EXPECT_TRUE(ball->IsAppearing());
        EXPECT_EQ(ball->GetParent(), game);
        EXPECT_TRUE(ball->GetKind() >= 0 && ball->GetKind() <= 2);
    }
    // Once ticking goes idle, every ball is fully shown and sits on a slot.
    ASSERT_TRUE(TickUntilIdle());
    for (SBall* ball : Board().Balls())
        EXPECT_EQ(ball->GetAlpha(), 1.0f);
    EXPECT_TRUE(AllBallsOnSlots());
}

TEST_F(TLevelTest, ColoursListedTwiceComeTwiceAsOftenAndNeverTwiceInARow) {
    TLevelSettings& level = Load(0)->GetLevel();
    // Colour 0 is listed at indices 0 and 1. With three indices and no index repeated twice in a
    // row, colour 0 gets about two thirds of 3000 draws and colour 3 about one third.
    level.colours = {0, 0, 3};
    std::map<int, int> seen;
    for (int i = 0; i < 3000; ++i)
        ++seen[Rules().DrawColour(Rules().MainRandom())];
    // No immediate repeat of the list index: index 2 (colour 3) comes every other draw at most.
    EXPECT_NEAR(seen[0], 2000, 150);
    EXPECT_NEAR(seen[3], 1000, 150);
    // With four distinct colours, no repeated index also means no repeated colour.
    level.colours = {0, 1, 2, 3};
    int last = -1;
    for (int i = 0; i < 1000; ++i) {
        int colour = Rules().DrawColour(Rules().MainRandom());
        ASSERT_NE(colour, last);
        last = colour;
    }
    level.colours = {4}; // a one-colour list draws from [0, 1] and still names its colour
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Rules().DrawColour(Rules().RefillRandom()), 4);
}

TEST_F(TLevelTest, EmptyBoardLoadsAndALevelWithoutGoalsIsWonAtTheFirstCheck) {
    TLevelFile empty;
    std::string file = Write("empty.vlv", empty.ToBytes());
    std::string levels = Write("levels.xml", "<vexlis><0><filename>" + file +
                                                 "</filename><balls><a><sprite>1</sprite></a></balls>"
                                                 "</0></vexlis>");
    // A file with no slots, listed with a single colour, still loads.
    Load(0, levels);
    EXPECT_FALSE(game->IsRefused());
    EXPECT_TRUE(Board().Balls().empty());
    // A designer's mistake does not pass unseen.
    EXPECT_NE(LogText().find("Level file " + file + " holds no slots"), std::string::npos) << LogText();
    // Within three ticks the level has no goals left to meet, so it is won and over, and the
    // victory is counted once.
    Tick(3);
    EXPECT_TRUE(Rules().IsWon());
    EXPECT_EQ(Rules().GetState(), kStateOver);
    EXPECT_EQ(Count("victory"), 1);
}

TEST_F(TLevelTest, UnplayableLevelsAreRefusedWithOneLogLine) {
    TLevelFile bad;
    bad.slots = {{100, 100}, {160, 100}};
    bad.links[0] = {0, 1, 5};
    // Link 0 names slot 5 on a board of two slots.
    std::string badIndex = Write("index.vlv", bad.ToBytes());
    bad.links[0] = {0, 1};
    bad.slots[1] = {100, 9000};
    std::string farOff = Write("far.vlv", bad.ToBytes());
    // The slot is restored so that only the truncation is wrong with the cut file.
    bad.slots[1] = {160, 100};
    std::string cut = bad.ToBytes();
    std::string truncated = Write("cut.vlv", cut.substr(0, cut.size() - 6));
    auto level = [](const std::string& file) {
        return "<filename>" + file + "</filename><balls><a><sprite>1</sprite><count>3</count></a></balls>";
    };
    std::string list =
        Write("levels.xml", "<vexlis><0>" + level(badIndex) + "</0><1>" + level(farOff) + "</1><2>" + level(truncated) +
                                "</2><3><filename>" + badIndex + "</filename></3></vexlis>");
    struct TCase {
        int level;
        std::string file;
        std::string fault;
    };
    const TCase cases[] = {
        {0, badIndex, "link 0 names slot 5 of 2"},
        {1, farOff, "far off the screen"},
        {2, truncated, "runs past the end of the file"},
        {3, list, "level 3 lists no colours"},
        {4, list, "no element for level 4"},
    };
    for (const TCase& c : cases) {
        // The log is emptied before each load so the line count covers this load only.
        std::ofstream(logPath, std::ios::trunc).close();
        Load(c.level, list);
        EXPECT_TRUE(game->IsRefused()) << c.level;
        EXPECT_TRUE(Board().Balls().empty());
        EXPECT_EQ(Rules().GetState(), kStateOver);
        std::string log = LogText();
        // Exactly one newline means one log line per refusal.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(c.file), std::string::npos) << log;
        EXPECT_NE(log.find(c.fault), std::string::npos) << log;
        // The first tick hands back to the map and ends the window's ticks.
        EXPECT_FALSE(game->OnAnimate());
    }
}

// Hostile level files: each is refused (or, when harmless, loaded) at once with one log line that names it.
TEST_F(TLevelTest, HostileLevelFilesAreRefusedAtOnceWithOneLineNamingThem) {
    TLevelFile big;
    // The loop runs to kMaxSlots inclusive, which is one slot too many. Slots are laid out 40 to a
    // row, 18 pixels apart.
    for (uint32_t i = 0; i <= TLevelFile::kMaxSlots; ++i)
        big.slots.push_back(TPoint{static_cast<int>(i % 40) * 18, static_cast<int>(i / 40) * 18});
    const std::string tooManySlots = Write("slots.vlv", big.ToBytes());
    TLevelFile longLink;
    longLink.slots = {{100, 100}, {160, 100}};
    // kMaxLinkLength + 1 entries, all slot 0, give the "1002 slots, more than the limit of 1001"
    // fault.
    longLink.links[3].assign(TLevelFile::kMaxLinkLength + 1, 0);
    const std::string tooLongLink = Write("link.vlv", longLink.ToBytes());
    TLevelFile padded;
    padded.slots = {{100, 100}, {160, 100}, {130, 150}};
    padded.links[0] = {0, 1, 2, 0};
    // A valid board padded with kMaxFileSize zero bytes is wrong only in its size.
    const std::string tooLarge = Write("large.vlv", padded.ToBytes() + std::string(TLevelFile::kMaxFileSize, '\0'));
    auto level = [](const std::string& file) {
        return "<filename>" + file + "</filename><balls><a><sprite>1</sprite><count>3</count></a></balls>";
    };
    const std::string list =
        Write("levels.xml", "<vexlis><0>" + level(tooManySlots) + "</0><1>" + level(tooLongLink) + "</1><2>" +
                                level(tooLarge) + "</2><3>" + level("/dev/zero") + "</3><4>" + level(scratch.string()) +
                                "</4><5><balls><a><sprite>1</sprite></a></balls></5></vexlis>");
    struct TCase {
        int level;
        std::string named;
        std::string fault;
    };
    const TCase cases[] = {
        {0, tooManySlots, "1001 slots, more than the limit of 1000"},
        {1, tooLongLink, "link 3 lists 1002 slots, more than the limit of 1001"},
        {2, tooLarge, "is larger than"},
        {3, "/dev/zero", "is not a regular file"},
        {4, scratch.string(), "is not a regular file"},
        {5, "Level 5 of ::" + list, "names no level file"},
    };
    for (const TCase& c : cases) {
        std::ofstream(logPath, std::ios::trunc).close();
        const auto start = std::chrono::steady_clock::now();
        Load(c.level, list);
        // The two-second bound fails any load that keeps reading /dev/zero or the padded file, or
        // that follows a huge count.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.level;
        EXPECT_TRUE(Board().Balls().empty()) << c.level;
        const std::string log = LogText();
        // One line about the level (an empty board that is not refused goes on to miss the fixture's effects).
        int levelLines = 0;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
            levelLines += line.find("Level") != std::string::npos;
        EXPECT_EQ(levelLines, 1) << log;
        EXPECT_NE(log.find(c.named), std::string::npos) << log;
        EXPECT_NE(log.find(c.fault), std::string::npos) << log;
    }
}

// The largest board a level file may hold loads in well under a frame.
TEST_F(TLevelTest, ABoardOfTheLargestSizeLoadsQuickly) {
    TLevelFile grid;
    // Ten rings of 100 slots each, every ring crossing the next at shared slots.
    for (int k = 0; k < TLevelFile::kLinkCount; ++k) {
        for (int i = 0; i < 100; ++i) {
            // Columns are 31 pixels apart over 25 columns, from x 10 to 754. Ring k starts at y 10
            // + 55k, with four rows 11 apart, so ring 9 ends at y 538.
            const int x = 10 + (i % 25) * 31;
            const int y = 10 + k * 55 + (i / 25) * 11;
            grid.slots.push_back(TPoint{x, y});
            grid.links[k].push_back(static_cast<uint32_t>(k * 100 + i));
        }
        if (k > 0)
            grid.links[k][50] = static_cast<uint32_t>((k - 1) * 100 + 25);
        // Repeating the first entry closes the ring, at 101 entries.
        grid.links[k].push_back(grid.links[k][0]);
    }
    // Ten rings of 100 slots fill the board exactly to the limit.
    ASSERT_EQ(grid.slots.size(), TLevelFile::kMaxSlots);
    std::string fault;
    ASSERT_TRUE(grid.CheckPlayable(fault)) << fault;
    const std::string file = Write("grid.vlv", grid.ToBytes());
    const std::string list =
        Write("levels.xml",
              "<vexlis><0><filename>" + file + "</filename><balls><a><sprite>1</sprite></a></balls></0></vexlis>");
    const auto start = std::chrono::steady_clock::now();
    Load(0, list);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(game->IsRefused());
    EXPECT_EQ(Board().Crossings().size(), 9u);
    EXPECT_LT(took, std::chrono::seconds(1));
}

TEST_F(TLevelTest, AMissingLevelFileLeavesAnEmptyBoardThatStillPlays) {
    // Level 5 of the fixture names a file that does not exist. The level is not refused, and its
    // log names the missing file.
    Load(5);
    EXPECT_FALSE(game->IsRefused());
    EXPECT_TRUE(Board().Balls().empty());
    EXPECT_NE(LogText().find("missing-level-file.vlv"), std::string::npos);
}

TEST_F(TLevelTest, ScriptBuildsTheGameWindowFromItsTable) {
    script->RegisterWindowType("GameWindow", &TGame::Create);
    // The game reads "levels.xml" from its assets; here the fixture list stands in for it.
    static std::string list;
    std::ifstream in(FixtureList());
    std::stringstream text;
    text << in.rdbuf();
    list = text.str();
    RegisterMemoryFile("levels.xml", list.data(), list.size());
    // The window loads the level picked in the player's progress.
    progress.level = 0;
    // Calling the table built by GameWindow creates the window inside the top modal, where it is
    // then found by name.
    ASSERT_TRUE(script->DoLuaString("GameWindow { name = 'game', x = 0, y = 0, w = 800, h = 600 }()"));
    TWindow* window = platform.Manager().GetTopModal()->FindChildByName("game", 1);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsKindOf(&TGame::Create));
    auto* built = static_cast<TGame*>(window);
    // Fixture level 0 holds four balls, and its link 0 is closed.
    EXPECT_EQ(built->GetBoard().Balls().size(), 4u);
    EXPECT_TRUE(built->GetBoard().GetLink(0).closed);
    // Its tick runs from the window's task list.
    int before = built->GetRules().GetTimeLeft();
    // Each step advances the clock 20 ms and runs the idle pass of the task list. Five steps must
    // take time off the clock.
    for (int i = 0; i < 5; ++i) {
        platform.Advance(20);
        platform.Send(kEventIdle);
        platform.Tasks().Run(TTask::kIdlePass);
    }
    EXPECT_LT(built->GetRules().GetTimeLeft(), before);
}
