// The statistics page: the level result, the count of time into cash, the skip, the close.
#include "game/shell/StatisticsPage.h"

#include "app/Platform.h"
#include "bindings/WindowScript.h"
#include "controls/Text.h"
#include "game/GameApp.h"
#include "game/puzzle/LevelResult.h"
#include "game/shell/Animation.h"
#include "game/shell/StatisticsPageScript.h"
#include "sound/Sound.h"
#include "sound/SoundInstance.h"
#include "sound/SoundManager.h"
#include "sprites/AnimatedSprite.h"
#include "window/WindowManager.h"

namespace {

// Set by every constructor and cleared only by the destructor of the page it points to, so
// Current() gives the newest live page, or null.
TStatisticsPage* gCurrent = nullptr;

// Any missing link among platform, bindings and script gives null, and callers then skip their
// script work.
TWindowScript* FindWindowScript() {
    TPlatform* platform = GetPlatform();
    TScriptBindings* bindings = platform ? platform->GetWindowManager().GetScriptBindings() : nullptr;
    return bindings ? bindings->GetScript() : nullptr;
}

} // namespace

TWindow* TStatisticsPage::Create() {
    return new TStatisticsPage();
}

TStatisticsPage::TStatisticsPage() {
    gCurrent = this;
    // Registers StartExitAnimation each time a page is made; the function reaches this page
    // through Current().
    if (TWindowScript* script = FindWindowScript())
        ExportStatisticsPageFunctions(script->GetState());
    // Either sound may be null; StartExitAnimation and EndCounting check before playing, so the
    // count then runs silently.
    mCountSound = TSoundManager::GetSound(kCountSound, false, TGameApp::kEffectsGroup);
    mEndSound = TSoundManager::GetSound(kEndSound, false, TGameApp::kEffectsGroup);
}

TStatisticsPage::~TStatisticsPage() {
    // A looping play ends with its handle.
    mCountPlay.reset();
    if (gCurrent == this)
        gCurrent = nullptr;
}

TStatisticsPage* TStatisticsPage::Current() {
    return gCurrent;
}

const char* TStatisticsPage::GetClassName() const {
    return "TStatisticsPage";
}

bool TStatisticsPage::IsKindOf(ClassId classId) const {
    return classId == &TStatisticsPage::Create || TWindow::IsKindOf(classId);
}

TRect TStatisticsPage::GetPageRect() const {
    return TRect{0, 0, 800, 600};
}

// Whole minutes, then the seconds left over: 125000 ms gives 125000 / 60000 = 2 and 5000 / 1000 =
// 5, so "2:5".
std::string TStatisticsPage::TimeText(int timeLeftMs) {
    return std::to_string(timeLeftMs / 60000) + ":" + std::to_string(timeLeftMs % 60000 / 1000);
}

namespace {

// Null when no child has the name or the child is not a text control; SetNumber and the mTime
// checks accept null.
TText* FindText(TWindow& page, const char* name) {
    TWindow* child = page.FindChildByName(name, -1);
    return child && child->IsKindOf(&TText::Create) ? static_cast<TText*>(child) : nullptr;
}

} // namespace

void TStatisticsPage::SetNumber(TText* text, int value) {
    if (text)
        text->SetText(std::to_string(value));
}

void TStatisticsPage::PostChildrenInit(const TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    const LevelResult& result = GetLevelResult();
    // Only the time and the two cash texts are kept, because the count rewrites them each step;
    // the scores are written once.
    mTime = FindText(*this, "time");
    mLevelCash = FindText(*this, "levelcash");
    mTotalCash = FindText(*this, "totalcash");
    if (mTime)
        mTime->SetText(TimeText(result.timeLeft));
    SetNumber(FindText(*this, "levelscores"), result.levelScore);
    SetNumber(FindText(*this, "totalscores"), result.totalScore);
    SetNumber(mLevelCash, result.levelCash);
    SetNumber(mTotalCash, result.totalCash);
    mFinalAnimation = FindChildByName("finalanim", -1);
    // Nothing plays before the cue.
    if (TAnimatedSprite* sprite = FinalSprite())
        sprite->Pause(true, -1);
}

