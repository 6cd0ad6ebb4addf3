// The movie player inside the running program (headless platform, counter clock): the file lookup, playing at
// the movie's own rate to its end or in a loop, the game's drawing suspended and its picture back afterwards,
// the named texts from the string table, input blocked or ending the movie, and failed starts that leave
// nothing behind.
#include "MovieTestSupport.h"
#include "support/GraphicsTestSupport.h"

#include "config/StringTable.h"
#include "movie/MoviePlayer.h"
#include "platform/VirtualKeys.h"
#include "render/Texture.h"
#include "support/HeadlessPlatform.h"
#include "support/ProbeWindow.h"
#include "window/ModalWindow.h"

#include <map>

using namespace graphicstest;
using namespace movietest;

namespace {

struct MoviePlayerTest : ::testing::Test {
    TScratchFolder folder;
    TLogCapture log;
    // Members are destroyed in reverse order, so this vector, declared before headless, is still
    // alive while headless and the game window inside it are torn down.
    std::vector<std::string> calls; // Outlives the game window that writes into it
    THeadlessPlatform headless;
    // This reference is valid because headless is declared, and so built, before it.
    TWindowManager& manager = headless.Manager();
    TProbeWindow* game = nullptr;

    // Gives the platform an empty string table for the translation test to fill. It also sets up
    // an 800 × 600 probe window that takes mouse and key events, so any event reaching the game
    // shows in calls.
    void SetUp() override {
        headless.Data().stringTable = std::make_unique<TStringTable>();
        game = new TProbeWindow(calls, "game");
        manager.GetRoot()->AddChild(game, true);
        game->SetSize(800, 600);
        game->handleDown = game->handleUp = game->handleKey = true;
    }
    TStringTable& Strings() { return *headless.Data().stringTable; }
    // Time passes and an idle tick comes.
    void Tick(int64_t ms) {
        headless.Advance(ms);
        headless.Send(kEventIdle);
    }
    int GameDraws() const {
        // rfind with position 0 tests only for the "Draw game" prefix.
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [](const std::string& c) { return c.rfind("Draw game", 0) == 0; }));
    }
};

} // namespace

TEST_F(MoviePlayerTest, TheFileIsLookedForInAssetsFirstThenAsGiven) {
    WriteMovie(folder.File("intro.ogv"), 3);
    std::filesystem::create_directories("elsewhere");
    WriteMovie("elsewhere/outro.ogv", 3);
    WriteMovie("intro.ogv", 3, {}, 32, 32); // The same name outside assets/ loses
    struct Case {
        const char* name;
        bool starts;
        const char* foundAt;
        int width;
    };
    // intro.ogv must come from assets/ at 64 wide, not the 32-wide copy given as is. outro.ogv is
    // found by its given relative path. A missing name and an empty name both fail with one "no
    // such file" line.
    for (Case c : {Case{"intro.ogv", true, "/assets/intro.ogv", 64},
                   Case{"elsewhere/outro.ogv", true, "/elsewhere/outro.ogv", 64}, Case{"missing.ogv", false, "", 0},
                   Case{"", false, "", 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager.StartMovie(c.name, false, false, false), c.starts);
        EXPECT_EQ(manager.IsMoviePlaying(), c.starts);
        if (c.starts) {
            ASSERT_NE(manager.GetMovie(), nullptr);
            const std::string& path = manager.GetMovie()->ResolvedPath();
            // Only the end of the resolved path is compared, since the part before it depends on
            // the working folder.
            EXPECT_EQ(path.substr(path.size() - std::string(c.foundAt).size()), c.foundAt);
            EXPECT_EQ(path[0], '/') << "a full path";
            EXPECT_EQ(manager.GetMovie()->Width(), c.width);
        } else {
            EXPECT_EQ(manager.GetMovie(), nullptr);
            EXPECT_EQ(log.Count("no such file"), 1);
            // Reopening the log file resets the count for the next case.
            logfile::OpenFile(log.Path());
        }
        // This also runs after a failed start, when no movie is playing.
        manager.StopMovie();
    }
}

TEST_F(MoviePlayerTest, PlaysAtItsOwnRateToTheEndOrRoundInALoop) {
    TMovieEncoderOptions options;
    options.fpsNumerator = 10; // Five pictures: 0.5 s
    WriteMovie(folder.File("five.ogv"), 5, options);
    // At 10 pictures a second each picture lasts 100 ms: the second shows at 100 ms, not at 99.
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looped" : "once");
        ASSERT_TRUE(manager.StartMovie("five.ogv", loop, false, false));
        TMoviePlayer* movie = manager.GetMovie();
        EXPECT_EQ(movie->FramesShown(), 1) << "the first picture shows at once";
        Tick(99);
        EXPECT_EQ(movie->FramesShown(), 1);
        Tick(1);
        EXPECT_EQ(movie->FramesShown(), 2);
        Tick(399); // 499 ms: the last picture is showing
        EXPECT_EQ(movie->FramesShown(), 5);
        EXPECT_TRUE(manager.IsMoviePlaying());
        // Index 4 is the fifth and last picture.
        EXPECT_LE(ColourDistance(movie->Picture()[0], QuadrantPicture(64, 48, 4)[0]), 12);
        // At 500 ms a single play ends, while a looped one starts over at picture 0, counted as
        // the sixth shown.
        Tick(1);
        EXPECT_EQ(manager.IsMoviePlaying(), loop);
        if (loop) {
            EXPECT_EQ(movie->FramesShown(), 6);
            EXPECT_LE(ColourDistance(movie->Picture()[0], QuadrantPicture(64, 48, 0)[0]), 12) << "round again";
            // Ten more 100 ms ticks show ten more pictures (6 + 10 = 16), so FramesShown keeps
            // counting across loops.
            for (int i = 0; i < 10; ++i)
                Tick(100);
            EXPECT_TRUE(manager.IsMoviePlaying());
            EXPECT_EQ(movie->FramesShown(), 16);
        }
        manager.StopMovie();
    }
}

