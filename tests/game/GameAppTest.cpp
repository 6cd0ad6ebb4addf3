// The application object: players, progress, sound settings, display, script functions, and the file written
// after every change (read back by a fresh object, also after the process is killed right after a write).
#include "game/GameApp.h"

#include "base/Log.h"
#include "bindings/WindowScript.h"
#include "config/Config.h"
#include "config/Prefs.h"
#include "files/SafeFile.h"
#include "files/XmlNode.h"
#include "game/SoundSettingsSink.h"
#include "sound/SoundManager.h"
#include "support/HeadlessPlatform.h"
#include "window/ModalWindow.h"
#include "window/WindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// What the application object asked of the sound manager.
struct TSoundRecord {
    // The last gain set for each group id.
    std::map<int, float> groups;
    // Stays -1 until the master volume is set, so a test can tell whether it was pushed at all.
    float master = -1.0f;
    // Counts group calls, so a test can see that no group gain was pushed again.
    int groupCalls = 0;
};

// Writes into a record owned by the fixture; `Restart` clears that record in place before building
// the next sink, so the reference stays valid.
class TRecordingSink : public TSoundSettingsSink {
public:
    explicit TRecordingSink(TSoundRecord& record) : mRecord(record) {}
    void SetGroupVolume(int group, float gain) override {
        mRecord.groups[group] = gain;
        ++mRecord.groupCalls;
    }
    void SetVolume(float gain) override { mRecord.master = gain; }

private:
    TSoundRecord& mRecord;
};

// The "encryptionkey" setting needed for the prefs file to be written.
constexpr char kKey[] = "Tq8w%r!5v,(#kelpz)";

struct TGameAppFixture : testing::Test {
    fs::path folder = fs::temp_directory_path() / ("vexlies_gameapp_" + std::to_string(::getpid()));
    std::string path = (folder / "prefs.dat").string();
    // `TGameApp` and `Stored` both take this "::"-prefixed name, while `Bytes` reads the plain
    // `path`.
    std::string name = "::" + path;
    std::string logPath = (folder / "log.txt").string();
    THeadlessPlatform platform;
    std::shared_ptr<TWindowScript> script;
    TSoundRecord sound;
    std::unique_ptr<TGameApp> app;

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Each test has its own log, so tests can search it for the lines a step wrote.
        logfile::OpenFile(logPath);
        SetConfig("encryptionkey", kKey);
        script = std::make_shared<TWindowScript>(platform.Manager());
        // The script bindings are installed on the manager so Lua calls such as `CreateNewUser`
        // reach the application object.
        platform.Manager().SetScriptBindings(script->MakeBindings());
        Restart();
    }
    void TearDown() override {
        // Teardown runs in reverse of setup: application object first, then log, settings and
        // folder.
        app.reset();
        logfile::Close();
        ClearConfig();
        fs::remove_all(folder);
    }
    // A fresh application object over the same file, as after a restart.
    void Restart() {
        // The old object goes first; `GetGameApp` answers the live object and null once it is
        // gone, so only one exists at a time.
        app.reset();
        // The record is cleared so checks see only what the new object pushed while starting.
        sound = TSoundRecord{};
        app = std::make_unique<TGameApp>(std::make_unique<TRecordingSink>(sound), name);
    }
    // The file as a fresh store reads it.
    TPrefs Stored() { return TPrefs(false, name); }
    // The whole file as raw bytes, for comparing a file before and after a step or searching the
    // log.
    std::string Bytes(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Lua(const std::string& text) { ASSERT_TRUE(script->DoLuaString(text)) << text; }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int i = 0; i < app->GetNumUsers(); ++i)
            names.push_back(app->GetUserName(i));
        return names;
    }
    void MakePlayers(std::initializer_list<const char*> names) {
        for (const char* n : names)
            app->CreateNewUser(n);
    }
};

} // namespace

// With no players, reads give their defaults: sound level 750 gives gain 0.75 for groups 0 and
// 1000, music 750 gives 0.75 for group 1001, and the master is 1.
TEST_F(TGameAppFixture, WithoutPlayersEveryReadAnswersItsDefault) {
    EXPECT_EQ(GetGameApp(), app.get());
    EXPECT_EQ(app->GetNumUsers(), 0);
    EXPECT_EQ(app->GetCurrentUser(), -1);
    EXPECT_EQ(app->GetCurrentUserName(), "");
    EXPECT_EQ(app->GetMoney(), 0);
    EXPECT_EQ(app->GetCurLevel(), 0);
    EXPECT_EQ(app->GetLevelCount(), 1);
    EXPECT_FALSE(app->GetTrophy(ETrophy::k5Combo));
    app->ApplySoundSettings();
    EXPECT_FLOAT_EQ(sound.groups[0], 0.75f);
    EXPECT_FLOAT_EQ(sound.groups[1000], 0.75f);
    EXPECT_FLOAT_EQ(sound.groups[1001], 0.75f);
    EXPECT_FLOAT_EQ(sound.master, 1.0f);
    app.reset();
    EXPECT_EQ(GetGameApp(), nullptr);
}

