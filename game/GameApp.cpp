// The game's application object: players and their progress over the preferences store.
#include "game/GameApp.h"

#include "app/Platform.h"
#include "base/Log.h"
#include "config/Config.h"
#include "config/Prefs.h"
#include "files/XmlNode.h"
#include "game/GameAppScript.h"
#include "game/SoundManagerSink.h"
#include "window/ModalWindow.h"
#include "window/WindowManager.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that object.
// A second TGameApp logs an error and takes the pointer over.
TGameApp* gGameApp = nullptr;

// The player index under which machine-wide keys are stored. It is also the value "curuser" holds
// when no player is current.
constexpr int kGlobal = -1;
// Volumes are stored in thousandths of full gain, so this default plays at 0.75.
constexpr int kDefaultLevel = 750;

// Global keys.
constexpr char kCurUser[] = "curuser";
constexpr char kLevelCount[] = "levelcount";
constexpr char kFullScreen[] = "fullscreen";

// Per-player keys.
constexpr char kName[] = "name";
constexpr char kSoundLevel[] = "soundlevel";
constexpr char kMusicLevel[] = "musiclevel";
constexpr char kSoundOff[] = "soundoff";
constexpr char kCurLevel[] = "curlevel";
constexpr char kComixShown[] = "comixshown";
constexpr char kMoney[] = "money";
constexpr char kScores[] = "scores";
constexpr char kActionPoints[] = "actionpoints";
constexpr char kBonusUsed[] = "BonusUsed";
constexpr char kFinalMessageShown[] = "final_message_shown";

// Indexed by EStoreBonus cast to size_t, so the order must follow the enum: kBomb, kPaint,
// kColorReleaser, kDelimeter, kMatch2.
constexpr std::array<const char*, 5> kGradeKeys = {"bomb_grade", "paint_grade", "colorreleaser_grade",
                                                   "delimeter_grade", "match2_grade"};
// Same order as kGradeKeys. StoreBonusByName turns the position of a match straight into the enum
// value.
constexpr std::array<const char*, 5> kBonusNames = {"bomb", "paint", "colorreleaser", "delimeter", "match2"};
// Eight keys in the order of ETrophy's eight enumerators; TrophyKey indexes this by the enum
// value.
constexpr std::array<const char*, 8> kTrophyKeys = {"trophy10",        "trophy100",         "trophyPunctuation",
                                                    "trophyCompleted", "trophyActiveBonus", "trophy500AP",
                                                    "trophy3combo",    "trophy5combo"};
// Five keys in ETutorial order, indexed by the enum value.
constexpr std::array<const char*, 5> kTutorialKeys = {"tutorial_ball", "tutorial_activeball", "tutorial_time",
                                                      "tutorial_panel", "tutorial_bonuspanel"};

const char* TrophyKey(ETrophy trophy) {
    return kTrophyKeys[static_cast<size_t>(trophy)];
}

// A stored level of 750 gives 0.75 and 1000 gives 1.0.
float Gain(int level) {
    return static_cast<float>(level) / 1000.0f;
}

// An amount held in 0 .. TGameApp::kMaxAmount, whatever arithmetic made it.
int Saturated(long long value) {
    // Callers add in long long so the sum cannot overflow int before clamping. For example,
    // 999,999,990 + 100 becomes 999,999,999, and any negative result becomes 0.
    return static_cast<int>(std::clamp<long long>(value, 0, TGameApp::kMaxAmount));
}

} // namespace

TGameApp* GetGameApp() {
    return gGameApp;
}