TEST_F(MoviePlayerTest, TheGameDoesNotDrawWhileItPlaysAndIsDrawnAgainAtStop) {
    WriteMovie(folder.File("clip.ogv"), 3);
    // The game's cursor is set so the test can check that the movie hides it and gives it back.
    auto cursor = CreateTexture(8, 8, true);
    headless.Platform().SetCursor(cursor, 1, 1, false);
    // One invalidation and one tick make the game draw once; this is the baseline count.
    manager.Invalidate();
    Tick(20);
    ASSERT_EQ(GameDraws(), 1);

    // The fourth argument lets input reach the movie, which is why the system arrow must show.
    ASSERT_TRUE(manager.StartMovie("clip.ogv", false, false, true));
    EXPECT_TRUE(manager.IsRenderSuspended());
    EXPECT_EQ(headless.Renderer().GetCursor(), nullptr) << "the game cursor is off";
    EXPECT_TRUE(headless.Backend().IsSystemCursorShown()) << "the arrow shows when the movie takes input";
    const int frames = headless.Display().FrameCount();
    // The game is invalidated on every tick, yet its draw count must stay at 1 over these 200 ms.
    for (int i = 0; i < 5; ++i) {
        manager.Invalidate();
        Tick(40);
    }
    EXPECT_EQ(GameDraws(), 1);
    EXPECT_GE(headless.Display().FrameCount(), frames + 2) << "the movie draws its own pictures";

    manager.StopMovie();
    EXPECT_FALSE(manager.IsRenderSuspended());
    // StopMovie redraws the game itself, without waiting for a tick.
    EXPECT_EQ(GameDraws(), 2) << "the game's picture comes back at once";
    EXPECT_EQ(headless.Renderer().GetCursor(), cursor);
    EXPECT_FALSE(headless.Backend().IsSystemCursorShown());
}

