// TMapPage: the level map ("MapWindow"), the screen between levels. It shows the levels passed as points along
// the path, a marker on the next one, drifting clouds and click sparks; it tells the script whether a minigame
// comes before the next level; and its store entry glitters, with a looping shop sound, while the player can
// afford the next grade of a bonus the store offers. Script functions: NewGame, GoToBonusStore, StopMusic.
#pragma once

#include "base/Types.h"
#include "game/effects/ParticlePool.h"
#include "game/shell/CloudsMover.h"
#include "window/Window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TSound;
class TSoundInstance;
class TWindowScript;

class TMapPage : public TWindow {
public:
    static constexpr int kAnimatePeriodMs = 20;
    static constexpr int kPointCount = 44;
    static constexpr int kClouds = 4;
    static constexpr int kClickSystems = 10;
    static constexpr int kShineSystems = 20;
    // Ticks without a hint between two store checks (the check runs on the tick after).
    static constexpr int kHintCheckTicks = 20;
    // The shine moves on one point when more than this has passed since its last step.
    static constexpr int64_t kShineStepMs = 30;
    // Pixels between two points of the shine path.
    static constexpr int kShineSpacing = 15;
    static constexpr char kMusic[] = "audio/music/mapmusic.ogg";
    static constexpr char kShopSound[] = "audio/sfx/shop.ogg";
    static constexpr char kLevelList[] = "levels.xml";

    static TWindow* Create();
    TMapPage();
    ~TMapPage() override;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // The level, the minigame choice and the clouds.
    void Init(const TWindowStyle& style) override;
    // The points, the tick, the shine path and a first store check.
    void PostChildrenInit(const TWindowStyle& style) override;
    void PostDraw() override;
    bool OnAnimate() override;
    bool OnMouseDown(TPoint point) override;
    virtual TRect GetPageRect() const;

    // Shows the points of the levels passed, moves the marker to the next level's point, and hides "newgame"
    // for a player at the first level who has never finished the game.
    void UpdatePoints();
    // Sets the hint (and starts the shop sound) when the money covers the next grade of a bonus on offer.
    void CheckStoreHint();
    // Builds the shine path clockwise round "bonusstore", every 15 pixels, starting at its top-right corner.
    void BuildShinePath();
    // Starts the shine at the path point under the cursor and moves the cursor on.
    void ShineStep();
    // A fresh game for the current player, then the game screen.
    void NewGame();
    // Clears the hint, stops the shop sound and opens the store with the player's money in gMoney.
    void GoToBonusStore();
    // GoToBonusStore but for the store itself: answers the script text that opens it, for a caller inside the
    // script's coroutine to run there (the store waits, and a wait cannot cross a call from the program).
    std::string EnterStore();
    // The script text that opens the store with this much money.
    static std::string StoreScript(int money);
    void StopMusic();
    void StopShopSound();

    int GetCurrentLevel() const { return mCurrentLevel; }
    bool HasStoreHint() const { return mStoreHint; }
    bool IsShopSoundOn() const { return mShopSoundOn; }
    const std::vector<TPoint>& GetShinePath() const { return mShinePath; }
    size_t GetShineCursor() const { return mShineCursor; }
    SCloudsMover& GetClouds() { return mClouds; }
    SParticlePool& GetClickPool() { return mClicks; }
    SParticlePool& GetShinePool() { return mShine; }

    // The most recently made map page that still exists (the script functions' target).
    static TMapPage* Current();
    // The tick counter all map pages share.
    static int& SharedTicks();

private:
    void ChooseMinigame(const TWindowStyle& style);
    void RunScript(const std::string& text);

    SCloudsMover mClouds;
    SParticlePool mClicks;
    SParticlePool mShine;
    bool mStoreHint = false;
    bool mShopSoundOn = false;
    std::vector<TPoint> mShinePath;
    size_t mShineCursor = 0;
    int mCurrentLevel = 0;
    std::shared_ptr<TSound> mMusic;
    std::shared_ptr<TSound> mShop;
    // The looping plays: a loop stops when its handle goes.
    std::shared_ptr<TSoundInstance> mMusicPlay;
    std::shared_ptr<TSoundInstance> mShopPlay;
};