TEST_F(TGameAppFixture, NewPlayersBecomeCurrentWithTheSoundSettingsOfThePlayerBefore) {
    app->CreateNewUser("Ada");
    EXPECT_EQ(app->GetNumUsers(), 1);
    EXPECT_EQ(app->GetCurrentUser(), 0);
    EXPECT_EQ(app->GetSoundLevel(), 750);
    EXPECT_EQ(app->GetMusicLevel(), 750);
    EXPECT_FALSE(app->GetSoundOff());
    // The default -1 would show if the key were missing, so 750 proves the value was written.
    EXPECT_EQ(Stored().GetInt("soundlevel", -1, 0), 750); // Written, not only defaulted

    app->SetSoundLevel(300);
    app->SetMusicLevel(120);
    app->ToggleSoundMute();
    // Bo starts with Ada's settings as they are now: gains 300/1000 = 0.3 for groups 0 and 1000,
    // 120/1000 = 0.12 for music, and master 0 because mute was on.
    app->CreateNewUser("Bo");
    EXPECT_EQ(app->GetCurrentUser(), 1);
    EXPECT_EQ(app->GetCurrentUserName(), "Bo");
    EXPECT_EQ(app->GetSoundLevel(), 300);
    EXPECT_EQ(app->GetMusicLevel(), 120);
    EXPECT_TRUE(app->GetSoundOff());
    // The new player's settings were pushed to the sound manager.
    EXPECT_FLOAT_EQ(sound.groups[0], 0.3f);
    EXPECT_FLOAT_EQ(sound.groups[1000], 0.3f);
    EXPECT_FLOAT_EQ(sound.groups[1001], 0.12f);
    EXPECT_FLOAT_EQ(sound.master, 0.0f);
}

TEST_F(TGameAppFixture, DeletingAPlayerMovesTheCurrentPlayerAsWritten) {
    struct TCase {
        int deleted;
        std::vector<std::string> names;
        int current;
    };
    // Rule traced from player B (index 1) current: the new current is the index before the deleted
    // one, or the last index when index 0 is deleted; deleting index 0 from A, B, C leaves B, C
    // with index 1 (C) current.
    const TCase cases[] = {
        {0, {"B", "C"}, 1},      // Nothing before player 0: the last one left
        {2, {"A", "B"}, 1},      // The player before the deleted one
        {1, {"A", "C"}, 0},      //
        {7, {"A", "B", "C"}, 1}, // No such player: nothing changes
        {-4, {"A", "B", "C"}, 1},
    };
    for (const TCase& c : cases) {
        fs::remove(path);
        Restart();
        MakePlayers({"A", "B", "C"});
        app->SetCurrentUser(1);
        app->DeleteUser(c.deleted);
        EXPECT_EQ(Names(), c.names) << "deleting " << c.deleted;
        EXPECT_EQ(app->GetCurrentUser(), c.current) << "deleting " << c.deleted;
        // The file holds the same current player as memory after each deletion.
        EXPECT_EQ(Stored().GetInt("curuser", -9, -1), c.current) << "deleting " << c.deleted;
    }

    fs::remove(path);
    Restart();
    MakePlayers({"Solo"});
    // Deleting the only player leaves nobody current.
    app->DeleteUser(0);
    EXPECT_EQ(app->GetNumUsers(), 0);
    EXPECT_EQ(app->GetCurrentUser(), -1);
}

TEST_F(TGameAppFixture, ChoosingAPlayerIgnoresTooLargeIndicesAndANegativeOneMeansNone) {
    MakePlayers({"A", "B"});
    // With two players index 2 is out of range and ignored, so B (index 1, current since it was
    // created) stays.
    app->SetCurrentUser(2);
    EXPECT_EQ(app->GetCurrentUser(), 1);
    app->SetCurrentUser(0);
    EXPECT_EQ(app->GetCurrentUserName(), "A");
    // Any negative index means nobody is current; reads for the player, such as money, then answer
    // their defaults.
    app->SetCurrentUser(-3); // Nobody is current
    EXPECT_EQ(app->GetCurrentUser(), -1);
    EXPECT_EQ(Stored().GetInt("curuser", -9, -1), -1);
    EXPECT_EQ(app->GetCurrentUserName(), "");
    EXPECT_EQ(app->GetMoney(), 0);
}

