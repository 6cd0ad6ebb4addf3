// TStatisticsPage: the page after a won level or a minigame ("StatisticsPage"). It shows the level result
// (time left, level and total score, level and total cash), then, once its script starts the count, turns
// the time left into cash every 40 ms (3 cash for each 2 seconds, with a looping counting sound); a click
// pays the rest at once. When the time is used up it plays the end sound and the final animation, stores the
// cash total as the player's money and closes its layer.
// Depends on: the level result, the application object (money), the window script, sprites, sound.
#pragma once

#include "window/Window.h"

#include <memory>
#include <string>

class TAnimatedSprite;
class TSound;
class TSoundInstance;
class TText;

class TStatisticsPage : public TWindow {
public:
    static constexpr int kCountPeriodMs = 40;
    static constexpr int kStepMs = 2000;
    static constexpr int kCashPerStep = 3;
    static constexpr const char* kCountSound = "audio/sfx/scores.ogg";
    static constexpr const char* kEndSound = "audio/sfx/scores_end.ogg";

    static TWindow* Create();
    TStatisticsPage();
    ~TStatisticsPage() override;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // The base layout, then the level result into the texts; the final animation waits for its cue.
    void PostChildrenInit(const TWindowStyle& style) override;
    // One counting step; answers false once the page has closed.
    bool OnAnimate() override;
    // Skips the count (or, when it is over, the final animation).
    bool OnMouseDown(TPoint point) override;
    virtual TRect GetPageRect() const;

    // Starts counting the time left (or, with none left, the final animation).
    void StartExitAnimation();
    bool IsCounting() const { return mCounting; }
    // The looping play of the counting sound (empty before the count or without sound).
    const std::shared_ptr<TSoundInstance>& GetCountPlay() const { return mCountPlay; }

    // Minutes and seconds without padding: 65 seconds are "1:5".
    static std::string TimeText(int timeLeftMs);
    // The most recently made page that still exists (the script function's target).
    static TStatisticsPage* Current();

private:
    // The sprite of the final animation window, or null.
    TAnimatedSprite* FinalSprite() const;
    void PlayFinalAnimation();
    // The time is used up: the counting sound stops and the end sound plays (once).
    void EndCounting();
    void ShowNumbers();
    void SetNumber(TText* text, int value);

    TWindow* mFinalAnimation = nullptr;
    TText* mTime = nullptr;
    TText* mLevelCash = nullptr;
    TText* mTotalCash = nullptr;
    bool mCounting = false;
    bool mEndSoundPlayed = false;
    std::shared_ptr<TSound> mCountSound;
    std::shared_ptr<TSound> mEndSound;
    std::shared_ptr<TSoundInstance> mCountPlay;
};
