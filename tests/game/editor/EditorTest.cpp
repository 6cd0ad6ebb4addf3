// The level editor window on the headless platform: placing, dragging, linking and deleting balls with the
// mouse and keys, the link lines, saving and loading level files (damaged ones too), the commands of its
// screen script, and handing the board to the game window and taking it back.
#include "game/editor/Editor.h"
#include "base/Log.h"
#include "bindings/WindowScript.h"
#include "controls/Text.h"
#include "files/SafeFile.h"
#include "game/puzzle/Ball.h"
#include "game/puzzle/BoardLayout.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/LevelFile.h"
#include "game/puzzle/PuzzleProgress.h"
#include "support/HeadlessPlatform.h"
#include "window/MapStyleSource.h"
#include "window/ModalWindow.h"
#include "window/WindowStyle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Progress that always reports level 0 and no scores, and ignores the level count. SetUp installs
// it with SetPuzzleProgress.
class TEditorProgress : public TPuzzleProgress {
public:
    int GetCurLevel() override { return 0; }
    void SetLevelCount(int) override {}
    int GetScores() override { return 0; }
};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads four bytes as a little-endian unsigned value. Bytes B4 00 00 00 give 180. bytes.at throws
// when the offset runs past the end.
uint32_t U32At(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(offset + i));
    return value;
}

struct TEditorTest : testing::Test {
    THeadlessPlatform platform;
    std::shared_ptr<TWindowScript> script;
    TEditorProgress progress;
    // These pointers are set by Open and stay null in tests that never call it.
    TModalWindow* layer = nullptr;
    TEditor* editor = nullptr;
    TText* status = nullptr;
    TText* warning = nullptr;
    std::filesystem::path oldFolder = std::filesystem::current_path();
    // A folder per process id. SetUp creates assets/editor inside it and makes it the working
    // folder, and TearDown removes it whole.
    std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("skerry_editor_" + std::to_string(::getpid()));
    // The log lives inside the scratch folder, so remove_all deletes it after logfile::Close.
    std::string logPath = (scratch / "log.txt").string();

    void SetUp() override {
        // The folders are made first because the log file opened next lies inside them.
        std::filesystem::create_directories(scratch / "assets" / "editor");
        logfile::OpenFile(logPath);
        script = std::make_shared<TWindowScript>(platform.Manager());
        // The bindings are set before any window is pushed. A bare modal goes under the editor's
        // layer, so the editor's layer is never the only one.
        platform.Manager().SetScriptBindings(script->MakeBindings());
        platform.Manager().PushModal(static_cast<TModalWindow*>(TModalWindow::Create()));
        SetPuzzleProgress(&progress);
        // Level files are named relative to the game data folder, the working folder.
        std::filesystem::current_path(scratch);
    }
    void TearDown() override {
        // The old folder is restored before remove_all, so the process is not left in a deleted
        // working folder. The log is closed before its folder goes.
        std::filesystem::current_path(oldFolder);
        SetPuzzleProgress(nullptr);
        logfile::Close();
        std::filesystem::remove_all(scratch);
    }

    // Opens the editor screen: a layer with the editor window over the whole screen and its two text lines.
    void Open() {
        // Status and warning are added to the layer before PostChildrenInit runs.
        layer = static_cast<TModalWindow*>(TModalWindow::Create());
        platform.Manager().PushModal(layer);
        editor = static_cast<TEditor*>(TEditor::Create());
        layer->AddChild(editor, true);
        // A style named "editor" covering the whole 800 by 600 screen.
        TMapStyleSource source{{"name", "editor"}, {"x", 0}, {"y", 0}, {"w", 800}, {"h", 600}};
        TWindowStyle style(source);
        editor->Init(style);
        status = static_cast<TText*>(TText::Create());
        status->SetName("status");
        layer->AddChild(status, true);
        warning = static_cast<TText*>(TText::Create());
        warning->SetName("warning");
        layer->AddChild(warning, true);
        editor->PostChildrenInit(style);
    }
    void Click(TPoint p) {
        // A move comes before the press and release, so the pointer is over the point when the
        // button acts.
        platform.Send(kEventMouseMove, p.x, p.y);
        platform.Send(kEventLeftDown, p.x, p.y);
        platform.Send(kEventLeftUp, p.x, p.y);
    }
    void RightClick(TPoint p) {
        platform.Send(kEventMouseMove, p.x, p.y);
        // The right button travels as kEventOtherButton, with 1 for down and 0 for up in the third
        // argument.
        platform.Send(kEventOtherButton, p.x, p.y, 1);
        platform.Send(kEventOtherButton, p.x, p.y, 0);
    }
    // Keys travel in the third argument, with the position left at 0, 0.
    void KeyDown(int key) { platform.Send(kEventKeyDown, 0, 0, key); }
    void KeyUp(int key) { platform.Send(kEventKeyUp, 0, 0, key); }
    // Places balls with their centres on the points.
    void Place(const std::vector<TPoint>& centres) {
        for (TPoint c : centres)
            Click(c);
    }
    // at throws for an index past the balls, so a wrong index fails loudly.
    TPoint Centre(int ball) { return editor->Balls().at(ball)->GetCentre(); }
    // The link as ball indices.
    std::vector<uint32_t> LinkIndices(int k) { return editor->ToLevelFile().links[k]; }
    // Level-file slots are ball corners, as the saved bytes below show (180, 180 for a ball
    // centred on 200, 200).
    std::vector<TPoint> Corners() { return editor->ToLevelFile().slots; }
    std::string LogText() { return ReadBytes(logPath); }
    size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        // The search restarts one past each hit, so overlapping hits count: "aa" occurs twice in
        // "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    // The editor's save and load commands take their file name from the script global
    // gLevelFileName.
    void SetFileName(const std::string& name) { script->SetGlobalText("gLevelFileName", name); }
};