TEST_F(TGameAppFixture, NamesInUseMatchByteForByte) {
    MakePlayers({"Anna", "Jörg"});
    EXPECT_TRUE(app->IsNameInUse("Anna"));
    EXPECT_TRUE(app->IsNameInUse("Jörg"));
    // No case folding, trimming or prefix match, and the empty name is not in use.
    for (const char* other : {"anna", "ANNA", "Anna ", "Ann", "JÖRG", ""})
        EXPECT_FALSE(app->IsNameInUse(other)) << other;
    // A rename frees the old name at once.
    app->ChangeCurrentUserName("Jörgen");
    EXPECT_FALSE(app->IsNameInUse("Jörg"));
    EXPECT_TRUE(app->IsNameInUse("Jörgen"));
}

TEST_F(TGameAppFixture, LevelsStayBelowTheLevelCountExceptAfterTheLast) {
    MakePlayers({"A"});
    // A level count of 0 is ignored and the count stays 1.
    app->SetLevelCount(0); // Ignored
    EXPECT_EQ(app->GetLevelCount(), 1);
    app->SetLevelCount(3);
    // After `SetCurLevel(3)` with a count of 3 and then `SetCurLevel(-1)`, the level reads 0.
    app->SetCurLevel(3);
    app->SetCurLevel(-1);
    EXPECT_EQ(app->GetCurLevel(), 0);
    app->SetCurLevel(1);
    // From level 1, advancing reaches 2 and reports false; the next advance reaches 3, equal to
    // the count, and reports true.
    EXPECT_FALSE(app->AdvanceLevel());
    EXPECT_EQ(app->GetCurLevel(), 2);
    EXPECT_TRUE(app->AdvanceLevel()); // The last level was won
    EXPECT_EQ(app->GetCurLevel(), 3);
}

TEST_F(TGameAppFixture, FiveHundredBonusesWinTheActiveBonusTrophy) {
    // The trophy comes at 500 bonuses used: 497 + 3 wins it, 496 + 3 = 499 does not.
    for (auto [before, won] : {std::pair{497, true}, std::pair{496, false}}) {
        fs::remove(path);
        Restart();
        MakePlayers({"A"});
        app->AddBonusUsed(before);
        EXPECT_FALSE(app->GetTrophy(ETrophy::kActiveBonus));
        app->AddBonusUsed(3);
        EXPECT_EQ(app->GetBonusUsed(), before + 3);
        EXPECT_EQ(app->GetTrophy(ETrophy::kActiveBonus), won) << before;
    }
    app->ResetBonusUsed();
    EXPECT_EQ(app->GetBonusUsed(), 0);
}

TEST_F(TGameAppFixture, MuteTogglesTheMasterVolumeOnly) {
    MakePlayers({"A"});
    app->SetSoundLevel(400);
    app->ApplySoundSettings();
    // Group gains and the call count are kept so the test can show that mute touches neither.
    const std::map<int, float> groups = sound.groups;
    const int groupCalls = sound.groupCalls;
    app->ToggleSoundMute();
    EXPECT_TRUE(app->GetSoundOff());
    // Mute is written as 1 and unmute as 0, with the default -1 showing if nothing were written.
    EXPECT_EQ(Stored().GetInt("soundoff", -1, 0), 1);
    EXPECT_FLOAT_EQ(sound.master, 0.0f);
    app->ToggleSoundMute();
    EXPECT_FALSE(app->GetSoundOff());
    EXPECT_EQ(Stored().GetInt("soundoff", -1, 0), 0);
    EXPECT_FLOAT_EQ(sound.master, 1.0f);
    EXPECT_EQ(sound.groups, groups);
    EXPECT_EQ(sound.groupCalls, groupCalls);
}

TEST_F(TGameAppFixture, FullScreenOnlyWhenTheStoredFlagIsOne) {
    // -1 stands for no stored flag and gives full screen; only a stored 1 also does, while 0 and 2
    // give a window.
    for (auto [stored, full] : {std::pair{-1, true}, std::pair{1, true}, std::pair{0, false}, std::pair{2, false}}) {
        fs::remove(path);
        // The platform starts in the opposite mode, so each check proves that `InitDisplay` set
        // it.
        platform.Platform().SetFullScreen(!full);
        Restart();
        if (stored >= 0)
            app->GetPrefs().SetInt("fullscreen", stored, -1, false);
        app->InitDisplay();
        EXPECT_EQ(platform.Platform().IsFullScreen(), full) << stored;
        EXPECT_EQ(app->IsFullScreen(), full) << stored;
        // The renderer is 800 by 600 in both modes.
        EXPECT_EQ(platform.Renderer().GetSize(), (TPoint{800, 600}));
    }
}

