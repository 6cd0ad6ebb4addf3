// The game window's bonuses: the bonus panel (action-point bar, ready buttons, faded pictures of the owned
// bonuses, the caption naming the next one to buy), the bonus commands of the panel's scripts, the cursor
// modes with their pictures, the match2 bar, and the explosions, bolts and flashes the bonuses leave.
#include "base/Log.h"
#include "game/GameApp.h"
#include "game/puzzle/Ball.h"
#include "game/puzzle/Game.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "sprites/AnimatedSprite.h"
#include "sprites/AnimatedTexture.h"
#include "window/Image.h"
#include "window/ModalWindow.h"
#include "window/WindowManager.h"
#include "window/WindowStyle.h"

#include <algorithm>
#include <cmath>

namespace {

// A bonus of the panel: its button, the command its button sends, the style key of its price.
struct TPanelBonus {
    const char* name;
    const char* command;
    const char* priceKey;
    EStoreBonus bonus;
};

// In the order the panel checks them.
constexpr TPanelBonus kPanel[] = {
    {"paint", "randomcolor", "price_paint", EStoreBonus::kPaint},
    {"bomb", "bomb", "price_bomb", EStoreBonus::kBomb},
    {"colorreleaser", "releasecolor", "price_colorreleaser", EStoreBonus::kColorReleaser},
    {"delimeter", "delimeter", "price_delimeter", EStoreBonus::kDelimeter},
    {"match2", "match2", "price_match2", EStoreBonus::kMatch2},
};
// The captions "cap0" ... "cap4" name the first bonus not owned, in this order.
constexpr EStoreBonus kCaptionOrder[] = {EStoreBonus::kBomb, EStoreBonus::kDelimeter, EStoreBonus::kColorReleaser,
                                         EStoreBonus::kPaint, EStoreBonus::kMatch2};
// The cursor pictures of the modes 5, 6 and 7.
constexpr const char* kCursorPictures[] = {"game/bonus_color", "game/bonus_bomb", "game/bonus_delimeter"};
constexpr int kCursorOffset = 30;

constexpr int kDefaultPrice = 100;
constexpr int kFullBar = 9;
constexpr float kOwnedAlpha = 0.2f;
// The match2 bar slides in from the right edge while the bonus runs.
constexpr int kMatch2In = 770;
constexpr int kMatch2Out = 800;
constexpr int kMatch2Slide = 2;

constexpr const char* kBonusSound = "audio/sfx/bonus.ogg";
constexpr const char* kBonusClickSound = "audio/sfx/bonus_click.ogg";
constexpr const char* kBonusAnimation = "anim/bonuss.xml";
constexpr const char* kExplosionAnimation = "anim/bombexplode.xml";
constexpr const char* kBoltAnimation = "anim/lig.xml";
constexpr const char* kBonusPanelTutorial = "DisplayDialog { 'scripts/tutorial_bonuspanel.lua' };";
// The strike button of a full action-point bar.
constexpr const char* kStrikeButton = "lightning";

void SetShown(TWindow* window, bool shown) {
    window->SetFlags(shown ? window->GetFlags() | kWindowEnabled : window->GetFlags() & ~kWindowEnabled);
}

std::string PointText(TPoint p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

} // namespace

void TGame::InitBonus() {
    if (TGameApp* app = GetGameApp()) {
        for (const TPanelBonus& entry : kPanel)
            mBonus.SetGrade(entry.bonus, app->GetGrade(entry.bonus));
        mTutorialBonusPanelShown = app->GetTutorialShown(ETutorial::kBonusPanel);
    }
    // A refused level goes straight back to the map: nothing to draw.
    if (mRefused)
        return;
    for (size_t i = 0; i < mCursors.size(); ++i)
        mCursors[i] = GetTexture(kCursorPictures[i]);
    mBonusSprite = CreateAnimatedSprite(0);
    if (!mBonusSprite->Load(kBonusAnimation))
        mBonusSprite.reset();
    mExplosionAnimation = GetAnimatedTexture(kExplosionAnimation);
    mBoltAnimation = GetAnimatedTexture(kBoltAnimation);
}

void TGame::InitBonusPanel(const TWindowStyle& style) {
    for (size_t i = 0; i < mPrices.size(); ++i)
        mPrices[i] = style.GetInt(kPanel[i].priceKey, kDefaultPrice);
    // The faded pictures of the bonuses the player owns; the ready buttons over them start hidden.
    for (const TPanelBonus& entry : kPanel) {
        if (TWindow* image = FindChildByName(std::string(entry.name) + "_image", -1)) {
            SetShown(image, mBonus.IsOwned(entry.bonus));
            if (image->IsKindOf(&TImage::Create))
                static_cast<TImage*>(image)->SetAlpha(kOwnedAlpha);
        }
        if (TWindow* button = FindChildByName(entry.name, -1))
            SetShown(button, false);
    }
    if (TWindow* strike = FindChildByName(kStrikeButton, -1))
        SetShown(strike, false);
    bool captionShown = false;
    for (size_t i = 0; i < std::size(kCaptionOrder); ++i) {
        const bool show = !captionShown && !mBonus.IsOwned(kCaptionOrder[i]);
        captionShown = captionShown || show;
        if (TWindow* caption = FindChildByName("cap" + std::to_string(i), -1))
            SetShown(caption, show);
    }
    // The match2 bar: its filling empties from the top while the bonus runs.
    mMatch2Area = FindChildByName("match2timebararea", -1);
    if (TWindow* bar = FindChildByName("match2timebar", -1)) {
        mMatch2BarHeight = bar->Height();
        mMatch2Progress = new TImage();
        mMatch2Progress->SetImage("game/timepanel_m2_progress");
        mMatch2Progress->SetSize(bar->Width(), bar->Height());
        bar->AddChild(mMatch2Progress, true);
    }
}

void TGame::RefreshBonusPanel() {
    const int points = mRules.GetApProgress();
    if (mApProgress)
        mApProgress->SetSize(mApBarWidth * std::clamp(points, 0, kFullBar) / kFullBar, mApProgress->Height());
    for (size_t i = 0; i < std::size(kPanel); ++i)
        SetBonusReady(kPanel[i].name, points >= mPrices[i] && mBonus.IsOwned(kPanel[i].bonus));
    if (TWindow* strike = FindChildByName(kStrikeButton, -1))
        SetShown(strike, points >= kFullBar && mRules.GetState() != kStateOver);
}

void TGame::SetBonusReady(const std::string& name, bool ready) {
    TWindow* button = FindChildByName(name, -1);
    if (!button)
        return;
    if (ready && !button->HasFlag(kWindowEnabled)) {
        Effect("ready " + name);
        PlayEffect(kBonusSound);
        if (mBonusSprite) {
            TRect r = button->GetScreenRect();
            TRect own = GetScreenRect();
            mBonusSprite->SetPosition(static_cast<float>((r.left + r.right) / 2 - own.left),
                                      static_cast<float>((r.top + r.bottom) / 2 - own.top));
        }
        if (mTutorialBonusPanelShown) {
            if (mBonusSprite)
                PlaySprite(*mBonusSprite);
        } else {
            mTutorialBonusPanelShown = true;
            RunScriptText(kBonusPanelTutorial);
        }
    }
    SetShown(button, ready);
}

bool TGame::UseBonus(const std::string& command) {
    if (command == "lightning") {
        if (!mRules.IsWon() && mRules.GetState() != kStateOver)
            mBonus.Strike();
        return true;
    }
    auto entry =
        std::find_if(std::begin(kPanel), std::end(kPanel), [&](const TPanelBonus& e) { return command == e.command; });
    if (entry == std::end(kPanel))
        return false;
    if (mRules.IsWon() || mRules.GetState() == kStateOver)
        return true;
    PlayEffect(kBonusClickSound);
    mRules.SetApProgress(0);
    switch (entry->bonus) {
    case EStoreBonus::kPaint:
        mBonus.Paint(mBonus.PaintCount());
        break;
    case EStoreBonus::kColorReleaser:
        EnterCursorMode(kStateColourCursor);
        break;
    case EStoreBonus::kBomb:
        EnterCursorMode(kStateBombCursor);
        break;
    case EStoreBonus::kDelimeter:
        EnterCursorMode(kStateDelimeterCursor);
        break;
    case EStoreBonus::kMatch2:
        mBonus.StartMatch2();
        break;
    }
    if (TGameApp* app = GetGameApp())
        app->AddBonusUsed(1);
    ++mBonusesUsed;
    return true;
}

// A cursor mode starts at once on an idle board, otherwise as soon as the board is idle.
void TGame::EnterCursorMode(int mode) {
    // The picture waits for the pointer to come onto the board from the panel's button.
    mCursorPlaced = false;
    if (mRules.GetState() == kStateIdle)
        mRules.SetState(mode);
    else
        mRules.SetPendingMode(mode);
}

void TGame::ApplyCursor(int state, SBall* ball) {
    switch (state) {
    case kStateColourCursor:
        Log("Game: colour release popped %d balls", mBonus.ReleaseColour(ball->GetKind(), mBonus.ReleaseLimit()));
        break;
    case kStateBombCursor:
        Log("Game: the bomb popped %d balls", mBonus.Bomb(ball, mBonus.BombFactor()));
        break;
    case kStateDelimeterCursor:
        mBonus.DelimeterApply();
        break;
    default:
        return;
    }
    UpdateCounters();
}

void TGame::MoveCursor(TPoint point) {
    mCursorPoint = point;
    mCursorPlaced = true;
}

void TGame::PickStretch(int link, int slot) {
    mBonus.DelimeterSelect(link, slot);
}

bool TGame::TriggerBonus(SBall* ball) {
    Effect("bonus " + std::to_string(ball->GetKind()) + " " + PointText(ball->GetCorner()));
    bool triggered = mBonus.TriggerBonusBall(ball);
    if (triggered)
        UpdateCounters();
    return triggered;
}

void TGame::Match2Step() {
    mBonus.Match2Step(kTickMs);
    if (mMatch2Area) {
        const TRect frame = mMatch2Area->GetFrame();
        const int x = mBonus.IsMatch2Active() ? std::max(frame.left - kMatch2Slide, kMatch2In)
                                              : std::min(frame.left + kMatch2Slide, kMatch2Out);
        if (x != frame.left)
            mMatch2Area->SetPosition(x, frame.top);
    }
    if (mMatch2Progress && mBonus.GetMatch2Total() > 0) {
        const float used =
            1.0f - static_cast<float>(mBonus.GetMatch2Remaining()) / static_cast<float>(mBonus.GetMatch2Total());
        mMatch2Progress->SetPosition(0, static_cast<int>(static_cast<float>(mMatch2BarHeight) * used));
    }
}

std::shared_ptr<TAnimatedSprite> TGame::IdleSprite(std::vector<std::shared_ptr<TAnimatedSprite>>& pool,
                                                   const std::shared_ptr<TAnimatedTexture>& animation) {
    if (!animation)
        return nullptr;
    for (const auto& sprite : pool)
        if (!sprite->IsPlaying(0))
            return sprite;
    auto sprite = CreateAnimatedSprite(0);
    sprite->SetDrawable(animation);
    pool.push_back(sprite);
    return sprite;
}

// Sprites play on the clock of the window's layer, so a dialog over the board holds them.
void TGame::PlaySprite(TAnimatedSprite& sprite, const std::string& function) {
    if (TModalWindow* layer = GetModalParent()) {
        sprite.SetClock(&layer->GetClock());
        sprite.SetTaskList(&layer->GetTaskList());
    }
    sprite.SetCurrentFrame(0);
    sprite.Play(function);
}

void TGame::ShowExplosion(TPoint centre) {
    Effect("explosion " + PointText(centre));
    if (auto sprite = IdleSprite(mExplosions, mExplosionAnimation)) {
        sprite->SetPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
        PlaySprite(*sprite);
    }
}

// The bolt picture lies along x from its start; it is stretched to the distance and turned to the target.
void TGame::ShowBolt(TPoint from, TPoint to) {
    Effect("bolt " + PointText(from) + " " + PointText(to));
    if (auto sprite = IdleSprite(mBolts, mBoltAnimation)) {
        const float dx = static_cast<float>(to.x - from.x), dy = static_cast<float>(to.y - from.y);
        sprite->SetPosition(static_cast<float>(from.x), static_cast<float>(from.y));
        sprite->SetScale(std::sqrt(dx * dx + dy * dy) / TBonusRules::kBoltLength, 1.0f);
        sprite->SetRotation(std::atan2(dy, dx));
        PlaySprite(*sprite);
    }
}

void TGame::PostDraw() {
    TRenderer* renderer = TRenderer::Current();
    if (!renderer || !renderer->IsDrawing())
        return;
    const bool began = !renderer->Is2d() && renderer->Begin2d();
    if (!renderer->Is2d())
        return;
    const TRect screen = GetScreenRect();
    TDrawRecord origin;
    origin.position = TVec2{static_cast<float>(screen.left), static_cast<float>(screen.top)};
    if (mBonusSprite && mBonusSprite->IsPlaying(0))
        mBonusSprite->DrawSprite(origin, 1);
    mCoverMover.DrawItems(origin);
    for (const auto& pool : {&mScoreSprites, &mExplosions, &mBolts})
        for (const auto& sprite : *pool)
            if (sprite->IsPlaying(0))
                sprite->DrawSprite(origin, 1);
    DrawEffects(origin);
    int mode = mRules.GetState();
    if (mode < kStateColourCursor || mode > kStateDelimeterCursor)
        mode = mRules.GetPendingMode();
    if (mode >= kStateColourCursor && mode <= kStateDelimeterCursor && mCursorPlaced)
        if (const auto& cursor = mCursors[static_cast<size_t>(mode - kStateColourCursor)])
            cursor->DrawAt(static_cast<float>(screen.left + mCursorPoint.x + kCursorOffset),
                           static_cast<float>(screen.top + mCursorPoint.y + kCursorOffset));
    mTrophyMover.DrawItems(origin);
    if (began)
        renderer->End2d();
}