TGameApp::TGameApp(std::unique_ptr<TSoundSettingsSink> sound, std::string prefsFile) : mSound(std::move(sound)) {
    // A null sink is replaced here, so mSound is set before ApplySoundSettings runs below.
    if (!mSound)
        mSound = std::make_unique<TSoundManagerSink>();
    if (gGameApp)
        Log("ERROR: A second TGameApp replaces the first as the game's application object");
    gGameApp = this;

    // Script functions are registered only when a platform exists; without one the object still
    // works over the store.
    if (TPlatform* platform = GetPlatform())
        ExportGameAppFunctions(platform->GetWindowManager());

    // The key comes from the shipped setting; without it nothing may be written over the players' file.
    const bool keyed = !GetConfig("encryptionkey").empty();
    if (!keyed)
        Log("ERROR: No 'encryptionkey' setting: players' progress is kept for this run only and not saved");
    // The store must exist before the current-player check below, which reads and writes through
    // it.
    mPrefs = std::make_unique<TPrefs>(keyed, std::move(prefsFile));

    // A stored current player outside the player list (a damaged or edited file) means none: per-player writes
    // must never make up players, nor be dropped for a player that does not exist.
    const int current = GetGlobalInt(kCurUser, kGlobal);
    // A missing key reads as kGlobal, which passes and is written back. A stored 5 with three
    // players fails, is logged and becomes kGlobal. Sound is applied only when a real player is
    // current.
    if (current >= kGlobal && current < GetNumUsers()) {
        SetGlobalInt(kCurUser, current);
        if (current >= 0)
            ApplySoundSettings();
    } else {
        Log("ERROR: Stored current player %d of %d players does not exist; no player is current", current,
            GetNumUsers());
        SetGlobalInt(kCurUser, kGlobal);
    }
}

TGameApp::~TGameApp() {
    // Only the object the pointer still names clears it, so deleting a replaced first instance
    // leaves the second one reachable.
    if (gGameApp == this)
        gGameApp = nullptr;
}

// ---- Store access ----

int TGameApp::GetGlobalInt(const char* key, int defaultValue) const {
    // Passing kGlobal as the player index reaches the machine-wide keys.
    return mPrefs->GetInt(key, defaultValue, kGlobal);
}

void TGameApp::SetGlobalInt(const char* key, int value) {
    mPrefs->SetInt(key, value, kGlobal, true);
}

int TGameApp::GetPlayerInt(const char* key, int defaultValue) const {
    // With no player current, GetCurrentUser returns kGlobal, so per-player reads and writes then
    // go to the machine-wide slot.
    return mPrefs->GetInt(key, defaultValue, GetCurrentUser());
}

void TGameApp::SetPlayerInt(const char* key, int value) {
    mPrefs->SetInt(key, value, GetCurrentUser(), true);
}

int TGameApp::GetClampedPlayerInt(const char* key, int defaultValue, int low, int high) const {
    const int stored = GetPlayerInt(key, defaultValue);
    const int value = std::clamp(stored, low, high);
    // The pair (player, key) enters the set only once, so each out-of-range key is logged once per
    // player per run. The clamped value is returned every time, while the stored value stays as it
    // was. For example, stored money of -5 reads as 0.
    if (value != stored && mClampLogged.insert({GetCurrentUser(), key}).second)
        Log("ERROR: Stored %s %d of player %d lies outside %d to %d; %d is used", key, stored, GetCurrentUser(), low,
            high, value);
    return value;
}

int TGameApp::LevelLimit() const {
    // -1 means the list is not read yet. The count is cached in a mutable field, so the file is
    // parsed at most once, even from const callers.
    if (mShippedLevelCount < 0) {
        TXmlNode document;
        document.ParseFile(kLevelList);
        const TXmlNode* vexlis = document.FindChild("vexlis");
        // A missing file, missing element or non-numeric text all give 0, which is cached too, so
        // the file is not read again.
        const int count = vexlis ? std::atoi(vexlis->GetChildText("levelcount").c_str()) : 0;
        // For example, a shipped count of 120 and a stored count of 50000 give max(1, 120,
        // min(50000, 10000)) = 10000.
        mShippedLevelCount = count > 0 ? count : 0;
    }
    // The count of the shipped level list, or the count the game stored from the list it plays (bounded).
    return std::max({1, mShippedLevelCount, std::min(GetLevelCount(), kMaxLevelCount)});
}

bool TGameApp::GetPlayerFlag(const char* key) const {
    // Only exactly 1 reads as set; a damaged value such as 2 reads as false.
    return GetPlayerInt(key, 0) == 1;
}

void TGameApp::SetPlayerFlag(const char* key, bool on) {
    SetPlayerInt(key, on ? 1 : 0);
}

// ---- Players ----