// A "fullscreen" setting given for the run (options=fullscreen=0 on the command line) wins over the stored
// mode, and what is stored stays as it was; a setting that is neither 0 nor 1 leaves the stored mode in charge.
TEST_F(TGameAppFixture, AFullScreenSettingForTheRunWinsWithoutChangingTheStoredMode) {
    struct TCase {
        int stored;
        const char* setting;
        bool full;
    };
    // A "0" or "1" setting decides the mode; "yes" and "" leave the stored value (or full screen
    // when none is stored) in charge.
    for (const TCase& c : {TCase{1, "0", false}, TCase{0, "1", true}, TCase{-1, "0", false}, TCase{0, "yes", false},
                           TCase{1, "", true}}) {
        fs::remove(path);
        platform.Platform().SetFullScreen(!c.full);
        Restart();
        if (c.stored >= 0)
            app->GetPrefs().SetInt("fullscreen", c.stored, -1, false);
        SetConfig("fullscreen", c.setting);
        app->InitDisplay();
        // The setting is cleared right away so it does not carry into the next case.
        SetConfig("fullscreen", "");
        EXPECT_EQ(platform.Platform().IsFullScreen(), c.full) << c.stored << " " << c.setting;
        // The stored flag reads back as before, -1 where none was stored.
        EXPECT_EQ(app->GetPrefs().GetInt("fullscreen", -1, -1), c.stored) << c.stored << " " << c.setting;
    }
}

TEST_F(TGameAppFixture, TheSwitchStoresTheNewModeOnlyWhenItSucceeds) {
    app->InitDisplay();
    // No flag is stored, so the display starts in full screen.
    ASSERT_TRUE(app->IsFullScreen());
    EXPECT_TRUE(app->ToggleFullScreen());
    EXPECT_FALSE(app->IsFullScreen());
    EXPECT_EQ(Stored().GetInt("fullscreen", -1, -1), 0);

    // With `FailModes(false, true)` the switch back to full screen fails; the toggle reports
    // false, the window stays, and the stored 0 is kept.
    platform.Display().FailModes(false, true);
    EXPECT_FALSE(app->ToggleFullScreen());
    EXPECT_FALSE(app->IsFullScreen());
    EXPECT_EQ(Stored().GetInt("fullscreen", -1, -1), 0);

    // A switch made elsewhere (Alt+Return) is written as the display now is.
    platform.Display().FailModes(false, false);
    platform.Platform().SetFullScreen(true);
    // Sync writes what the display is now, whoever switched it.
    app->SyncFullScreenFlag();
    EXPECT_EQ(Stored().GetInt("fullscreen", -1, -1), 1);
}

TEST_F(TGameAppFixture, EveryChangeIsInTheFileAtOnce) {
    MakePlayers({"A"});
    app->SetLevelCount(9);
    struct TCase {
        const char* key;
        std::function<void()> change;
        int expected;
    };
    // Cases run in order and build on each other: the advance goes from 4 to 5, -40 takes 250 to
    // 210, and +5 takes 7 to 12.
    const TCase cases[] = {
        {"curlevel", [&] { app->SetCurLevel(4); }, 4},
        {"curlevel", [&] { app->AdvanceLevel(); }, 5},
        {"money", [&] { app->SetMoney(250); }, 250},
        {"money", [&] { app->AddMoney(-40); }, 210},
        {"scores", [&] { app->SetScores(90000); }, 90000},
        {"actionpoints", [&] { app->SetActionPoints(7); }, 7},
        {"actionpoints", [&] { app->AddActionPoints(5); }, 12},
        {"BonusUsed", [&] { app->AddBonusUsed(2); }, 2},
        {"bomb_grade", [&] { app->IncGrade(EStoreBonus::kBomb); }, 1},
        {"match2_grade", [&] { app->SetGrade(EStoreBonus::kMatch2, 3); }, 3},
        {"delimeter_grade", [&] { app->IncGrade(*TGameApp::StoreBonusByName("delimeter")); }, 1},
        {"trophy500AP", [&] { app->SetTrophy(ETrophy::k500AP, true); }, 1},
        {"trophyPunctuation", [&] { app->SetTrophy(ETrophy::kPunctuation, 5); }, 1},
        {"tutorial_bonuspanel", [&] { app->SetTutorialShown(ETutorial::kBonusPanel, true); }, 1},
        {"comixshown", [&] { app->SetComixShown(true); }, 1},
        {"final_message_shown", [&] { app->SetFinalMessageShown(true); }, 1},
        {"musiclevel", [&] { app->SetMusicLevel(0); }, 0},
    };
    for (const TCase& c : cases) {
        c.change();
        // The default -1 would show a missing key, so each value is checked as written right after
        // its change.
        EXPECT_EQ(Stored().GetInt(c.key, -1, 0), c.expected) << c.key;
    }
    EXPECT_EQ(Stored().GetInt("levelcount", -1, -1), 9);

    // A restart reads back everything as it was.
    Restart();
    EXPECT_EQ(app->GetCurrentUserName(), "A");
    EXPECT_EQ(app->GetCurLevel(), 5);
    EXPECT_EQ(app->GetMoney(), 210);
    EXPECT_EQ(app->GetGrade(EStoreBonus::kBomb), 1);
    EXPECT_TRUE(app->GetTrophy(ETrophy::kPunctuation));
    EXPECT_TRUE(app->GetTutorialShown(ETutorial::kBonusPanel));
    EXPECT_FALSE(app->GetTutorialShown(ETutorial::kBall));
    EXPECT_TRUE(app->GetComixShown());
    // The restart pushed the current player's volumes to the sound manager.
    EXPECT_FLOAT_EQ(sound.groups[1001], 0.0f);
    // Store bonus names match exactly: "delimeter" is found and "Bomb" is not.
    EXPECT_FALSE(TGameApp::StoreBonusByName("Bomb"));
}

