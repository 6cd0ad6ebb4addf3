// TGameApp: the game's application object. Owns the preferences store and is the only road to the players'
// saved data: the player list and the current player, each player's progress, trophies, tutorial flags and
// sound settings, and the machine-wide full-screen flag and level count. Every change is saved at once.
// Depends on: config (TPrefs, settings), the platform (display), the sound settings sink.
#pragma once

#include "game/SoundSettingsSink.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

class TPrefs;

// The five bonuses the store sells grades of.
enum class EStoreBonus { kBomb, kPaint, kColorReleaser, kDelimeter, kMatch2 };
// The eight trophies.
enum class ETrophy { k10, k100, kPunctuation, kCompleted, kActiveBonus, k500AP, k3Combo, k5Combo };
// The five tutorials shown once per game.
enum class ETutorial { kBall, kActiveBall, kTime, kPanel, kBonusPanel };

class TGameApp {
public:
    // Sound group numbers: sounds loaded without a group, the game's sound effects, the music.
    static constexpr int kNoGroup = 0;
    static constexpr int kEffectsGroup = 1000;
    static constexpr int kMusicGroup = 1001;
    // Bonuses used in one game that win the active-bonus trophy.
    static constexpr int kActiveBonusTrophyCount = 500;
    static constexpr int kDisplayWidth = 800;
    static constexpr int kDisplayHeight = 600;
    static constexpr char kPrefsFile[] = "user:prefs.dat";
    static constexpr char kLevelList[] = "levels.xml";
    // What is read from a profile is held to sensible ranges (an edited or damaged file, a value near the int
    // limit): money, scores, action points and bonuses used 0 .. kMaxAmount, grades 0 .. kMaxGrade, the level
    // 0 .. the level count of "levels.xml" (or the stored count of the list played, at most kMaxLevelCount), names
    // kMaxNameLength characters (the name entry's limit).
    static constexpr int kMaxAmount = 999'999'999;
    static constexpr int kMaxGrade = 3;
    static constexpr int kMaxNameLength = 20;
    static constexpr int kMaxLevelCount = 10000;

    // Opens the store under the key of the "encryptionkey" setting and registers the script functions. Without
    // that setting the store is kept for this run only and never written, so a wrong key cannot overwrite the
    // players' file. A null sound sink drives the platform's sound manager.
    explicit TGameApp(std::unique_ptr<TSoundSettingsSink> sound = nullptr, std::string prefsFile = kPrefsFile);
    ~TGameApp();
    TGameApp(const TGameApp&) = delete;
    TGameApp& operator=(const TGameApp&) = delete;

    // Players.
    int GetNumUsers() const;
    int GetCurrentUser() const;
    std::string GetUserName(int index) const;
    std::string GetCurrentUserName() const;
    // Adds a player named so (unchecked: callers ask IsNameInUse first) with the current player's sound
    // settings and makes it current.
    void CreateNewUser(const std::string& name);
    // Makes that player current; an index not below the player count is ignored, a negative one means none.
    // A stored index outside the list reads as none.
    void SetCurrentUser(int index);
    void ChangeCurrentUserName(const std::string& name);
    // Removes that player; the player before it (or else the last one left) becomes current. An index that names
    // no player changes nothing.
    void DeleteUser(int index);
    // A player of exactly this name (byte for byte) exists.
    bool IsNameInUse(const std::string& name) const;

    // Sound: the current player's volumes to the sound groups, the mute flag to the master volume.
    void ApplySoundSettings();
    void ToggleSoundMute();
    int GetSoundLevel() const;
    void SetSoundLevel(int level);
    int GetMusicLevel() const;
    void SetMusicLevel(int level);
    bool GetSoundOff() const;

    // Display: 800 × 600, full screen as stored; the switch; the flag written as the display now is.
    void InitDisplay();
    bool ToggleFullScreen();
    bool IsFullScreen() const;
    void SyncFullScreenFlag();

    // Levels.
    int GetCurLevel() const;
    // Ignores a level below 0 or not below the level count.
    void SetCurLevel(int level);
    // Moves to the next level; true when the level just won was the last one.
    bool AdvanceLevel();
    int GetLevelCount() const;
    // Ignores counts below 1.
    void SetLevelCount(int count);

    // Progress of the current game.
    int GetMoney() const;
    void SetMoney(int money);
    void AddMoney(int amount);
    int GetScores() const;
    void SetScores(int scores);
    int GetActionPoints() const;
    void SetActionPoints(int points);
    void AddActionPoints(int points);
    int GetBonusUsed() const;
    void ResetBonusUsed();
    // Counts bonuses used; reaching 500 in one game wins the active-bonus trophy.
    void AddBonusUsed(int count);
    int GetGrade(EStoreBonus bonus) const;
    void SetGrade(EStoreBonus bonus, int grade);
    void IncGrade(EStoreBonus bonus);
    // The bonus a store script names ("bomb", "paint", "colorreleaser", "delimeter", "match2"; exact case).
    static std::optional<EStoreBonus> StoreBonusByName(const std::string& name);

    // Trophies and one-time screens.
    bool GetTrophy(ETrophy trophy) const;
    void SetTrophy(ETrophy trophy, bool won);
    bool GetTutorialShown(ETutorial tutorial) const;
    void SetTutorialShown(ETutorial tutorial, bool shown);
    bool GetComixShown() const;
    void SetComixShown(bool shown);
    bool GetFinalMessageShown() const;
    void SetFinalMessageShown(bool shown);

    // Ends the modal windows on top until the first one without a parent is on top.
    void QuitToMainMenu();

    // The store itself (tests, diagnostics).
    TPrefs& GetPrefs() { return *mPrefs; }

private:
    int GetPlayerInt(const char* key, int defaultValue) const;
    // The stored value held to low .. high; the first clamp of a player's key in a run is logged.
    int GetClampedPlayerInt(const char* key, int defaultValue, int low, int high) const;
    // The highest level a player may stand at: the level count of the shipped level list (read once) or the
    // stored count of the list the game plays, whichever is larger.
    int LevelLimit() const;
    void SetPlayerInt(const char* key, int value);
    bool GetPlayerFlag(const char* key) const;
    void SetPlayerFlag(const char* key, bool on);
    int GetGlobalInt(const char* key, int defaultValue) const;
    void SetGlobalInt(const char* key, int value);

    std::unique_ptr<TPrefs> mPrefs;
    std::unique_ptr<TSoundSettingsSink> mSound;
    mutable std::set<std::pair<int, std::string>> mClampLogged;
    mutable int mShippedLevelCount = -1;
};

// The one application object; null before the game creates it and after it is deleted.
TGameApp* GetGameApp();
