// TGameApp: the game's application object. Owns the preferences store and is the only road to the players'
// saved data: the player list and the current player, each player's progress, trophies, tutorial flags and
// sound settings, and the machine-wide full-screen flag and level count. Every change is saved at once.
// Depends on: config (TPrefs, settings), the platform (display), the sound settings sink.
#pragma once

#include "game/SoundSettingsSink.h"

#include <memory>
#include <optional>
#include <string>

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
    void SetCurrentUser(int index);
    void ChangeCurrentUserName(const std::string& name);
    // Removes that player; the player before it (or else the last one left) becomes current.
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
    void SetPlayerInt(const char* key, int value);
    bool GetPlayerFlag(const char* key) const;
    void SetPlayerFlag(const char* key, bool on);
    int GetGlobalInt(const char* key, int defaultValue) const;
    void SetGlobalInt(const char* key, int value);

    std::unique_ptr<TPrefs> mPrefs;
    std::unique_ptr<TSoundSettingsSink> mSound;
};

// The one application object; null before the game creates it and after it is deleted.
TGameApp* GetGameApp();