TEST_F(TGameAppFixture, AValueWrittenRightBeforeTheProcessIsKilledIsThere) {
    MakePlayers({"Keeper"});
    // The child changes values and kills itself with SIGKILL, so no destructor or exit code runs
    // after the setters return.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        app->SetMoney(4321);
        app->IncGrade(EStoreBonus::kPaint);
        ::kill(::getpid(), SIGKILL);
        ::_exit(3); // Not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The values read back prove each setter had already put its write on disk when it returned.
    Restart();
    EXPECT_EQ(app->GetCurrentUserName(), "Keeper");
    EXPECT_EQ(app->GetMoney(), 4321);
    EXPECT_EQ(app->GetGrade(EStoreBonus::kPaint), 1);
}

TEST_F(TGameAppFixture, AFailedSaveKeepsTheFileAndTheGameGoesOn) {
    MakePlayers({"A"});
    app->SetMoney(100);
    const std::string before = Bytes(path);
    // While atomic writes fail, the new value stays in memory, the file keeps its old bytes, and a
    // log line says so.
    SetAtomicWritesFailForTesting(true); // The disk fills up while the save is written
    app->SetMoney(200);
    SetAtomicWritesFailForTesting(false);
    EXPECT_EQ(app->GetMoney(), 200);
    EXPECT_EQ(Bytes(path), before);
    EXPECT_NE(Bytes(logPath).find("the previous file is kept"), std::string::npos);
    Restart();
    // Only the last successful write is read back, so the restart shows 100.
    EXPECT_EQ(app->GetMoney(), 100);
}

TEST_F(TGameAppFixture, WithoutTheKeySettingNothingIsWritten) {
    MakePlayers({"Saved"});
    app->SetMoney(77);
    const std::string before = Bytes(path);
    app.reset();
    // Clearing the settings removes the key, so the next object logs the missing setting and
    // writes nothing.
    ClearConfig();
    Restart();
    EXPECT_NE(Bytes(logPath).find("No 'encryptionkey' setting"), std::string::npos);
    app->CreateNewUser("Other");
    app->SetMoney(5);
    EXPECT_EQ(app->GetMoney(), 5); // The run goes on in memory
    EXPECT_EQ(Bytes(path), before);

    // With the key back, the file written before is read again as it was.
    SetConfig("encryptionkey", kKey);
    Restart();
    EXPECT_EQ(app->GetCurrentUserName(), "Saved");
    EXPECT_EQ(app->GetMoney(), 77);
}

TEST_F(TGameAppFixture, AStoredCurrentPlayerBeyondTheListMeansNone) {
    MakePlayers({"A"});
    // The stored index 5 is past the one player.
    app->GetPrefs().SetInt("curuser", 5, -1, true);
    Restart();
    EXPECT_EQ(app->GetCurrentUser(), -1);
    // Money with nobody current must not grow the player list to reach index 5.
    app->SetMoney(10); // Must not make up players 1 to 5
    EXPECT_EQ(app->GetNumUsers(), 1);
}

// A stored current player outside the list reads as none at the start, is reset with one log line, and every
// change made while playing then goes where it belongs instead of being dropped.
TEST_F(TGameAppFixture, AStoredCurrentPlayerOutsideTheListIsResetWithOneLine) {
    // The smallest int is included so the log line must carry its full text.
    for (int stored : {-7, -2, 1, 5, std::numeric_limits<int>::min()}) {
        fs::remove(path);
        Restart();
        MakePlayers({"A"});
        app->GetPrefs().SetInt("curuser", stored, -1, true);
        // The log size is taken before the restart, so only lines from reading the profile are
        // counted.
        const size_t before = Bytes(logPath).size();
        Restart();
        const std::string added = Bytes(logPath).substr(before);
        EXPECT_EQ(app->GetCurrentUser(), -1) << stored;
        EXPECT_EQ(Stored().GetInt("curuser", -9, -1), -1) << stored;
        // Exactly one log line per restart, and the file is rewritten to -1.
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << stored << ": " << added;
        EXPECT_NE(added.find("Stored current player " + std::to_string(stored)), std::string::npos) << added;
        app->SetCurrentUser(0);
        app->AddMoney(25);
        // The money added after choosing player 0 survives a restart, so the reset value no longer
        // sends changes elsewhere.
        Restart();
        EXPECT_EQ(app->GetCurrentUser(), 0) << stored;
        EXPECT_EQ(app->GetMoney(), 25) << stored;
    }
}

