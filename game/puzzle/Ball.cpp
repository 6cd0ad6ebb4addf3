// The ball window: kinds and their pictures, cover and highlight, drawing order.
#include "game/puzzle/Ball.h"

#include "base/Log.h"
#include "files/FileIndex.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "sprites/AnimatedSprite.h"
#include "window/ModalWindow.h"

#include <algorithm>
#include <set>

namespace {

// Indexed by kind: the six colours first, then the five bonus kinds.
const char* const kNormalImages[SBall::kKindCount] = {
    "balls/0",
    "balls/1",
    "balls/2",
    "balls/3",
    "balls/4",
    "balls/5",
    "balls/bonus/bomb",
    "balls/bonus/lightning",
    "balls/bonus/undress",
    "balls/bonus/time",
    "balls/bonus/plus",
};
// Mini pictures exist only for the colour kinds.
const char* const kMiniImages[SBall::kColourKinds] = {
    "balls/mini/0", "balls/mini/1", "balls/mini/2", "balls/mini/3", "balls/mini/4", "balls/mini/5",
};
const char* const kEditorImage = "editor/ball";
const char* const kHighlightImage = "balls/highlight";
const char* const kSelectionAnimation = "anim/ball_sel.xml";
const char* const kSelectionPicture = "balls/selection";

// A missing picture is reported once per name, not once per ball.
std::shared_ptr<TTexture> LoadPicture(const std::string& name) {
    // An empty name (a kind without a picture) gives no texture and no log line.
    if (name.empty())
        return nullptr;
    auto texture = GetTexture(name);
    // Shared by every ball for the life of the program, so each name is logged at most once.
    static std::set<std::string> reported;
    if (!texture && reported.insert(name).second)
        Log("ERROR: Ball picture %s cannot be loaded", name.c_str());
    return texture;
}

} // namespace

const char* SBall::ImageName(int kind, bool mini) {
    // Any negative kind shows the editor picture, mini or not.
    if (kind < 0)
        return kEditorImage;
    if (mini)
        return kind < kColourKinds ? kMiniImages[kind] : "";
    return kind < kKindCount ? kNormalImages[kind] : "";
}

TWindow* SBall::Create() {
    // A window made from a style is an editor ball at normal size.
    return new SBall(kEditorKind, false);
}

SBall::SBall(int kind, bool mini) : mMini(mini) {
    mHighlight = LoadPicture(kHighlightImage);
    mSelection = kSelectionAnimation;
    mSelectionPicture = LoadPicture(kSelectionPicture);
    // Runs after mMini is set in the initializer, because the picture chosen depends on it.
    SetKind(kind);
    mAppearing = true;
}

SBall::~SBall() = default;

const char* SBall::GetClassName() const {
    return "SBall";
}

bool SBall::IsKindOf(ClassId classId) const {
    return classId == &SBall::Create || TImage::IsKindOf(classId);
}

void SBall::SetKind(int kind) {
    mKind = kind;
    // Kinds 6 and up are bonus balls. The overlay flag below also holds for negative kinds, and a
    // bonus ball is always undressed.
    mIsBonus = kind > 5;
    auto texture = LoadPicture(ImageName(kind, mMini));
    SetTexture(texture);
    // Without a picture the ball still gets a kBallSize square, so it keeps a frame to hit and to
    // centre on.
    if (!texture)
        SetSize(kBallSize, kBallSize);
    mOverlayShown = kind < 6;
    if (mIsBonus)
        mDressed = false;
}

void SBall::SetOverlay(const std::string& name) {
    // A bonus ball's overlay stays empty, so PlayOverlay does not count for it.
    mOverlay.clear();
    if (!mIsBonus)
        mOverlay = name;
}

void SBall::PlayOverlay() {
    if (!mOverlay.empty())
        ++mOverlayPlays;
}

void SBall::SetWearImage(const std::string& name) {
    mWearName = name;
    mWear = LoadPicture(name);
}

void SBall::SetDressed(bool dressed) {
    mDressed = dressed;
}

