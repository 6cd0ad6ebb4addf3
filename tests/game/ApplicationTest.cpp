// The whole start-up, main loop and teardown on the headless platform.
#include "app/Application.h"
#include "app/DataFolder.h"
#include "app/Platform.h"
#include "base/Log.h"
#include "config/Config.h"
#include "config/Prefs.h"
#include "game/GameApp.h"
#include "game/GameMain.h"
#include "platform/VirtualKeys.h"
#include "platform/null/NullBackend.h"
#include "render/Renderer.h"
#include "window/WindowManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <time.h>
#include <vector>

namespace {

struct TApplicationFixture : testing::Test {
    // The folder name includes the process id, so parallel test processes do not share a home.
    std::filesystem::path home = std::filesystem::temp_directory_path() / ("skerry_app_" + std::to_string(::getpid()));
    void SetUp() override {
        std::filesystem::create_directories(home);
        // XDG_DATA_HOME sends the user folder into the temporary home, and SKERRY_PLATFORM=null
        // selects the headless backend that Backend() casts to.
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        setenv("SKERRY_PLATFORM", "null", 1);
    }
    void TearDown() override {
        // The log is closed first because the log file lives inside the folder being removed.
        logfile::Close();
        std::filesystem::remove_all(home);
    }
    int Run(std::vector<std::string> args, const TMainCallback& callback) {
        // The game name and publisher are set before the run, because the user folder path and the
        // log location are built from them.
        SetConfig("gamename", "Vexlies");
        SetConfig("publisher", "Dunmoor Games");
        // The program name becomes argv[0]. argv points into the strings of args, which stays
        // alive until RunApplication returns.
        args.insert(args.begin(), "vexlies");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        TVersionInfo version;
        version.productName = "Vexlies";
        version.parts[0] = 1;
        version.parts[3] = 7;
        version.present = true;
        return RunApplication(static_cast<int>(argv.size()), argv.data(), callback, version);
    }
    std::string LogText() {
        // The log is read from the user folder that the run builds from the publisher and game
        // name.
        std::ifstream in(home / "Dunmoor Games" / "Vexlies" / "logfile.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

platform::null::TNullBackend& Backend(TPlatform& platform) {
    // This cast holds only because SetUp selects the null platform.
    return static_cast<platform::null::TNullBackend&>(platform.GetBackend());
}

TSystemMessage Message(ESystemMessage type, int key = 0) {
    TSystemMessage m;
    m.type = type;
    m.key = key;
    return m;
}

} // namespace

TEST_F(TApplicationFixture, StartsLogsAndStoresTheSettings) {
    std::map<std::string, std::string> seen;
    std::string title;
    // One options= argument holds several settings: "a=1&b=2 c=3" yields a=1, b=2 and c=3, split
    // at both '&' and the space.
    int code = Run({"--multiple", "options=a=1&b=2 c=3"}, [&](TPlatform& platform) {
        for (const char* key : {"a", "b", "c", "gamename", "version", "startupdir"})
            seen[key] = GetConfig(key, "-");
        // The title is read before GameMainCallback has run, so it is the engine's own title, not
        // the game's.
        title = platform.GetBackend().GetWindowTitle();
        EXPECT_NE(GetPlatform(), nullptr);
        EXPECT_EQ(platform.GetFolders().userData, (home / "Dunmoor Games" / "Vexlies").string());
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen["a"], "1");
    EXPECT_EQ(seen["b"], "2");
    EXPECT_EQ(seen["c"], "3");
    EXPECT_EQ(seen["gamename"], "Vexlies");
    EXPECT_EQ(seen["version"], "1.0.0.7");
    EXPECT_NE(seen["startupdir"], "-");
    EXPECT_EQ(title, "Skerryworks");
    EXPECT_NE(LogText().find(": Vexlies, version 1.0.0.7.\n"), std::string::npos);
    // Teardown: no current platform, settings cleared.
    EXPECT_EQ(GetPlatform(), nullptr);
    EXPECT_EQ(GetConfig("a", "gone"), "gone");
}

TEST_F(TApplicationFixture, CloseBoxEndsTheLoopAndTheWindowLivesUntilTeardown) {
    bool windowAfterLoop = false;
    int frames = 0;
    int code = Run({"--multiple"}, [&](TPlatform& platform) {
        // A paint and then a close are queued before the loop starts. The loop draws on the paint
        // and ends on the close.
        Backend(platform).Push(Message(ESystemMessage::kPaint));
        Backend(platform).Push(Message(ESystemMessage::kClose));
        GameMainCallback(platform);
        // The window still exists after the loop ends; only the application's teardown removes it.
        windowAfterLoop = platform.GetBackend().HasAppWindow();
        frames = platform.GetWindowManager().FramesDrawn();
        EXPECT_EQ(platform.GetBackend().GetWindowTitle(), "Vexlies");
        EXPECT_EQ(platform.GetRenderer().GetSize(), (TPoint{800, 600}));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(windowAfterLoop);
    EXPECT_EQ(frames, 1); // The paint drew one frame before the close arrived
}

TEST_F(TApplicationFixture, AltReturnSwitchesFullScreenAndTheLoopStoresIt) {
    bool fullScreen = true;
    int stored = -1;
    int code = Run({"--multiple"}, [&](TPlatform& platform) {
        // Alt+Return arrives as a system key-down of the Return key with the alt flag set.
        TSystemMessage altReturn = Message(ESystemMessage::kSysKeyDown, kVkReturn);
        altReturn.alt = true;
        Backend(platform).Push(altReturn);
        Backend(platform).Push(Message(ESystemMessage::kPaint));
        Backend(platform).Push(Message(ESystemMessage::kQuit));
        // GameMainCallback returns only once the queued quit is handled.
        GameMainCallback(platform); // A first start is full screen; Alt+Return makes it windowed
        fullScreen = platform.IsFullScreen();
        EXPECT_EQ(platform.GetWindowManager().FramesDrawn(), 1);
        EXPECT_EQ(GetGameApp(), nullptr);
        // The loop saved the windowed state to the preferences, so "fullscreen" reads 0; -1 would
        // mean it was never stored.
        stored = TPrefs(false).GetInt("fullscreen", -1, -1);
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(fullScreen);
    EXPECT_EQ(stored, 0);
}

TEST_F(TApplicationFixture, QuitAfterEndsAHeadlessRunWithItsScreenshot) {
    const std::string shot = (home / "shot.png").string();
    int frames = 0;
    // --quit-after=300 ends the run after 300 ms with no messages queued. --screenshot=100:path
    // asks for a picture at 100 ms, saved to that path.
    int code = Run({"--multiple", "--quit-after=300", "--screenshot=100:" + shot}, [&](TPlatform& platform) {
        GameMainCallback(platform);
        frames = platform.GetWindowManager().FramesDrawn();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(std::filesystem::exists(shot));
    // Painting is demand-driven: nothing changes on the empty screen, so only the first frame and the one the
    // screenshot asked for are drawn over 300 ms of idle ticks.
    EXPECT_EQ(frames, 2);
}

TEST_F(TApplicationFixture, HostWindowSwitchEndsWithMinusOne) {
    bool called = false;
    // The -wnd= switch makes RunApplication return -1 without ever calling the callback.
    EXPECT_EQ(Run({"-wnd=1a2b"}, [&](TPlatform&) { called = true; }), -1);
    EXPECT_FALSE(called);
}

namespace {
// The first draws of the engine generator seeded as a run started at `milliseconds`.
std::vector<uint32_t> DrawsSeededAt(uint64_t milliseconds) {
    TMersenneTwister random;
    // The helper seeds a fresh generator the same way a run does, so the draws can be compared
    // with a run's.
    SeedEngineRandom(random, milliseconds);
    std::vector<uint32_t> draws(4);
    for (uint32_t& draw : draws)
        draw = random.Next();
    return draws;
}

uint64_t MonotonicMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Milliseconds from the monotonic clock: seconds × 1000 plus nanoseconds / 1000000.
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}
} // namespace

TEST(EngineRandom, IsSeededFromTheStartTime) {
    // The same moment deals the same numbers; a millisecond apart, or far apart, other ones.
    const uint64_t start = 1'234'567;
    // Seeding twice at the same millisecond must give the same four draws.
    EXPECT_EQ(DrawsSeededAt(start), DrawsSeededAt(start));
    // One millisecond, two, one second and one hour later must each give different draws.
    for (uint64_t later : {start + 1, start + 2, start + 1000, start + 3'600'000})
        EXPECT_NE(DrawsSeededAt(start), DrawsSeededAt(later)) << later;
}

TEST_F(TApplicationFixture, EngineRandomIsSeededFreshEachRun) {
    // A run draws what the seed of a moment during its start gives.
    std::vector<uint32_t> draws;
    const uint64_t before = MonotonicMilliseconds();
    Run({"--multiple"}, [&](TPlatform& p) {
        for (int i = 0; i < 4; ++i)
            draws.push_back(p.GetRandom());
    });
    const uint64_t after = MonotonicMilliseconds();
    bool found = false;
    // Every millisecond from before to after, inclusive, is tried as a seed. The run's draws must
    // match one of them, so the run is seeded from a moment within its own start.
    for (uint64_t at = before; at <= after && !found; ++at)
        found = DrawsSeededAt(at) == draws;
    EXPECT_TRUE(found) << "no moment between " << before << " and " << after << " ms seeds the run's draws";
}

TEST_F(TApplicationFixture, StringFilesOfTheUserFolderReplaceTheShippedOnes) {
    const auto userFolder = home / "Dunmoor Games" / "Vexlies";
    std::filesystem::create_directories(userFolder);
    // A strings_fr.xml row sets windowtitle. notstrings.xml, with a similar row, sits in the same
    // folder and must be ignored.
    std::ofstream(userFolder / "strings_fr.xml") << "<Row><Data>windowtitle</Data><Data>Vexlies (FR)</Data></Row>";
    std::ofstream(userFolder / "notstrings.xml") << "<Row><Data>windowtitle</Data><Data>Wrong</Data></Row>";
    std::string title;
    Run({"--multiple"}, [&](TPlatform& platform) {
        Backend(platform).Push(Message(ESystemMessage::kQuit));
        GameMainCallback(platform);
        title = platform.GetBackend().GetWindowTitle();
    });
    // The title comes from the user folder's strings file rather than the shipped one.
    EXPECT_EQ(title, "Vexlies (FR)");
}

TEST_F(TApplicationFixture, ShippedSettingsFileIsReadBeforeTheCommandLineOptions) {
    std::string shipped, overridden;
    // Without options=, the value comes from the shipped settings file.
    Run({"--multiple"}, [&](TPlatform&) { shipped = GetConfig("encryptionkey"); });
    EXPECT_EQ(shipped, "Tq8w%r!5v,(#kelpz)");
    // An options= value overrides the shipped one, so the shipped file is read first.
    Run({"--multiple", "options=encryptionkey=fromline"}, [&](TPlatform&) { overridden = GetConfig("encryptionkey"); });
    EXPECT_EQ(overridden, "fromline");
    EXPECT_EQ(GetConfig("encryptionkey", "-"), "-"); // Teardown clears the settings
}

TEST_F(TApplicationFixture, ReplayedAltReturnSwitchesFullScreenAsATypedOneDoes) {
    const std::string replay = (home / "alt-return.txt").string();
    // The replay file's comment line reads "Alt+Return, then a quit". Each numbered line is one
    // recorded input.
    std::ofstream(replay) << "# Alt+Return, then a quit\n10 11 13 0 0 4\n20 4 0 0 0 0\n";
    bool sawFullScreenEvent = false, fullScreen = false;
    int code = Run({"--multiple", "--replay=" + replay}, [&](TPlatform& platform) {
        // The display is first made windowed, so the replayed Alt+Return has to switch it to full
        // screen.
        platform.SetDisplay(800, 600, false);
        TPlatformEvent event;
        // Events are drained until a quit or close arrives, while looking for a full-screen event
        // with data 1.
        for (platform.GetEvent(event); event.kind != kEventQuit && event.kind != kEventClose; platform.GetEvent(event))
            sawFullScreenEvent |= event.kind == kEventFullScreen && event.data == 1;
        fullScreen = platform.IsFullScreen();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(sawFullScreenEvent);
    EXPECT_TRUE(fullScreen);
}

TEST_F(TApplicationFixture, LogKeepsThePreviousRunTheEarlyLinesAndTheStartReport) {
    EXPECT_EQ(Run({"--multiple", "--no-such-switch"}, [](TPlatform&) { Log("first run"); }), 0);
    const std::string first = LogText();
    // The unknown switch was logged before the log opened; it is there, ahead of the start report.
    EXPECT_NE(first.find(": Unknown switch --no-such-switch ignored\n"), std::string::npos) << first;
    for (const char* line : {": Command line: --multiple --no-such-switch\n", ": Game data: ", "(beside the program)",
                             ": User folder: ", ": System: ", ": Platform: null"})
        EXPECT_NE(first.find(line), std::string::npos) << line << " in\n" << first;
    EXPECT_EQ(Run({"--multiple"}, [](TPlatform&) { Log("second run"); }), 0);
    // The second run moves the earlier log to logfile.old.txt unchanged and starts a new
    // logfile.txt without the first run's lines.
    std::ifstream in(home / "Dunmoor Games" / "Vexlies" / "logfile.old.txt");
    std::stringstream old;
    old << in.rdbuf();
    EXPECT_EQ(old.str(), first);
    EXPECT_EQ(LogText().find("first run"), std::string::npos);
}

TEST(DataFolder, TheFirstPlaceHoldingAssetsWins) {
    const auto root = std::filesystem::temp_directory_path() / ("skerry_datafolder_" + std::to_string(::getpid()));
    const auto make = [&](const std::string& relative) {
        std::filesystem::create_directories(root / relative / "assets");
        return (root / relative).string();
    };
    // make creates an assets folder for each of these, so each folder counts as holding game data.
    const std::string named = make("named"), beside = make("usr/bin"), installed = make("opt/vexlies");
    // This is the share folder for the program name beside the usr tree. It is used when the
    // executable sits in root/usr/games, which holds no assets itself.
    std::filesystem::create_directories(root / "usr/share/vexlies/assets");
    const std::string besideShare = (root / "usr/share/vexlies").string();
    const std::string nowhere = (root / "nowhere").string();
    const struct {
        std::string requested, executable, installed, folder, reason;
    } cases[] = {
        {named, beside, installed, named, "named with -wd="},
        {"", beside, installed, beside, "beside the program"},
        {"", (root / "usr/games").string(), installed, besideShare, "installed beside the program"},
        {"", nowhere, installed, installed, "the installed game data"},
        {"", nowhere, nowhere, "", ""},
    };
    // usr/games is created without an assets folder, so the third case falls through to
    // root/usr/share/<name>.
    std::filesystem::create_directories(root / "usr/games");
    for (const auto& c : cases) {
        const TDataFolderChoice choice = FindDataFolder(c.requested, c.executable, "vexlies", c.installed);
        EXPECT_EQ(choice.folder, c.folder) << c.executable;
        EXPECT_EQ(choice.reason, c.reason) << c.executable;
    }
    // The temporary tree is removed at the end.
    std::filesystem::remove_all(root);
}