// The player functions of the scripts refuse what names no player (negative below -1 means none for the choice,
// NaN, no number, beyond any int) and never touch player 0 for it.
TEST_F(TGameAppFixture, PlayerFunctionsRefuseWhatNamesNoPlayer) {
    struct TCase {
        const char* index;
        int currentAfterChoice; // From player 1
        std::vector<std::string> namesAfterDelete;
    };
    // In-range negatives mean nobody for the choice, while NaN, values beyond any int,
    // non-numbers, nil and tables are refused; "'2'" is a numeric string and is taken as 2, so C
    // is chosen and later deleted.
    const TCase cases[] = {
        {"-7", -1, {"A", "B", "C"}},   {"-1", -1, {"A", "B", "C"}},   {"3", 1, {"A", "B", "C"}},
        {"0/0", 1, {"A", "B", "C"}},   {"1e300", 1, {"A", "B", "C"}}, {"-1e300", 1, {"A", "B", "C"}},
        {"'abc'", 1, {"A", "B", "C"}}, {"nil", 1, {"A", "B", "C"}},   {"{}", 1, {"A", "B", "C"}},
        {"0", 0, {"B", "C"}},          {"'2'", 2, {"A", "B"}},
    };
    for (const TCase& c : cases) {
        fs::remove(path);
        Restart();
        MakePlayers({"A", "B", "C"});
        app->SetCurrentUser(1);
        Lua(std::string("SetCurrentUser(") + c.index + ")");
        EXPECT_EQ(app->GetCurrentUser(), c.currentAfterChoice) << c.index;
        app->SetCurrentUser(1);
        Lua(std::string("DeleteUser(") + c.index + ")");
        EXPECT_EQ(Names(), c.namesAfterDelete) << c.index;
    }
    // A non-number is logged with the text it was given.
    EXPECT_NE(Bytes(logPath).find("DeleteUser(abc): not a player index"), std::string::npos);
}