void SBall::SetAlpha(float alpha) {
    TImage::SetAlpha(alpha);
}

void SBall::Show(bool shown) {
    // Shows or hides the ball by setting or clearing kWindowEnabled.
    SetFlags(shown ? GetFlags() | kWindowEnabled : GetFlags() & ~kWindowEnabled);
}

void SBall::MoveBy(int dx, int dy) {
    // Moves the frame's top-left corner by the delta.
    SetPosition(GetFrame().left + dx, GetFrame().top + dy);
}

void SBall::SetSelected(bool on) {
    mSelected = on;
    // A ring that is not shown does not turn.
    if (mSelectionSprite)
        mSelectionSprite->Pause(!on, 0);
    // Nothing more to do when switching off or when the ring already exists.
    if (!on || mSelectionSprite)
        return;
    // Made on the first hold, not for every ball of the board: each ring runs a script of its own.
    if (!FileExists(mSelection)) {
        // Shared by every ball, so the missing file is logged once for the whole program; Draw
        // then shows the still picture.
        static bool reported = false;
        if (!reported) {
            reported = true;
            Log("ERROR: Ball animation %s not found; the still ring is shown", mSelection.c_str());
        }
        return;
    }
    auto sprite = CreateAnimatedSprite(0);
    // On a failed load no sprite is kept, so the next selection tries again.
    if (!sprite->Load(mSelection))
        return;
    // The ring turns on the clock of the ball's layer, so a dialog over the board holds it.
    if (TModalWindow* layer = GetModalParent()) {
        sprite->SetClock(&layer->GetClock());
        sprite->SetTaskList(&layer->GetTaskList());
    }
    sprite->Play("DoAnim");
    mSelectionSprite = sprite;
}

void SBall::DrawCentred(const std::shared_ptr<TTexture>& texture) const {
    TRenderer* renderer = TRenderer::Current();
    if (!texture || !renderer || !renderer->IsDrawing() || !renderer->Is2d())
        return;
    TRect screen = GetScreenRect();
    TDrawRecord record;
    // Centres the texture on the ball with integer halves: a 64 px ball and a 32 px texture give
    // an offset of 16.
    record.position = TVec2{static_cast<float>(screen.left + Width() / 2 - texture->Width() / 2),
                            static_cast<float>(screen.top + Height() / 2 - texture->Height() / 2)};
    uint32_t alpha = static_cast<uint32_t>(std::clamp(GetAlpha(), 0.0f, 1.0f) * 255.0f);
    // The ball's alpha is applied over white; 0.5 becomes 127, giving 0x7fffffff.
    record.color = (alpha << 24) | 0x00ffffffu;
    texture->Draw(record);
}

void SBall::Draw() {
    // The ball's own picture is drawn first; wear, ring and highlight follow in that order, so the
    // highlight is on top.
    TImage::Draw();
    TRenderer* renderer = TRenderer::Current();
    if (!renderer || !renderer->IsDrawing())
        return;
    bool began = !renderer->Is2d() && renderer->Begin2d();
    // The idle animation is drawn here once animated sprites exist.
    if (mDressed)
        DrawCentred(mWear);
    if (mSelected && mSelectionSprite) {
        TRect screen = GetScreenRect();
        // Placed at the ball's centre on every draw, because the ball can move between frames.
        mSelectionSprite->SetPosition(static_cast<float>(screen.left + Width() / 2),
                                      static_cast<float>(screen.top + Height() / 2));
        mSelectionSprite->SetAlpha(std::clamp(GetAlpha(), 0.0f, 1.0f));
        // An empty parent record means the position set above is taken in screen coordinates.
        mSelectionSprite->DrawSprite(TDrawRecord{}, 1);
    } else if (mSelected) {
        DrawCentred(mSelectionPicture);
    }
    if (mHighlighted)
        DrawCentred(mHighlight);
    // Ends 2D only when this call began it, leaving a caller's 2D pass open.
    if (began)
        renderer->End2d();
}