TAnimatedSprite* TStatisticsPage::FinalSprite() const {
    if (mFinalAnimation && mFinalAnimation->IsKindOf(&SAnimation::Create))
        return static_cast<SAnimation*>(mFinalAnimation)->GetSprite().get();
    return nullptr;
}

void TStatisticsPage::PlayFinalAnimation() {
    if (TAnimatedSprite* sprite = FinalSprite())
        sprite->Play("DoAnim");
}

// Starts the OnAnimate ticks every kCountPeriodMs and lets clicks skip; with no time left the
// final animation plays at once and no loop starts.
void TStatisticsPage::StartExitAnimation() {
    ScheduleAnimation(kCountPeriodMs, true, true, false);
    mCounting = true;
    if (GetLevelResult().timeLeft < 1)
        PlayFinalAnimation();
    else if (mCountSound)
        mCountPlay = mCountSound->Play(true);
}

// Pauses the loop instead of dropping the handle. Both the last step and a click call this, so
// mEndSoundPlayed keeps the end sound to one play.
void TStatisticsPage::EndCounting() {
    if (mCountPlay)
        mCountPlay->Pause(true);
    if (!mEndSoundPlayed) {
        if (mEndSound)
            mEndSound->Play();
        mEndSoundPlayed = true;
    }
}

void TStatisticsPage::ShowNumbers() {
    const LevelResult& result = GetLevelResult();
    if (mTime)
        mTime->SetText(TimeText(result.timeLeft));
    SetNumber(mLevelCash, result.levelCash);
    SetNumber(mTotalCash, result.totalCash);
}

bool TStatisticsPage::OnAnimate() {
    LevelResult& result = GetLevelResult();
    TAnimatedSprite* sprite = FinalSprite();
    // Closes only when a final animation window exists, its sprite is missing or stopped, and no
    // time is left; the total cash becomes the money first.
    if (mFinalAnimation && (!sprite || !sprite->IsPlaying(-1)) && result.timeLeft <= 0) {
        if (TGameApp* app = GetGameApp())
            app->SetMoney(result.totalCash);
        if (TWindowScript* script = FindWindowScript())
            script->DoLuaString("CloseWindow();");
        return false;
    }
    // Each tick pays kCashPerStep for up to kStepMs: 5000 ms gives 3000, 1000, then -1000 clamped
    // to 0, so 9 cash, and that tick starts the ending.
    if (result.timeLeft > 0) {
        result.levelCash += kCashPerStep;
        result.totalCash += kCashPerStep;
        result.timeLeft -= kStepMs;
        if (result.timeLeft <= 0) {
            result.timeLeft = 0;
            PlayFinalAnimation();
            EndCounting();
        }
        ShowNumbers();
    }
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
    return true;
}

bool TStatisticsPage::OnMouseDown(TPoint) {
    // Before the script starts the count, clicks do nothing.
    if (!mCounting)
        return true;
    LevelResult& result = GetLevelResult();
    if (result.timeLeft < 1) {
        if (TAnimatedSprite* sprite = FinalSprite())
            sprite->Pause(true, -1);
        return true;
    }
    // Rounds up to whole steps, as the ticks would pay: (5000 + 1999) / 2000 = 3 steps, 9 cash;
    // the 64-bit sum cannot overflow near the int limit.
    const int bonus = kCashPerStep * static_cast<int>((int64_t{result.timeLeft} + kStepMs - 1) / kStepMs);
    result.timeLeft = 0;
    EndCounting();
    result.levelCash += bonus;
    result.totalCash += bonus;
    ShowNumbers();
    PlayFinalAnimation();
    return true;
}