TEST_F(TEditorTest, ClicksPlaceBallsAndTheDigitHeldJoinsThemIntoARing) {
    Open();
    EXPECT_EQ(script->GetGlobalText("gLevelFileName"), "assets/editor/editor.vlv");
    Place({{200, 200}, {300, 200}, {250, 300}});
    ASSERT_EQ(editor->Balls().size(), 3u);
    // A new ball stands with its centre on the click.
    EXPECT_EQ(editor->Balls()[0]->GetCorner(), (TPoint{180, 180}));
    // Balls are 40 px across: a click at 200, 200 gives corner 180, 180.
    EXPECT_EQ(editor->Balls()[0]->GetKind(), SBall::kEditorKind);

    // Holding digit 1 selects link 1. Clicks on 0, 1, 1, 2, 0 give {0, 1, 2, 0}: the repeated ball
    // is ignored, and the first ball again closes the ring.
    KeyDown('1');
    EXPECT_TRUE(editor->IsLinkMode());
    EXPECT_EQ(editor->GetCurrentLink(), 1);
    Click(Centre(0));
    Click(Centre(1));
    Click(Centre(1)); // the same middle ball twice joins once
    Click(Centre(2));
    Click(Centre(0)); // the first again closes the ring
    EXPECT_EQ(LinkIndices(1), (std::vector<uint32_t>{0, 1, 2, 0}));
    Click(Centre(0)); // a closed ring takes nothing more
    Click(Centre(1));
    EXPECT_EQ(LinkIndices(1), (std::vector<uint32_t>{0, 1, 2, 0}));
    EXPECT_NE(status->GetText().find("1:3 ring"), std::string::npos) << status->GetText();
    KeyUp('1');
    EXPECT_FALSE(editor->IsLinkMode());
    KeyDown('2');
    KeyUp('2');
    // With no digit held, clicking an existing ball neither places a new ball nor adds to link 2.
    Click(Centre(2)); // no digit held: a click only grabs
    EXPECT_TRUE(LinkIndices(2).empty());
    EXPECT_EQ(editor->Balls().size(), 3u);

    ASSERT_TRUE(editor->SendGameMessage("save"));
    const std::string bytes = ReadBytes("assets/editor/editor.vlv");
    // The layout is a 7-byte tag, a u32 slot count at 7, then 8 bytes of corner per slot from 11.
    // Next come ten links, each a u32 count and its u32 indices. Link 1 thus starts at 11 + 24 + 4
    // = 39, and the size is 39 + 4 + 16 = 59 plus 8 empty links × 4 = 91.
    ASSERT_EQ(bytes.substr(0, 7), std::string("VEXLIS\0", 7));
    EXPECT_EQ(U32At(bytes, 7), 3u);
    EXPECT_EQ(U32At(bytes, 11), 180u);
    EXPECT_EQ(U32At(bytes, 15), 180u);
    const size_t link1 = 11 + 3 * 8 + 4; // after the slots and link 0's count
    EXPECT_EQ(U32At(bytes, 11 + 3 * 8), 0u);
    EXPECT_EQ(U32At(bytes, link1), 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(U32At(bytes, link1 + 4 + 4 * i), (std::vector<uint32_t>{0, 1, 2, 0}[i]));
    EXPECT_EQ(bytes.size(), link1 + 4 + 4 * 4 + 8 * 4);
    // Level files are game data that everyone may read (as far as the umask allows).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // umask has no read-only form, so the mask is read by setting and putting it back. With umask
    // 022 the file must be exactly 0644.
    EXPECT_EQ(static_cast<unsigned>(std::filesystem::status("assets/editor/editor.vlv").permissions()),
              0644u & ~static_cast<unsigned>(mask));
}

// The ball's corner is 180, 180. Grabbing at 185, 190 holds an offset of (5, 10), so the mouse at
// 303, 417 puts the corner at 298, 407.
TEST_F(TEditorTest, DraggingKeepsTheGrabOffsetAndTheSnapKeepsCornersOnTheHalfBallGrid) {
    Open();
    Place({{200, 200}});
    SBall* ball = editor->Balls()[0];
    platform.Send(kEventMouseMove, 185, 190);
    platform.Send(kEventLeftDown, 185, 190); // 5, 10 inside the corner (180, 180)
    EXPECT_EQ(editor->GetDragBall(), ball);
    platform.Send(kEventMouseMove, 303, 417);
    EXPECT_EQ(ball->GetCorner(), (TPoint{298, 407}));
    platform.Send(kEventLeftUp, 303, 417);
    EXPECT_EQ(editor->GetDragBall(), nullptr);
    platform.Send(kEventMouseMove, 400, 100);
    EXPECT_EQ(ball->GetCorner(), (TPoint{298, 407})); // let go: it stays

    ASSERT_TRUE(editor->SendGameMessage("snap_on"));
    platform.Send(kEventMouseMove, 303, 417);
    platform.Send(kEventLeftDown, 303, 417);
    // With snap on, corners round to the nearest multiple of 20, half a ball: 332 / 20 = 16.6 →
    // 340, and 442 → 440. Likewise a new ball's 491, 109 becomes 500, 100.
    platform.Send(kEventMouseMove, 337, 452); // corner 332, 442 → 340, 440
    EXPECT_EQ(ball->GetCorner(), (TPoint{340, 440}));
    platform.Send(kEventLeftUp, 337, 452);
    Click({511, 129}); // a new ball: corner 491, 109 → 500, 100
    ASSERT_EQ(editor->Balls().size(), 2u);
    EXPECT_EQ(editor->Balls()[1]->GetCorner(), (TPoint{500, 100}));
    ASSERT_TRUE(editor->SendGameMessage("snap_off"));
    Click({611, 129});
    // After snap_off, a click at 611, 129 gives the raw corner 591, 109.
    EXPECT_EQ(editor->Balls()[2]->GetCorner(), (TPoint{591, 109}));
}

TEST_F(TEditorTest, KeysMoveEveryBallAndAnyOtherKeyIsTakenQuietly) {
    Open();
    Place({{200, 200}, {400, 300}});
    const std::vector<TPoint> start = Corners();
    struct TCase {
        int key;
        int presses;
        TPoint step;
    };
    // D, A, W and S move every ball by 5 px per key-down, and key 115 moves nothing.
    for (TCase c : {TCase{'D', 3, {5, 0}}, TCase{'A', 2, {-5, 0}}, TCase{'W', 1, {0, -5}}, TCase{'S', 4, {0, 5}},
                    TCase{115, 2, {0, 0}}}) { // 115 is F4, not "s"
        const std::vector<TPoint> before = Corners();
        // A held key repeats its key-down: each one moves every ball by 5 pixels.
        for (int i = 0; i < c.presses; ++i)
            KeyDown(c.key);
        KeyUp(c.key);
        for (size_t b = 0; b < before.size(); ++b)
            EXPECT_EQ(Corners()[b], (TPoint{before[b].x + c.presses * c.step.x, before[b].y + c.presses * c.step.y}))
                << static_cast<char>(c.key);
    }
    // Keys the editor has no use for are still reported as handled on key-down, while the key-up
    // of Q is reported as not handled.
    EXPECT_TRUE(editor->OnKeyDown('Q', 0));
    EXPECT_TRUE(editor->OnKeyDown(112, 0)); // F1
    EXPECT_FALSE(editor->OnKeyUp('Q'));
    // Net move: 3 × 5 − 2 × 5 = +5 on x, and −5 + 4 × 5 = +15 on y.
    EXPECT_EQ(Corners()[0], (TPoint{start[0].x + 15 - 10, start[0].y - 5 + 20}));
}

TEST_F(TEditorTest, DeletingABallTakesItOutOfEveryLink) {
    Open();
    Place({{100, 100}, {200, 100}, {300, 100}, {200, 200}, {200, 300}});
    KeyDown('3');
    for (int b : {0, 1, 2})
        Click(Centre(b));
    KeyUp('3');
    KeyDown('5');
    // Link 5 becomes the closed ring 3, 1, 4, 3, sharing ball 1 with link 3.
    for (int b : {3, 1, 4, 3})
        Click(Centre(b));
    KeyUp('5');
    ASSERT_EQ(LinkIndices(3), (std::vector<uint32_t>{0, 1, 2}));
    ASSERT_EQ(LinkIndices(5), (std::vector<uint32_t>{3, 1, 4, 3}));
    SBall* shared = editor->Balls()[1];
    const TPoint at = Centre(1);

    // Deleting ball 1 removes its index from every link, and higher indices drop by one. Link 3
    // {0, 1, 2} becomes {0, 1}, and link 5 {3, 1, 4, 3} becomes {2, 3, 2}.
    RightClick(at);
    ASSERT_EQ(editor->Balls().size(), 4u);
    EXPECT_EQ(std::find(editor->Balls().begin(), editor->Balls().end(), shared), editor->Balls().end());
    // Indices follow the balls that are left (3 → 2, 4 → 3).
    EXPECT_EQ(LinkIndices(3), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(LinkIndices(5), (std::vector<uint32_t>{2, 3, 2}));
    // The window goes at the next event; nothing is under the mouse there any more.
    platform.Send(kEventMouseMove, at.x, at.y);
    EXPECT_EQ(editor->BallAt(at), nullptr);

    // A ring that loses all but one ball is that one ball, not a ring of one slot.
    RightClick(Centre(3));
    EXPECT_EQ(LinkIndices(5), (std::vector<uint32_t>{2}));
    EXPECT_NE(warning->GetText().find("link 5 holds a single ball"), std::string::npos) << warning->GetText();
    RightClick({700, 500}); // nothing there
    EXPECT_EQ(editor->Balls().size(), 3u);
}

// Link 0 is a closed ring of four, and link 9 is an open pair 2 → 4. The levels folder is made
// first because saving does not create folders.
TEST_F(TEditorTest, SaveThenLoadGivesTheSameBoardAndClearCommandsEmptyIt) {
    Open();
    Place({{150, 150}, {250, 150}, {250, 250}, {150, 250}, {400, 200}});
    KeyDown('0');
    for (int b : {0, 1, 2, 3, 0})
        Click(Centre(b));
    KeyUp('0');
    KeyDown('9');
    for (int b : {2, 4})
        Click(Centre(b));
    KeyUp('9');
    const TLevelFile before = editor->ToLevelFile();
    SetFileName("levels/mine.vlv");
    std::filesystem::create_directories("levels");
    ASSERT_TRUE(editor->SendGameMessage("save"));

    // delete_links empties the links but keeps the balls, while clear empties both.
    ASSERT_TRUE(editor->SendGameMessage("delete_links"));
    EXPECT_EQ(editor->Balls().size(), 5u);
    EXPECT_TRUE(LinkIndices(0).empty());
    ASSERT_TRUE(editor->SendGameMessage("clear"));
    EXPECT_TRUE(editor->Balls().empty());
    EXPECT_TRUE(LinkIndices(9).empty());

    ASSERT_TRUE(editor->SendGameMessage("load"));
    const TLevelFile after = editor->ToLevelFile();
    EXPECT_EQ(after.slots, before.slots);
    EXPECT_EQ(after.links, before.links);
    // Loading leaves the editor on the last link it read, here 9.
    EXPECT_EQ(editor->GetCurrentLink(), 9); // the last link read
    // What the game's reader makes of the editor's file.
    TLevelFile read;
    // The game's own reader must accept the editor's bytes as well-formed and playable, with the
    // same slots and links.
    std::string fault;
    ASSERT_EQ(read.Load("levels/mine.vlv", fault), ELevelFileStatus::kOk) << fault;
    EXPECT_TRUE(read.CheckPlayable(fault)) << fault;
    EXPECT_EQ(read.slots, before.slots);
    EXPECT_EQ(read.links, before.links);

    // A board saved by the editor plays in the campaign when the level list names it.
    std::ofstream("levels.xml") << "<vexlis><levelcount>1</levelcount><0><filename>levels/mine.vlv</filename>"
                                   "<timeout>60</timeout><balls><a><sprite>0</sprite><count>3</count></a>"
                                   "<b><sprite>1</sprite><count>3</count></b></balls></0></vexlis>";
    // The game's board must hold, per link, the slot corners in link order. The ring repeated its
    // first index, so it shows as closed, while the open pair does not.
    auto* playLayer = static_cast<TModalWindow*>(TModalWindow::Create());
    platform.Manager().PushModal(playLayer);
    auto* game = new TGame();
    game->SetLevelList("::" + (scratch / "levels.xml").string());
    game->SetSeeds(7, 11);
    playLayer->AddChild(game, true);
    TMapStyleSource source{{"x", 0}, {"y", 0}, {"w", 800}, {"h", 600}};
    game->Init(TWindowStyle(source));
    ASSERT_FALSE(game->IsRefused());
    EXPECT_EQ(game->GetBoard().Balls().size(), before.slots.size());
    for (int k = 0; k < TEditor::kLinkCount; ++k) {
        std::vector<TPoint> slots;
        for (uint32_t index : before.links[k])
            slots.push_back(before.slots[index]);
        EXPECT_EQ(game->GetBoard().GetLink(k).slots, slots) << "link " << k;
    }
    EXPECT_TRUE(game->GetBoard().GetLink(0).closed);
    EXPECT_FALSE(game->GetBoard().GetLink(9).closed);
    // The game's layer is popped, and the idle event lets the pending window removal happen.
    platform.Manager().PopModal();
    platform.Send(kEventIdle);

    // Load clears first: a missing file leaves the editor empty, with one line naming the file.
    SetFileName("levels/none.vlv");
    // The board is cleared before the missing file fails. The log names that file exactly once.
    EXPECT_FALSE(editor->SendGameMessage("load"));
    EXPECT_TRUE(editor->Balls().empty());
    EXPECT_EQ(Count(LogText(), "levels/none.vlv"), 1u);
    EXPECT_FALSE(editor->SendGameMessage("no such command"));
}

TEST_F(TEditorTest, DamagedFilesLoadWhatIsWholeWithOneLogLineAndTheGameRefusesThem) {
    TLevelFile good;
    good.slots = {{100, 100}, {160, 100}, {160, 160}, {100, 160}};
    good.links[0] = {0, 1, 2, 3, 0};
    good.links[1] = {1, 3};
    good.links[9] = {0, 2};
    const std::string bytes = good.ToBytes();
    std::string pastSlots = bytes;
    // Offset 11 + 32 reaches link 0's count, + 4 + 20 reaches link 1's count, + 4 its first index,
    // + 4 its second. The low byte is set to 9, past the four slots.
    pastSlots[11 + 4 * 8 + 4 + 5 * 4 + 4 + 4] = 9; // link 1's second index: slot 9 of 4
    std::string hugeCount = bytes;
    // Byte 10 is the top byte of the little-endian slot count at 7, so the count becomes at least
    // 0x7f000000 and runs far past the end.
    hugeCount[10] = '\x7f';
    struct TCase {
        const char* name;
        std::string bytes;
        size_t balls;
        std::vector<int> linksKept; // non-empty links the editor keeps
        bool logsDamage;
    };
    // A loaded link is either whole or dropped. Cutting 2 bytes loses link 9, and a bad index
    // loses only link 1. A cut inside the slots, or an impossible count, loads no balls. A wrong
    // tag or an empty file also loads nothing, but these are logged without the word "damaged".
    const TCase cases[] = {
        {"whole", bytes, 4, {0, 1, 9}, false},
        {"cut in link 9", bytes.substr(0, bytes.size() - 2), 4, {0, 1}, true},
        {"cut in the slots", bytes.substr(0, 20), 0, {}, true},
        {"index past the slots", pastSlots, 4, {0, 9}, true},
        {"count past the end", hugeCount, 0, {}, true},
        {"wrong tag", "VEXLIT" + bytes.substr(6), 0, {}, false},
        {"empty", "", 0, {}, false},
    };
    Open();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the default file, and only the log lines written after this point
        // are checked.
        std::ofstream("assets/editor/editor.vlv", std::ios::binary | std::ios::trunc) << c.bytes;
        const std::string logBefore = LogText();
        editor->SendGameMessage("load");
        EXPECT_EQ(editor->Balls().size(), c.balls);
        for (int k = 0; k < TEditor::kLinkCount; ++k) {
            const bool kept = std::find(c.linksKept.begin(), c.linksKept.end(), k) != c.linksKept.end();
            EXPECT_EQ(!LinkIndices(k).empty(), kept) << "link " << k;
            if (kept) {
                EXPECT_EQ(LinkIndices(k), good.links[k]) << "link " << k;
            }
        }
        const std::string logged = LogText().substr(logBefore.size());
        EXPECT_EQ(Count(logged, "editor.vlv"), 1u) << logged;
        EXPECT_EQ(Count(logged, "damaged"), c.logsDamage ? 1u : 0u) << logged;

        // The game window refuses a damaged board, with one line, and goes back to the editor.
        if (!c.logsDamage)
            continue;
        // Only damaged files reach here. The game in editor mode must refuse the board with one
        // log line naming editor.vlv and stop animating. The editor's layer is left on top again.
        auto* tryLayer = static_cast<TModalWindow*>(TModalWindow::Create());
        platform.Manager().PushModal(tryLayer);
        auto* game = new TGame();
        game->SetLevelList("::" + std::string(SKERRY_TEST_FIXTURES) + "/levels/levels.xml");
        game->SetSeeds(7, 11);
        tryLayer->AddChild(game, true);
        TMapStyleSource source{{"x", 0}, {"y", 0}, {"w", 800}, {"h", 600}, {"editormode", true}};
        const std::string gameLogBefore = LogText();
        game->Init(TWindowStyle(source));
        EXPECT_TRUE(game->IsRefused());
        EXPECT_EQ(Count(LogText().substr(gameLogBefore.size()), "editor.vlv"), 1u);
        EXPECT_FALSE(game->OnAnimate());
        EXPECT_EQ(platform.Manager().GetTopModal(), layer);
        platform.Send(kEventIdle);
    }
}

TEST_F(TEditorTest, AFailedOrRefusedSaveLogsOneLineAndKeepsBoardAndFile) {
    Open();
    // Two balls are saved, and a third is added after the save. The failures below must keep all
    // three on the board and leave the first file's bytes.
    Place({{200, 200}, {300, 200}});
    ASSERT_TRUE(editor->SendGameMessage("save"));
    const std::string saved = ReadBytes("assets/editor/editor.vlv");
    Click({400, 300});
    struct TCase {
        const char* name;
        const char* logPart;
    };
    // A missing folder, a climb out through "..", an absolute path, a name without the level
    // extension, and a climb hidden behind a real folder. Each save returns false, logs one line
    // holding the name's tail, and shows "Not saved".
    for (TCase c : {TCase{"missing/folder/x.vlv", "missing/folder/x.vlv"}, TCase{"../outside.vlv", "outside.vlv"},
                    TCase{"/tmp/absolute.vlv", "absolute.vlv"}, TCase{"prefs.dat", "prefs.dat"},
                    TCase{"assets/editor/../../up.vlv", "up.vlv"}}) {
        SCOPED_TRACE(c.name);
        SetFileName(c.name);
        const std::string before = LogText();
        EXPECT_FALSE(editor->SendGameMessage("save"));
        EXPECT_EQ(Count(LogText().substr(before.size()), c.logPart), 1u);
        EXPECT_EQ(editor->Balls().size(), 3u);
        EXPECT_NE(warning->GetText().find("Not saved"), std::string::npos);
    }
    // The refused saves created no folder and wrote no file outside the scratch folder.
    EXPECT_FALSE(std::filesystem::exists("missing"));
    EXPECT_FALSE(std::filesystem::exists(scratch.parent_path() / "outside.vlv"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/absolute.vlv"));
    // A name taken by a folder cannot be written over.
    std::filesystem::create_directories("taken.vlv");
    // A folder already named taken.vlv is in the way, so the save is refused with one log line.
    SetFileName("taken.vlv");
    std::string before = LogText();
    EXPECT_FALSE(editor->SendGameMessage("save"));
    EXPECT_EQ(Count(LogText().substr(before.size()), "taken.vlv"), 1u);
    // A folder that cannot be written (not for the superuser, who writes anywhere).
    if (::geteuid() != 0) {
        // Read and execute without write makes creating x.vlv fail. The permissions are restored
        // afterwards so remove_all in TearDown can delete the folder.
        std::filesystem::create_directories("locked");
        std::filesystem::permissions("locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        SetFileName("locked/x.vlv");
        before = LogText();
        EXPECT_FALSE(editor->SendGameMessage("save"));
        EXPECT_EQ(Count(LogText().substr(before.size()), "locked/x.vlv"), 1u);
        std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
    }
    // A write that fails half way keeps the file that was there.
    SetFileName("assets/editor/editor.vlv");
    // While atomic writes are made to fail, the save returns false. The earlier two-ball file must
    // remain byte for byte.
    SetAtomicWritesFailForTesting(true);
    EXPECT_FALSE(editor->SendGameMessage("save"));
    SetAtomicWritesFailForTesting(false);
    EXPECT_EQ(ReadBytes("assets/editor/editor.vlv"), saved);
    EXPECT_EQ(editor->Balls().size(), 3u);
}

TEST_F(TEditorTest, LinksAreDrawnInTheirColoursFromCentreToCentre) {
    Open();
    Place({{200, 200}, {300, 200}, {250, 300}});
    KeyDown('1');
    // Link 1 is a closed ring of three segments, and link 8 is one segment from ball 0 to ball 2.
    for (int b : {0, 1, 2, 0})
        Click(Centre(b));
    KeyUp('1');
    KeyDown('8');
    for (int b : {0, 2})
        Click(Centre(b));
    KeyUp('8');
    // The text lines draw over the board; here only the board is looked at.
    for (TText* text : {status, warning})
        text->SetFlags(text->GetFlags() & ~kWindowEnabled);
    // The text lines are disabled first, so the last batch holds only the board's panels and link
    // lines.
    platform.Manager().Render(true);
    // Without pictures the balls draw nothing: the last batch holds the shaded panels and the link lines, a
    // quad per segment.
    const auto& vertices = platform.Display().LastVertices();
    ASSERT_EQ(vertices.size() % 4, 0u);
    int red = 0, purple = 0, shaded = 0;
    for (size_t q = 0; q < vertices.size(); q += 4) {
        const uint32_t colour = vertices[q].color;
        // Quads in this colour are the shaded panels, and there must be kPanelCount of them.
        if (colour == 0x30ffffffu) {
            ++shaded;
            continue;
        }
        red += colour == 0xffff0000u;
        purple += colour == TEditor::LinkColour(8);
        // Each line quad runs along its segment from a ball's centre, 3 pixels across.
        const float midX = (vertices[q].x + vertices[q + 3].x) / 2, midY = (vertices[q].y + vertices[q + 3].y) / 2;
        const float across = std::hypot(vertices[q].x - vertices[q + 3].x, vertices[q].y - vertices[q + 3].y);
        EXPECT_NEAR(across, 3.0f, 0.01f);
        bool fromCentre = false;
        for (int b = 0; b < 3; ++b)
            fromCentre = fromCentre || (std::abs(midX - Centre(b).x) < 0.01f && std::abs(midY - Centre(b).y) < 0.01f);
        EXPECT_TRUE(fromCentre) << midX << ", " << midY;
    }
    EXPECT_EQ(shaded, TBoardLayout::kPanelCount);
    EXPECT_EQ(red + purple, static_cast<int>(vertices.size() / 4) - shaded);
    // The three ring segments take link 1's colour, and the single segment takes link 8's.
    EXPECT_EQ(red, 3);
    EXPECT_EQ(purple, 1);
    EXPECT_EQ(TEditor::LinkColour(8), 0xff7f007fu);
    EXPECT_EQ(TEditor::LinkColour(0), 0xff191919u);
}

TEST_F(TEditorTest, WarningsNameOverlapsBallsUnderPanelsAndFullBoards) {
    Open();
    Place({{300, 300}});
    EXPECT_EQ(warning->GetText(), "");
    // The centres are about 22 px apart (20 and 10 across), closer than the 40 px ball size, so
    // the warning names slot 1.
    Place({{320, 310}}); // 20 pixels from the first
    EXPECT_NE(warning->GetText().find("overlaps slot 1"), std::string::npos) << warning->GetText();
    // The right-click at 325, 315 lies on the second ball. Deleting it clears the warning.
    RightClick({325, 315});
    EXPECT_EQ(warning->GetText(), "");
    Place({{100, 40}}); // under the score plate
    EXPECT_NE(warning->GetText().find("under a panel"), std::string::npos) << warning->GetText();
    EXPECT_NE(status->GetText().find("Balls: 2"), std::string::npos) << status->GetText();

    // The board holds as many balls as a level file may.
    ASSERT_TRUE(editor->SendGameMessage("clear"));
    // kMaxBalls are placed straight through PlaceBall, on a grid of 40 per row spaced 20 px apart.
    // A further click is refused with the "at most" warning.
    for (size_t i = 0; i < TEditor::kMaxBalls; ++i)
        editor->PlaceBall({static_cast<int>(i % 40) * 20, static_cast<int>(i / 40) * 20});
    EXPECT_EQ(editor->Balls().size(), TEditor::kMaxBalls);
    Click({790, 590});
    EXPECT_EQ(editor->Balls().size(), TEditor::kMaxBalls);
    EXPECT_NE(warning->GetText().find("at most"), std::string::npos) << warning->GetText();
}

TEST_F(TEditorTest, EscapeQuitAndTheGameWindowHandingTheCommandsBack) {
    const size_t layersBelow = platform.Manager().GetModalStack().size();
    Open();
    // Escape asks for the pause menu.
    ASSERT_TRUE(script->DoLuaString("function DoModal(file) gOpened = file end"));
    // Key 27 is Escape. DoModal was replaced by a Lua function that records its argument, so the
    // pause script's name can be checked.
    KeyDown(27);
    EXPECT_EQ(script->GetGlobalText("gOpened"), "scripts/pause.lua");

    // The game window takes "SendGameMessage" while it tries the board out; Escape there brings the editor
    // back, and the commands reach the editor again.
    Place({{200, 200}, {300, 200}});
    // While the game window is open, script SendGameMessage calls go to it: the editor keeps both
    // balls after "clear".
    ASSERT_TRUE(editor->SendGameMessage("try"));
    auto* tryLayer = static_cast<TModalWindow*>(TModalWindow::Create());
    platform.Manager().PushModal(tryLayer);
    auto* game = new TGame();
    game->SetLevelList("::" + std::string(SKERRY_TEST_FIXTURES) + "/levels/levels.xml");
    game->SetSeeds(7, 11);
    tryLayer->AddChild(game, true);
    TMapStyleSource source{{"x", 0}, {"y", 0}, {"w", 800}, {"h", 600}, {"editormode", true}};
    game->Init(TWindowStyle(source));
    EXPECT_EQ(game->GetBoard().Balls().size(), 2u);
    ASSERT_TRUE(script->DoLuaString("gAnswer = SendGameMessage('clear')"));
    EXPECT_EQ(editor->Balls().size(), 2u); // the game had the command
    // Escape in the game window returns to the editor's layer. From then on "clear" reaches the
    // editor, returns true, and the focus is back on the editor.
    KeyDown(27);
    EXPECT_EQ(platform.Manager().GetTopModal(), layer);
    ASSERT_TRUE(script->DoLuaString("gAnswer = tostring(SendGameMessage('clear'))"));
    EXPECT_EQ(script->GetGlobalText("gAnswer"), "true");
    EXPECT_TRUE(editor->Balls().empty());
    EXPECT_EQ(platform.Manager().GetFocus(), editor);

    // "quit" closes the editor's layer and those over it.
    platform.Manager().PushModal(static_cast<TModalWindow*>(TModalWindow::Create()));
    // "quit" pops the editor's layer and the one pushed over it. After the idle event there is no
    // current editor, and SendGameMessage answers false.
    ASSERT_TRUE(script->DoLuaString("SendGameMessage('quit')"));
    EXPECT_NE(platform.Manager().GetTopModal(), layer);
    EXPECT_EQ(platform.Manager().GetModalStack().size(), layersBelow);
    platform.Send(kEventIdle);
    EXPECT_EQ(TEditor::GetCurrent(), nullptr);
    ASSERT_TRUE(script->DoLuaString("gAnswer = tostring(SendGameMessage('clear'))"));
    EXPECT_EQ(script->GetGlobalText("gAnswer"), "false");
}

TEST(BoardLayoutTest, FaultsOfPlacesOnThePlayScreen) {
    struct TCase {
        std::vector<TPoint> slots;
        std::vector<std::string> faults;
    };
    // Slots 30 and 10 apart (about 31.6) overlap, while 36 apart do not. Too far right or left
    // leaves the screen, and too high or too low lies under a panel. When a slot has both faults,
    // "leaves the screen" is listed first.
    const TCase cases[] = {
        {{{300, 300}, {400, 300}}, {}},
        {{{300, 300}, {330, 310}}, {"slot 0 at (300, 300) overlaps slot 1"}},
        {{{300, 300}, {336, 300}}, {}},
        {{{100, 40}}, {"slot 0 at (100, 40) lies under a panel"}},
        {{{761, 500}}, {"slot 0 at (761, 500) leaves the screen"}},
        {{{-1, 520}}, {"slot 0 at (-1, 520) leaves the screen"}},
        {{{-1, 200}}, {"slot 0 at (-1, 200) leaves the screen", "slot 0 at (-1, 200) lies under a panel"}},
        {{{300, 541}}, {"slot 0 at (300, 541) lies under a panel"}},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> faults;
        for (const TLayoutFault& fault : TBoardLayout::Check(c.slots))
            faults.push_back(fault.Describe());
        EXPECT_EQ(faults, c.faults);
    }
}

} // namespace
