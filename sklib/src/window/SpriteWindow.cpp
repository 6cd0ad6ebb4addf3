// The sprite window: an animated sprite on its layer's clock, drawn at the window's centre.
#include "window/SpriteWindow.h"

#include "base/Log.h"
#include "render/Renderer.h"
#include "sprites/AnimatedSprite.h"
#include "sprites/AnimatedTexture.h"
#include "window/ModalWindow.h"
#include "window/WindowManager.h"
#include "window/WindowStyle.h"

#include <numbers>

namespace {

// The frame time of the sprite window's redraws.
constexpr int64_t kRedrawMs = 20;

} // namespace

TWindow* TSpriteWindow::Create() {
    return new TSpriteWindow();
}

TSpriteWindow::TSpriteWindow() : mSprite(CreateAnimatedSprite(0)) {}

TSpriteWindow::~TSpriteWindow() = default;

const char* TSpriteWindow::GetClassName() const {
    return "TSpriteWindow";
}

bool TSpriteWindow::IsKindOf(ClassId classId) const {
    return classId == &TSpriteWindow::Create || TWindow::IsKindOf(classId);
}

void TSpriteWindow::Init(const TWindowStyle& style) {
    std::string anim = style.GetString("anim", "");
    // A failed load is logged and Init goes on. If GetAnimatedTexture then answers null, the
    // window gets no size from the animation and Start plays nothing.
    if (!mSprite->Load(anim, style.GetString("image", ""), style.GetString("mask", "")))
        Log("ERROR: Sprites %s: cannot load the animation %s", style.GetString("name", "").c_str(), anim.c_str());
    mPlay = style.GetString("play", "DoAnim");
    // One factor scales both axes and also scales the window size below.
    float scale = static_cast<float>(style.GetNumber("scale", 1.0));
    mSprite->SetScale(scale, scale);
    // Degrees become radians: 90 gives pi/2, about 1.5708.
    mSprite->SetRotation(static_cast<float>(style.GetNumber("rotate", 0.0) * std::numbers::pi / 180.0));
    mSprite->SetAlpha(static_cast<float>(style.GetNumber("alpha", 1.0)));
    mSprite->SetFlip(style.GetBool("hflip", false), style.GetBool("vflip", false));
    if (const auto& animation = mSprite->GetAnimatedTexture()) {
        mSprite->SetCurrentFrame(0);
        // The size is truncated: a widest frame of 40 and a tallest of 30 at scale 1.5 give 60 by
        // 45.
        SetSize(static_cast<int>(animation->WidestFrame() * scale),
                static_cast<int>(animation->TallestFrame() * scale));
    }
    TWindow::Init(style);
}

void TSpriteWindow::Start() {
    // Set first, so later Draw calls do not start the sprite again.
    mStarted = true;
    // Outside any layer, the sprite keeps its own clock and task list.
    if (TModalWindow* layer = GetModalParent()) {
        mSprite->SetClock(&layer->GetClock());
        mSprite->SetTaskList(&layer->GetTaskList());
    }
    if (!mPlay.empty() && mSprite->GetAnimatedTexture())
        mSprite->Play(mPlay);
    // The redraw repeats every 20 ms until OnAnimate answers false.
    ScheduleAnimation(kRedrawMs, true, false, false);
}

void TSpriteWindow::Draw() {
    if (!mStarted)
        Start();
    TRenderer* renderer = TRenderer::Current();
    if (!renderer || !renderer->IsDrawing())
        return;
    // began is true only when this call opened 2D mode, so End2d closes only what was opened here.
    // If Begin2d fails, the next check returns without drawing.
    bool began = !renderer->Is2d() && renderer->Begin2d();
    if (!renderer->Is2d())
        return;
    TRect screen = GetScreenRect();
    TDrawRecord record;
    record.position = TVec2{(screen.left + screen.right) / 2.0f, (screen.top + screen.bottom) / 2.0f};
    mSprite->DrawSprite(record, 8);
    if (began)
        renderer->End2d();
}

// While the sprite plays, the screen is drawn again at the frame time.
bool TSpriteWindow::OnAnimate() {
    if (!mSprite->IsPlaying(-1))
        return false;
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
    return true;
}
