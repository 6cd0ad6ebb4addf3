// Event handling and frame pacing of the window manager.
#include "core/WindowManager.h"

#include "core/Platform.h"
#include "graphics/Renderer.h"

void TWindowManager::HandleEvent(const TPlatformEvent& event) {
    if (event.kind == kEventIdle || event.kind == kEventRedraw) Render(event.kind == kEventRedraw);
}

void TWindowManager::Render(bool force) {
    TPlatform* platform = GetPlatform();
    if (!platform || mRenderSuspended) return;
    uint64_t now = platform->GetTime();
    uint64_t period = platform->IsActive() ? kForegroundFrameMs : kBackgroundFrameMs;
    // Unforced redraws wait out the frame period after the first frame. In the foreground that is
    // 12 ms, so 10 ms after the last frame nothing is drawn; an inactive window waits 200 ms.
    if (!force && mDrewOnce && now - mLastFrame < period) return;

    TRenderer& renderer = platform->GetRenderer();
    if (!renderer.BeginDraw()) return;
    // The frame time is taken only after BeginDraw succeeds, so a failed begin is tried again on
    // the next event.
    mLastFrame = now;
    mDrewOnce = true;
    renderer.Clear(mBackground);
    renderer.EndDraw();
    ++mFrames;
}