// What a profile holds is read within sensible ranges, with one log line for each value clamped, and the
// arithmetic saturates instead of wrapping; a long name is shortened on reading and kept in the file.
TEST_F(TGameAppFixture, StoredValuesAreClampedAndArithmeticSaturates) {
    MakePlayers({"A"});
    app->SetLevelCount(6);
    const std::string longName(10000, 'n');
    // The level count comes from the shipped level list where the file layer finds one, else from the store.
    TXmlNode levels;
    // The level count is the larger of the shipped list's count and the 6 set above, and is the
    // highest level a stored value clamps to.
    levels.ParseFile(TGameApp::kLevelList);
    const TXmlNode* vexlis = levels.FindChild("vexlis");
    const int shipped = vexlis ? std::atoi(vexlis->GetChildText("levelcount").c_str()) : 0;
    const int count = std::max(shipped, 6);
    struct TCase {
        const char* key;
        int stored;
        std::function<int()> read;
        int expected;
    };
    const TCase cases[] = {
        {"money", std::numeric_limits<int>::max(), [&] { return app->GetMoney(); }, 999999999},
        {"money", -5, [&] { return app->GetMoney(); }, 0},
        {"scores", std::numeric_limits<int>::min(), [&] { return app->GetScores(); }, 0},
        {"actionpoints", std::numeric_limits<int>::max(), [&] { return app->GetActionPoints(); }, 999999999},
        {"bomb_grade", 7, [&] { return app->GetGrade(EStoreBonus::kBomb); }, 3},
        {"match2_grade", -2, [&] { return app->GetGrade(EStoreBonus::kMatch2); }, 0},
        {"curlevel", 999, [&] { return app->GetCurLevel(); }, count},
        {"curlevel", -5, [&] { return app->GetCurLevel(); }, 0},
        {"curlevel", count, [&] { return app->GetCurLevel(); }, count}, // Past the last level: kept
        {"money", 999999999, [&] { return app->GetMoney(); }, 999999999},
    };
    for (const TCase& c : cases) {
        app->GetPrefs().SetInt(c.key, c.stored, 0, true);
        Restart();
        const size_t before = Bytes(logPath).size();
        // Read twice; a clamped value must still log only once.
        EXPECT_EQ(c.read(), c.expected) << c.key << " " << c.stored;
        EXPECT_EQ(c.read(), c.expected) << c.key << " " << c.stored;
        const std::string added = Bytes(logPath).substr(before);
        // A case is clamped when the value read differs from the one stored, and only those cases
        // add a log line.
        const bool clamped = c.stored != c.expected;
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), clamped ? 1 : 0) << c.key << ": " << added;
        if (clamped)
            EXPECT_NE(added.find(std::string("Stored ") + c.key), std::string::npos) << added;
    }

    // Saturating arithmetic: a purchase from the top, points and bonuses past it, a grade past the last.
    app->AddMoney(std::numeric_limits<int>::max());
    EXPECT_EQ(app->GetMoney(), 999999999);
    app->AddMoney(-300);
    EXPECT_EQ(app->GetMoney(), 999999699);
    app->AddMoney(std::numeric_limits<int>::min());
    EXPECT_EQ(app->GetMoney(), 0);
    app->SetActionPoints(999999990);
    app->AddActionPoints(std::numeric_limits<int>::max());
    EXPECT_EQ(app->GetActionPoints(), 999999999);
    // Two int-maximum adds in a row would wrap in plain int arithmetic; the count stays at the
    // cap.
    app->AddBonusUsed(std::numeric_limits<int>::max());
    app->AddBonusUsed(std::numeric_limits<int>::max());
    EXPECT_EQ(app->GetBonusUsed(), 999999999);
    app->SetGrade(EStoreBonus::kPaint, 3);
    // Grade 3 is the top, so another increment leaves 3.
    app->IncGrade(EStoreBonus::kPaint);
    EXPECT_EQ(app->GetGrade(EStoreBonus::kPaint), 3);

    // A name longer than the entry allows: shortened on reading, untouched in the file until renamed.
    app->GetPrefs().SetString("name", longName, 0, true);
    // This second write replaces the long name; a two-byte letter plus 30 'b' is cut to 20
    // letters, 21 bytes, keeping the two-byte letter whole.
    app->GetPrefs().SetString("name", "\xD0\x90" + std::string(30, 'b'), 0, true);
    Restart();
    EXPECT_EQ(app->GetUserName(0), "\xD0\x90" + std::string(19, 'b'));
    app->GetPrefs().SetString("name", longName, 0, true);
    Restart();
    EXPECT_EQ(app->GetCurrentUserName(), std::string(20, 'n'));
    // The file still holds all 10000 letters; only a rename writes a new name.
    EXPECT_EQ(Stored().GetString("name", "", 0), longName);
    app->ChangeCurrentUserName("Ann");
    EXPECT_EQ(Stored().GetString("name", "", 0), "Ann");
}

TEST_F(TGameAppFixture, ScriptFunctionsTruncateNumbersTowardZero) {
    Lua("CreateNewUser('A'); CreateNewUser('B'); CreateNewUser('C'); gCount = GetNumUsers()");
    EXPECT_EQ(script->GetGlobalNumber("gCount"), 3);
    // Script numbers are truncated toward zero: 1.9 gives 1 and -0.7 gives 0.
    Lua("SetCurrentUser(1.9)");
    EXPECT_EQ(app->GetCurrentUser(), 1);
    Lua("SetCurrentUser(-0.7)");
    EXPECT_EQ(app->GetCurrentUser(), 0);
    // 2.5 chooses 2, then 1e300 is beyond any int and refused, so 2 stays.
    Lua("SetCurrentUser(2.5); SetCurrentUser(1e300)");
    EXPECT_EQ(app->GetCurrentUser(), 2);
    Lua("SetCurrentUser(0/0)"); // Not a number: refused
    EXPECT_EQ(app->GetCurrentUser(), 2);
    Lua("SetCurrentUser(-0.7)");
    EXPECT_EQ(app->GetCurrentUser(), 0);
    Lua("DeleteUser(-1e300)"); // No such player: nothing changes
    EXPECT_EQ(app->GetNumUsers(), 3);
    EXPECT_EQ(app->GetCurrentUser(), 0);
    // 1.99 truncates to 1 and deletes B.
    Lua("DeleteUser(1.99)");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
    Lua("gMuted = ToggleSoundMute(); gFull = ToggleFullScreen(); gUsed = IsNameInUse('C'); gFree = IsNameInUse('c')");
    EXPECT_TRUE(app->GetSoundOff());
    EXPECT_EQ(script->GetGlobalText("gFull"), "true");
    EXPECT_EQ(script->GetGlobalText("gUsed"), "true");
    EXPECT_EQ(script->GetGlobalText("gFree"), "false");
    Lua("ChangeCurrentUserName('Zed')");
    EXPECT_EQ(app->GetCurrentUserName(), "Zed");

    // Without the application object the functions do nothing.
    app.reset();
    Lua("CreateNewUser('Ghost'); gCount = GetNumUsers(); gUsed = IsNameInUse('A')");
    EXPECT_EQ(script->GetGlobalNumber("gCount"), 0);
    EXPECT_EQ(script->GetGlobalText("gUsed"), "false");
}