int TGameApp::GetNumUsers() const {
    return mPrefs->GetPlayerCount();
}

int TGameApp::GetCurrentUser() const {
    const int current = GetGlobalInt(kCurUser, kGlobal);
    return current >= 0 && current < GetNumUsers() ? current : kGlobal;
}

std::string TGameApp::GetUserName(int index) const {
    // A name longer than the name entry allows (an edited file) is shortened here; the file keeps it until the
    // player renames.
    std::string name = mPrefs->GetString(kName, "", index);
    int points = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        // UTF-8 continuation bytes (10xxxxxx) are skipped, so each character is counted once, at
        // its lead byte.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
            continue;
        if (++points > kMaxNameLength) {
            // Cutting at the lead byte of the 21st character keeps whole characters. Twenty-five
            // "é" (2 bytes each) leave 40 bytes.
            name.resize(i);
            break;
        }
    }
    return name;
}

std::string TGameApp::GetCurrentUserName() const {
    return GetUserName(GetCurrentUser());
}

void TGameApp::CreateNewUser(const std::string& name) {
    // The new player's index is the current count.
    const int index = GetNumUsers();
    mPrefs->SetString(kName, name, index, true);
    // The new player starts with the sound settings of the player who was current.
    const int soundLevel = GetPlayerInt(kSoundLevel, kDefaultLevel);
    const int musicLevel = GetPlayerInt(kMusicLevel, kDefaultLevel);
    const int soundOff = GetPlayerInt(kSoundOff, 0);
    mPrefs->SetInt(kSoundLevel, soundLevel, index, true);
    mPrefs->SetInt(kMusicLevel, musicLevel, index, true);
    mPrefs->SetInt(kSoundOff, soundOff, index, true);
    // The new player becomes current only if the name write actually grew the player list.
    if (index < GetNumUsers()) {
        SetGlobalInt(kCurUser, index);
        ApplySoundSettings();
    }
}

void TGameApp::SetCurrentUser(int index) {
    if (index >= GetNumUsers())
        return;
    // Any negative index is stored as kGlobal; -7 becomes -1.
    if (index < 0)
        index = kGlobal;
    SetGlobalInt(kCurUser, index);
    if (index >= 0)
        ApplySoundSettings();
}

void TGameApp::ChangeCurrentUserName(const std::string& name) {
    // With no player current, the name is written under kGlobal.
    mPrefs->SetString(kName, name, GetCurrentUser(), true);
}

void TGameApp::DeleteUser(int index) {
    // No such player: nothing is deleted and nobody else becomes current.
    if (index < 0 || index >= GetNumUsers())
        return;
    mPrefs->RemovePlayer(index);
    // The player before the deleted one becomes current, or else the last one left (none when none are).
    const int current = index > 0 ? index - 1 : GetNumUsers() - 1;
    if (current < GetNumUsers()) {
        SetGlobalInt(kCurUser, current);
        if (current >= 0)
            ApplySoundSettings();
    }
}

bool TGameApp::IsNameInUse(const std::string& name) const {
    // As stored, or as shown when the stored name is longer than the entry allows.
    for (int i = 0; i < GetNumUsers(); ++i)
        if (mPrefs->GetString(kName, "", i) == name || GetUserName(i) == name)
            return true;
    return false;
}

// ---- Sound ----

void TGameApp::ApplySoundSettings() {
    const float effects = Gain(GetSoundLevel());
    // Ungrouped sounds follow the effects volume.
    mSound->SetGroupVolume(kEffectsGroup, effects);
    mSound->SetGroupVolume(kNoGroup, effects);
    mSound->SetGroupVolume(kMusicGroup, Gain(GetMusicLevel()));
    // Mute works through the master volume, so the group volumes survive a mute.
    mSound->SetVolume(GetPlayerInt(kSoundOff, 0) != 0 ? 0.0f : 1.0f);
}

void TGameApp::ToggleSoundMute() {
    // (x + 1) % 2 maps 0 to 1 and 1 to 0; a damaged 5 becomes 0 and -1 becomes 0.
    const int off = (GetPlayerInt(kSoundOff, 0) + 1) % 2;
    SetPlayerInt(kSoundOff, off);
    mSound->SetVolume(off == 1 ? 0.0f : 1.0f);
}

