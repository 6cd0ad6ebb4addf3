// The animation window: one animated sprite on the window's 10 ms tick.
#include "game/shell/Animation.h"

#include "base/Log.h"
#include "render/DrawRecord.h"
#include "render/Renderer.h"
#include "sprites/AnimatedSprite.h"
#include "window/ModalWindow.h"
#include "window/WindowAnim.h"
#include "window/WindowManager.h"
#include "window/WindowStyle.h"

// Create doubles as the class id: IsKindOf compares the id it is given with this function's
// address before asking the base class.
TWindow* SAnimation::Create() {
    return new SAnimation();
}

SAnimation::SAnimation() = default;

SAnimation::~SAnimation() = default;

const char* SAnimation::GetClassName() const {
    return "SAnimation";
}

bool SAnimation::IsKindOf(ClassId classId) const {
    return classId == &SAnimation::Create || TWindow::IsKindOf(classId);
}

void SAnimation::Init(const TWindowStyle& style) {
    // With an empty or unloadable source, Init logs and returns early, so mSprite stays null and
    // Draw shows nothing.
    const std::string source = style.GetString("source", "");
    if (source.empty()) {
        Log("ERROR: Anim %s: no source; it shows nothing", style.GetString("name", "").c_str());
        return;
    }
    auto sprite = CreateAnimatedSprite(0);
    // The new sprite is stored only after Load succeeds, so a failed load cannot leave a
    // half-loaded sprite behind.
    if (!sprite->Load(source)) {
        Log("ERROR: Anim %s: cannot load the animation %s", style.GetString("name", "").c_str(), source.c_str());
        return;
    }
    mSprite = std::move(sprite);
    ScheduleAnimation(kAnimatePeriodMs, true, true, false);
    // The sprite's script waits on the same clock as the window's tick.
    if (TWindowAnim* animation = GetAnimation())
        mSprite->SetClock(animation->GetClock());
    // Inside a modal layer, the sprite's script tasks run on that layer's task list; elsewhere no
    // task list is set.
    if (TModalWindow* layer = GetModalParent())
        mSprite->SetTaskList(&layer->GetTaskList());
    // Playback starts only after the clock and task list are attached, so the script's first waits
    // already use them.
    mSprite->Play("DoAnim");
}

void SAnimation::Draw() {
    TWindow::Draw();
    TRenderer* renderer = TRenderer::Current();
    if (!mSprite || !renderer || !renderer->IsDrawing())
        return;
    // The 2D pass is opened here only if the renderer is not already in 2D, and only a pass opened
    // here is closed; if Begin2d fails, the next check returns without drawing.
    const bool began = !renderer->Is2d() && renderer->Begin2d();
    if (!renderer->Is2d())
        return;
    const TRect screen = GetScreenRect();
    TDrawRecord record;
    record.position = TVec2{static_cast<float>(screen.left), static_cast<float>(screen.top)};
    mSprite->DrawSprite(record, 8);
    if (began)
        renderer->End2d();
}

// Each 10 ms tick marks the whole window manager for redrawing, so Draw shows the sprite's next
// frame.
bool SAnimation::OnAnimate() {
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
    return true;
}