TEST_F(MoviePlayerTest, TranslateHandsTheListedLabelsAndTheFlashLabelsToTheMovie) {
    Strings().Set("title", "Vexlies");
    Strings().Set("credits", "made here");
    Strings().Set("FLASH_speed", "fast");
    // A lower-case prefix does not count, so the FLASH_ match is expected to be case-sensitive.
    Strings().Set("flash_lower", "not a FLASH_ label");
    struct Case {
        const char* names;
        bool translate;
        std::map<std::string, std::string> handed;
    };
    // A name is handed on only when a ';' follows it, so "credits" without one is dropped. FLASH_
    // labels are handed on with the prefix stripped even when no names are listed. Without
    // translation nothing is handed on.
    const Case cases[] = {
        {"title;credits;", true, {{"title", "Vexlies"}, {"credits", "made here"}, {"speed", "fast"}}},
        {"title;credits", true, {{"title", "Vexlies"}, {"speed", "fast"}}},
        {"", true, {{"speed", "fast"}}},
        {"title;credits;", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.names) + (c.translate ? " translated" : " as it is"));
        TMovieEncoderOptions options;
        options.comments = {{"textvarnames", c.names}};
        WriteMovie(folder.File("texts.ogv"), 2, options);
        ASSERT_TRUE(manager.StartMovie("texts.ogv", false, c.translate, false));
        EXPECT_EQ(manager.GetMovie()->Variables(), c.handed);
        manager.StopMovie();
    }
}

TEST_F(MoviePlayerTest, InputIsBlockedOrEndsTheMovieAndNeverReachesTheGame) {
    WriteMovie(folder.File("clip.ogv"), 3);
    struct Case {
        const char* name;
        bool allowInput;
        int kind, data;
        bool ends;
    };
    // With input blocked nothing ends the movie. With input allowed, Escape, Space, Return and a
    // left click end it, while a right click and other keys do not.
    const Case cases[] = {
        {"blocked click", false, kEventLeftDown, 0, false},
        {"blocked Escape", false, kEventKeyDown, kVkEscape, false},
        {"blocked right click", false, kEventOtherButton, kOtherRightDown, false},
        {"Escape skips", true, kEventKeyDown, kVkEscape, true},
        {"Space skips", true, kEventKeyDown, kVkSpace, true},
        {"Return skips", true, kEventKeyDown, kVkReturn, true},
        {"a click skips", true, kEventLeftDown, 0, true},
        {"right click", true, kEventOtherButton, kOtherRightDown, false},
        {"another key", true, kEventKeyDown, 'A', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(manager.StartMovie("clip.ogv", false, false, c.allowInput));
        // Cleared after the start, so only the press and release below can add entries.
        calls.clear();
        headless.Send(c.kind, 10, 10, c.data);
        // A left click is released with a left-button-up event. Every other case, the right click
        // included, sends a key-up carrying the same data.
        headless.Send(c.kind == kEventLeftDown ? kEventLeftUp : kEventKeyUp, 10, 10, c.data);
        EXPECT_EQ(manager.IsMoviePlaying(), !c.ends);
        EXPECT_TRUE(calls.empty()) << calls.front();
        manager.StopMovie();
    }
    // After the last StopMovie, a click must reach the game again, recorded as its single call.
    calls.clear();
    headless.Send(kEventLeftDown, 10, 10);
    EXPECT_EQ(calls, std::vector<std::string>{"Down game 10 10"}) << "after the movie clicks reach the game again";
}

TEST_F(MoviePlayerTest, AFailedStartLeavesNothingBehind) {
    WriteMovie(folder.File("good.ogv"), 4);
    std::string bytes = ReadBytes(folder.File("good.ogv"));
    // Keeping two thirds of the file cuts it inside its pictures.
    WriteBytes(folder.File("cut.ogv"), bytes.substr(0, bytes.size() * 2 / 3));
    auto cursor = CreateTexture(8, 8, true);
    headless.Platform().SetCursor(cursor, 1, 1, false);

    // Translation and input are both asked for, so a failed start could have changed the texts,
    // the cursor and drawing. The checks below require that none of these remain changed.
    EXPECT_FALSE(manager.StartMovie("cut.ogv", false, true, true));
    EXPECT_EQ(manager.GetMovie(), nullptr);
    EXPECT_EQ(TMoviePlayer::Current(), nullptr);
    EXPECT_FALSE(manager.IsRenderSuspended());
    EXPECT_EQ(headless.Renderer().GetCursor(), cursor);
    EXPECT_EQ(log.Count("Movie "), 1) << log.Text();

    // A failed start also ends the movie that played before: one movie at a time.
    ASSERT_TRUE(manager.StartMovie("good.ogv", false, false, false));
    EXPECT_FALSE(manager.StartMovie("cut.ogv", false, false, false));
    EXPECT_FALSE(manager.IsRenderSuspended());
    EXPECT_EQ(headless.Renderer().GetCursor(), cursor);
}