TEST_F(TGameAppFixture, HostileNamesAreStoredAndAnsweredAsPlainText) {
    // The list includes an embedded NUL, so the name must travel with its length and not stop at
    // the first zero byte.
    const std::string hostile[] = {
        "O'Brien",
        "say \"hi\"",
        "back\\slash\\",
        "]]..os.exit(1)..[[",
        "'); gHacked = 1; --",
        "\"); gHacked = 1; --",
        "line\nbreak\r",
        std::string("nul\0byte", 8),
        "%s%d%n%%",
        std::string(5000, 'x'),
    };
    for (const std::string& n : hostile) {
        // The name reaches the script as a global set from C++, never through script text.
        script->SetGlobalText("gName", n);
        Lua("gUsedBefore = IsNameInUse(gName); CreateNewUser(gName); gUsed = IsNameInUse(gName)");
        EXPECT_EQ(script->GetGlobalText("gUsedBefore"), "false");
        EXPECT_EQ(script->GetGlobalText("gUsed"), "true");
        // Names are answered as long as the name entry allows (the file keeps them whole).
        EXPECT_EQ(app->GetCurrentUserName(), n.substr(0, TGameApp::kMaxNameLength));
        script->SetGlobalText("gName", n + n);
        Lua("ChangeCurrentUserName(gName)");
        EXPECT_EQ(app->GetCurrentUserName(), (n + n).substr(0, TGameApp::kMaxNameLength));
    }
    EXPECT_EQ(script->GetGlobalText("gHacked"), "");
    const int count = app->GetNumUsers();
    ASSERT_EQ(count, static_cast<int>(std::size(hostile)));

    Restart();
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(app->GetUserName(i), (hostile[i] + hostile[i]).substr(0, TGameApp::kMaxNameLength));
    // Deleting index 3 makes the one before it, index 2, current, and its name is the third entry
    // doubled and cut.
    Lua("SetCurrentUser(3); DeleteUser(3)");
    EXPECT_EQ(app->GetNumUsers(), count - 1);
    EXPECT_EQ(app->GetCurrentUserName(), (hostile[2] + hostile[2]).substr(0, TGameApp::kMaxNameLength));
}

TEST_F(TGameAppFixture, QuitToMainMenuEndsTheLayersAboveTheBottomOne) {
    TWindowManager& manager = platform.Manager();
    // The bottom layer has no parent, and the three pushes give four layers.
    TModalWindow* bottom = manager.GetTopModal();
    ASSERT_NE(bottom, nullptr);
    ASSERT_EQ(bottom->GetParent(), nullptr);
    Lua("gA = PushModal('menu'); gB = PushModal('map'); gC = PushModal('game')");
    ASSERT_EQ(manager.GetModalStack().size(), 4u);
    Lua("QuitToMainMenu()");
    // Only the bottom layer is left.
    EXPECT_EQ(manager.GetModalStack().size(), 1u);
    EXPECT_EQ(manager.GetTopModal(), bottom);
    app->QuitToMainMenu(); // Nothing above the bottom layer: nothing happens
    EXPECT_EQ(manager.GetTopModal(), bottom);
}

TEST_F(TGameAppFixture, ThePlatformsSoundManagerGetsTheGainsByDefault) {
    platform.Data().soundManager = std::make_unique<TSoundManager>();
    TSoundManager& manager = *platform.Data().soundManager;
    app.reset();
    // With a null sink, the gains go to the platform's sound manager: 400 gives 0.4 and 250 gives
    // 0.25.
    app = std::make_unique<TGameApp>(nullptr, name);
    app->CreateNewUser("A");
    app->SetSoundLevel(400);
    app->SetMusicLevel(250);
    app->ApplySoundSettings();
    EXPECT_FLOAT_EQ(manager.GetVolume(0), 0.4f);
    EXPECT_FLOAT_EQ(manager.GetVolume(1000), 0.4f);
    EXPECT_FLOAT_EQ(manager.GetVolume(1001), 0.25f);
    EXPECT_FLOAT_EQ(manager.GetVolume(), 1.0f);
    app->ToggleSoundMute();
    EXPECT_FLOAT_EQ(manager.GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(manager.GetVolume(1001), 0.0f); // Group volume times the master volume
    // The application object is released before the manager it sends gains to.
    app.reset();
    platform.Data().soundManager.reset();
}