int TGameApp::GetSoundLevel() const {
    return GetPlayerInt(kSoundLevel, kDefaultLevel);
}

void TGameApp::SetSoundLevel(int level) {
    SetPlayerInt(kSoundLevel, level);
}

int TGameApp::GetMusicLevel() const {
    return GetPlayerInt(kMusicLevel, kDefaultLevel);
}

void TGameApp::SetMusicLevel(int level) {
    SetPlayerInt(kMusicLevel, level);
}

bool TGameApp::GetSoundOff() const {
    return GetPlayerFlag(kSoundOff);
}

// ---- Display ----

// The display as the player last left it; a "fullscreen" setting given for this run (options=fullscreen=0)
// wins for the run without changing what is stored.
void TGameApp::InitDisplay() {
    // A never-stored flag means full screen.
    bool fullScreen = GetGlobalInt(kFullScreen, 1) == 1;
    const std::string forced = GetConfig(kFullScreen);
    // A forced value is not stored, so the next run without the setting returns to the stored
    // flag.
    if (forced == "0" || forced == "1") {
        fullScreen = forced == "1";
        Log("Display: fullscreen=%s from the settings of this run", forced.c_str());
    } else if (!forced.empty()) {
        Log("Setting fullscreen: \"%s\" is neither 0 nor 1; the stored display is kept", forced.c_str());
    }
    if (TPlatform* platform = GetPlatform())
        platform->SetDisplay(kDisplayWidth, kDisplayHeight, fullScreen);
    // Sound is applied here as well as when a player becomes current.
    ApplySoundSettings();
}

bool TGameApp::ToggleFullScreen() {
    TPlatform* platform = GetPlatform();
    if (!platform)
        return false;
    // The wish comes from the platform's real state, not the stored flag, and the flag is written
    // only when the switch succeeds.
    const bool want = !platform->IsFullScreen();
    if (!platform->SetFullScreen(want))
        return false;
    SetGlobalInt(kFullScreen, want ? 1 : 0);
    return true;
}

bool TGameApp::IsFullScreen() const {
    TPlatform* platform = GetPlatform();
    return platform && platform->IsFullScreen();
}

void TGameApp::SyncFullScreenFlag() {
    // Without a platform IsFullScreen is false, so 0 is written.
    SetGlobalInt(kFullScreen, IsFullScreen() ? 1 : 0);
}

// ---- Levels ----

int TGameApp::GetCurLevel() const {
    // A player past the last level stands at the level count.
    return GetClampedPlayerInt(kCurLevel, 0, 0, LevelLimit());
}

void TGameApp::SetCurLevel(int level) {
    // A level equal to the count is refused here, although AdvanceLevel may store up to
    // LevelLimit.
    if (level < 0 || level >= GetLevelCount())
        return;
    SetPlayerInt(kCurLevel, level);
}

bool TGameApp::AdvanceLevel() {
    // With 30 levels and the player at 29, next is 30 and the call returns true. At the limit the
    // level stays put and true keeps coming back.
    const int next = std::min(GetCurLevel() + 1, LevelLimit());
    SetPlayerInt(kCurLevel, next);
    return next >= GetLevelCount();
}

int TGameApp::GetLevelCount() const {
    // A never-stored count reads as 1.
    return GetGlobalInt(kLevelCount, 1);
}

void TGameApp::SetLevelCount(int count) {
    if (count >= 1)
        SetGlobalInt(kLevelCount, count);
}

// ---- Progress ----

int TGameApp::GetMoney() const {
    return GetClampedPlayerInt(kMoney, 0, 0, kMaxAmount);
}

void TGameApp::SetMoney(int money) {
    SetPlayerInt(kMoney, Saturated(money));
}

void TGameApp::AddMoney(int amount) {
    // GetMoney is already 0 .. kMaxAmount. The sum is made in long long, so a large amount cannot
    // overflow, and a negative amount floors at 0.
    SetPlayerInt(kMoney, Saturated(static_cast<long long>(GetMoney()) + amount));
}

int TGameApp::GetScores() const {
    return GetClampedPlayerInt(kScores, 0, 0, kMaxAmount);
}

