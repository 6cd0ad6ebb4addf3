// The game window's sounds: the ten effects behind holders that drop a repeat within half a second, the tick
// that runs while time is short, the level's music, and the victory and defeat jingles that end it.
#include "game/puzzle/Game.h"
#include "game/puzzle/PuzzleProgress.h"
#include "script/LuaTable.h"
#include "sound/Sound.h"
#include "sound/SoundInstance.h"
#include "sound/SoundManager.h"
#include "window/WindowStyle.h"

#include <algorithm>

namespace {

// The effects of play, each heard at most once per half second.
constexpr const char* kEffectFiles[] = {
    "audio/sfx/tnt.ogg",   "audio/sfx/flash.ogg",       "audio/sfx/ap.ogg",    "audio/sfx/addtime.ogg",
    "audio/sfx/pop.ogg",   "audio/sfx/undress.ogg",     "audio/sfx/bonus.ogg", "audio/sfx/bonus_click.ogg",
    "audio/sfx/combo.ogg", "audio/sfx/combo_super.ogg",
};
constexpr const char* kTickSound = "audio/sfx/time.ogg";
constexpr const char* kMainTheme = "audio/music/gamemusic.ogg";
constexpr const char* kSecondTheme = "audio/music/gamemusic2.ogg";
constexpr const char* kMinigameMusic = "audio/music/minigamemusic.ogg";

// The level numbers a style lists under a key (an array of numbers).
std::vector<int> LevelList(const TWindowStyle& style, const char* key) {
    std::vector<int> levels;
    if (auto table = style.GetTable(key))
        for (int i = 1; i <= table->Length(); ++i)
            levels.push_back(static_cast<int>(table->GetNumberAt(i, -1)));
    return levels;
}

bool Lists(const std::vector<int>& levels, int level) {
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

} // namespace

std::string TGame::ChooseMusic(int level, const std::vector<int>& minigameLevels,
                               const std::vector<int>& theme2Levels) {
    if (Lists(minigameLevels, level))
        return kMinigameMusic;
    if (Lists(theme2Levels, level))
        return kSecondTheme;
    return kMainTheme;
}

void TGame::InitSound(const TWindowStyle& style) {
    // A refused level goes straight back to the map: nothing to hear.
    if (mRefused)
        return;
    for (const char* file : kEffectFiles)
        mEffects.try_emplace(file).first->second.Load(file, TSoundManager::kGroupEffects);
    // The tick starts silently and waits paused until time is short, so it never clicks in.
    mTick = TSoundManager::GetSound(kTickSound, false, TSoundManager::kGroupEffects);
    if (mTick && (mTickPlay = mTick->Play(true))) {
        mTickPlay->SetVolume(0.0f);
        mTickPlay->Pause(true);
        mTickPlay->SetVolume(1.0f);
    }
    const std::string music = ChooseMusic(GetPuzzleProgress().GetCurLevel(), LevelList(style, "music_minigame"),
                                          LevelList(style, "music_theme2"));
    Effect("music " + music);
    mMusic = TSoundManager::GetSound(music, true, TSoundManager::kGroupMusic);
    if (mMusic)
        mMusicPlay = mMusic->Play(true);
}

void TGame::SetTickSound(bool on) {
    if (on == mTickSoundOn)
        return;
    mTickSoundOn = on;
    Effect(on ? "tick on" : "tick off");
    if (mTickPlay)
        mTickPlay->Pause(!on);
}

// The level's music gives way to a jingle played once.
void TGame::EndMusic(const char* jingle) {
    SetTickSound(false);
    if (mMusicPlay)
        mMusicPlay->Stop();
    mMusicPlay.reset();
    Effect(std::string("music ") + jingle);
    mMusic = TSoundManager::GetSound(jingle, false, TSoundManager::kGroupMusic);
    if (mMusic)
        mMusicPlay = mMusic->Play(false);
}
