// The game window's effects of play: stars spinning out of every popped ball (a ring of 20 particle systems
// started in turn), the score floating up from a popped colour ball, the combo burst in the middle of the board
// at the end of a chain, and the two sparkles riding on the top edges of the time bar and the match2 bar.
#include "game/puzzle/Game.h"
#include "render/Renderer.h"
#include "sprites/AnimatedSprite.h"
#include "sprites/AnimatedTexture.h"
#include "window/Image.h"

namespace {

constexpr int kSparkSystems = 20;
constexpr const char* kSparkScript = "particles/spinstars.lua";
// The particle systems advance by this much on every 20 ms tick.
constexpr uint32_t kSparkStepMs = 16;
constexpr const char* kScoreAnimation = "anim/scores.xml";
constexpr const char* kComboAnimation = "anim/combo.xml";
constexpr const char* kSparkleAnimation = "anim/sparcles.xml";
// The combo bursts in the middle of the board.
constexpr float kComboX = 400.0f;
constexpr float kComboY = 300.0f;
// A floating score rises by this much on every tick.
constexpr float kScoreRise = 1.0f;
// The match2 bar is on screen while its sliding area is left of this.
constexpr int kScreenRight = 800;

std::string PointText(TPoint p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

} // namespace

// A missing animation or particle description is logged once here; its effect is then simply not shown.
void TGame::InitEffects() {
    mSparks.Create(kSparkSystems);
    if (mRefused)
        return;
    mSparks.Load(kSparkScript);
    mScoreAnimation = GetAnimatedTexture(kScoreAnimation);
    if (auto combo = GetAnimatedTexture(kComboAnimation)) {
        mComboSprite = CreateAnimatedSprite(0);
        mComboSprite->SetDrawable(combo);
        mComboSprite->SetPosition(kComboX, kComboY);
    }
    if (auto sparkle = GetAnimatedTexture(kSparkleAnimation))
        for (auto* slot : {&mTimeSparkle, &mMatch2Sparkle}) {
            *slot = CreateAnimatedSprite(0);
            (*slot)->SetDrawable(sparkle);
            PlaySprite(**slot);
        }
}

void TGame::StartSparks(TPoint centre) {
    Effect("sparks " + PointText(centre));
    mSparks.Trigger(static_cast<float>(centre.x), static_cast<float>(centre.y));
}

void TGame::ShowBallScore(TPoint centre, int points) {
    Effect("score " + PointText(centre) + " " + std::to_string(points));
    if (auto sprite = IdleSprite(mScoreSprites, mScoreAnimation)) {
        sprite->SetPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
        PlaySprite(*sprite, "DoAnim" + std::to_string(points));
    }
}

void TGame::ShowCombo(int combo) {
    Effect("combo " + std::to_string(combo));
    if (mComboSprite)
        PlaySprite(*mComboSprite, "DoAnim" + std::to_string(combo));
}

void TGame::EffectsStep() {
    for (const auto& sprite : mScoreSprites)
        if (sprite->IsPlaying(0)) {
            const TVec2 at = sprite->GetPosition();
            sprite->SetPosition(at.x, at.y - kScoreRise);
        }
    mSparks.Update(kSparkStepMs);
}

void TGame::DrawEffects(const TDrawRecord& origin) {
    if (mComboSprite && mComboSprite->IsPlaying(0))
        mComboSprite->DrawSprite(origin, 1);
    // The sparkles sit on the top edge of their bar's filling; they go out when the level ends.
    const TRect own = GetScreenRect();
    auto ride = [&](TAnimatedSprite* sparkle, const TImage* filling) {
        if (!sparkle || !filling || !sparkle->IsPlaying(0))
            return;
        const TRect bar = filling->GetScreenRect();
        sparkle->SetPosition(static_cast<float>((bar.left + bar.right) / 2 - own.left),
                             static_cast<float>(bar.top - own.top));
        sparkle->DrawSprite(origin, 1);
    };
    if (mDialogShown && mRules.GetState() != kStateOver) {
        ride(mTimeSparkle.get(), mTimeProgress);
        if (mMatch2Area && mMatch2Area->GetFrame().left < kScreenRight)
            ride(mMatch2Sparkle.get(), mMatch2Progress);
    }
    mSparks.Draw(origin.position.x, origin.position.y);
}