void TGameApp::SetScores(int scores) {
    SetPlayerInt(kScores, Saturated(scores));
}

int TGameApp::GetActionPoints() const {
    return GetClampedPlayerInt(kActionPoints, 0, 0, kMaxAmount);
}

void TGameApp::SetActionPoints(int points) {
    SetPlayerInt(kActionPoints, Saturated(points));
}

void TGameApp::AddActionPoints(int points) {
    SetPlayerInt(kActionPoints, Saturated(static_cast<long long>(GetActionPoints()) + points));
}

int TGameApp::GetBonusUsed() const {
    return GetClampedPlayerInt(kBonusUsed, 0, 0, kMaxAmount);
}

void TGameApp::ResetBonusUsed() {
    SetPlayerInt(kBonusUsed, 0);
}

void TGameApp::AddBonusUsed(int count) {
    const int sum = Saturated(static_cast<long long>(GetBonusUsed()) + count);
    SetPlayerInt(kBonusUsed, sum);
    // The trophy is only ever set here. ResetBonusUsed clears the count but not the trophy.
    if (sum >= kActiveBonusTrophyCount)
        SetTrophy(ETrophy::kActiveBonus, true);
}

int TGameApp::GetGrade(EStoreBonus bonus) const {
    return GetClampedPlayerInt(kGradeKeys[static_cast<size_t>(bonus)], 0, 0, kMaxGrade);
}

void TGameApp::SetGrade(EStoreBonus bonus, int grade) {
    // Out-of-range grades are clamped, so IncGrade at kMaxGrade leaves 3.
    SetPlayerInt(kGradeKeys[static_cast<size_t>(bonus)], std::clamp(grade, 0, kMaxGrade));
}

void TGameApp::IncGrade(EStoreBonus bonus) {
    SetGrade(bonus, GetGrade(bonus) + 1);
}

std::optional<EStoreBonus> TGameApp::StoreBonusByName(const std::string& name) {
    // Byte-for-byte, case-sensitive match; the position found is the enum value.
    for (size_t i = 0; i < kBonusNames.size(); ++i)
        if (name == kBonusNames[i])
            return static_cast<EStoreBonus>(i);
    return std::nullopt;
}

// ---- Trophies and one-time screens ----

bool TGameApp::GetTrophy(ETrophy trophy) const {
    return GetPlayerFlag(TrophyKey(trophy));
}

void TGameApp::SetTrophy(ETrophy trophy, bool won) {
    SetPlayerFlag(TrophyKey(trophy), won);
}

bool TGameApp::GetTutorialShown(ETutorial tutorial) const {
    return GetPlayerFlag(kTutorialKeys[static_cast<size_t>(tutorial)]);
}

void TGameApp::SetTutorialShown(ETutorial tutorial, bool shown) {
    SetPlayerFlag(kTutorialKeys[static_cast<size_t>(tutorial)], shown);
}

bool TGameApp::GetComixShown() const {
    return GetPlayerFlag(kComixShown);
}

void TGameApp::SetComixShown(bool shown) {
    SetPlayerFlag(kComixShown, shown);
}

bool TGameApp::GetFinalMessageShown() const {
    return GetPlayerFlag(kFinalMessageShown);
}

void TGameApp::SetFinalMessageShown(bool shown) {
    SetPlayerFlag(kFinalMessageShown, shown);
}

// ---- Screens ----

void TGameApp::QuitToMainMenu() {
    TPlatform* platform = GetPlatform();
    if (!platform)
        return;
    TWindowManager& manager = platform->GetWindowManager();
    // Each layer is ended by its id text, as a script ends it; the layer without a parent stays.
    while (TModalWindow* top = manager.GetTopModal()) {
        // A window without a parent is the bottom layer and is left open.
        if (!top->GetParent())
            break;
        manager.CloseModal(top->GetId());
        // If the window on top did not change, closing failed; stopping here keeps the loop from
        // spinning forever.
        if (manager.GetTopModal() == top) {
            Log("ERROR: QuitToMainMenu could not end the modal window %s", top->GetId().c_str());
            break;
        }
    }
}
