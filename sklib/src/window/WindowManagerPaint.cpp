// TWindowManager's painting: a frame when something changed (paced by activity), the layers from the highest
// opaque full-screen one up, each window clipped to its rectangle, the overlays and the debug outline.
#include "window/WindowManager.h"

#include "platform/EventPump.h"
#include "render/Renderer.h"
#include "tasks/Task.h"
#include "tasks/TaskHost.h"
#include "tasks/TaskList.h"
#include "window/BackgroundCache.h"
#include "window/ModalWindow.h"
#include "window/Window.h"
#include "window/WindowClearFlags.h"
#include "window/WindowHost.h"

void TWindowManager::Render(bool force) {
    TRenderer* renderer = TWindowHost::CurrentRenderer();
    // Without a renderer, while rendering is suspended or when nothing changed, no frame is drawn.
    if (renderer && renderer->IsFrameWanted())
        mDirty = true; // A screenshot waits for a frame
    if (!renderer || mRenderSuspended || !mDirty)
        return;
    // A windowed renderer that lost its device skips the frame.
    if (!renderer->IsFullScreen() && renderer->IsLost())
        return;

    TTaskHost* tasks = TTaskHost::Current();
    // Pacing: active, 12 ms; inactive, 200. After a frame at 1000, a call at 1010 returns and one
    // at 1012 draws. Without a task host now stays 0, so after the first frame only forced renders
    // draw.
    const uint64_t now = tasks ? static_cast<uint64_t>(tasks->Now()) : 0;
    TEventPump* pump = TWindowHost::CurrentPump();
    const bool active = pump && pump->IsActive() && pump->IsAppActive();
    const uint64_t period = active ? kForegroundFrameMs : kBackgroundFrameMs;
    if (!force && mDrewOnce && now - mLastFrame < period)
        return;
    mLastFrame = now;
    mDrewOnce = true;
    mPaintAborted = false;

    // The cached marks are cleared from the bottom layer down each frame, so the cache pass can
    // mark the static windows afresh.
    if (!mModalStack.empty() && mModalStack.back()) {
        TWindowClearFlags clear(kWindowCached, true);
        clear.Visit(mModalStack.back());
    }
    if (TModalWindow* top = GetTopModal()) {
        if (TTaskList* list = tasks ? tasks->MainTaskList() : nullptr)
            list->Run(TTask::kPaintPass);
        top->RunTasks(TTask::kPaintPass);
        // Dirty is cleared before drawing, so invalidations made while painting ask for another
        // frame.
        mDirty = false;
    }

    // With a cache, static windows are captured first, then the frame is the background colour,
    // the cached image and the top layer without its cached windows.
    if (mBackgroundCache) {
        if (mBackgroundCache->BeginCapture(*renderer)) {
            DrawLayers(kDrawCache);
            mBackgroundCache->EndCapture(*renderer);
        }
        if (!renderer->BeginDraw())
            return;
        renderer->Clear(mBackground);
        mBackgroundCache->Draw(*renderer);
        DrawLayers(kDrawSkipCached);
    } else {
        if (!renderer->BeginDraw())
            return;
        renderer->Clear(mBackground);
        DrawLayers(kDrawNormal);
    }
    // A copy of the overlays is drawn, since drawing may change the list.
    std::vector<TWindow*> overlays = mOverlays;
    for (TWindow* overlay : overlays)
        DrawTree(overlay, kDrawNormal, true);
    DrawOutline(*renderer);
    renderer->EndDraw();
    ++mFrames;
}

void TWindowManager::DrawOutline(TRenderer& renderer) {
    if (!mDebugOutline || !mUnderPointer)
        return;
    const TRect r = mUnderPointer->GetScreenRect();
    const uint32_t colour = 0xffff00ffu;
    const int w = kOutlineWidth;
    // Four bars of kOutlineWidth pixels along the inside of the window's screen edges.
    renderer.FillRect(TRect{r.left, r.top, r.right, r.top + w}, colour);
    renderer.FillRect(TRect{r.left, r.bottom - w, r.right, r.bottom}, colour);
    renderer.FillRect(TRect{r.left, r.top, r.left + w, r.bottom}, colour);
    renderer.FillRect(TRect{r.right - w, r.top, r.right, r.bottom}, colour);
}

// From the highest opaque full-screen layer (or the bottom) up to the top; the cache pass leaves out the top.
void TWindowManager::DrawLayers(int kind) {
    TEventPump* pump = TWindowHost::CurrentPump();
    // An inactive pump or an aborted paint draws no layers.
    if (mPaintAborted || !pump || !pump->IsActive() || mModalStack.empty())
        return;
    if (kind == kDrawSkipCached || mTopModalOnly) {
        if (mModalStack.front())
            DrawTree(mModalStack.front(), kind, true);
        return;
    }
    // Index 0 is the top. The bottom is the default start, and the first opaque layer of the
    // root's size, searched from the top, replaces it. Example: stack [dialog, opaque full screen,
    // root] starts at 1 and draws 1 then 0, skipping the root.
    size_t start = mModalStack.size() - 1;
    for (size_t i = 0; i < mModalStack.size(); ++i) {
        TModalWindow* layer = mModalStack[i];
        if (layer && mRoot && layer->HasFlag(kWindowOpaque) && layer->Width() == mRoot->Width() &&
            layer->Height() == mRoot->Height()) {
            start = i;
            break;
        }
    }
    for (size_t i = start + 1; i-- > 0;) {
        if (kind == kDrawCache && i == 0)
            continue;
        if (mModalStack[i])
            DrawTree(mModalStack[i], kind, true);
        if (mPaintAborted)
            return;
    }
}

// One window clipped to its screen rectangle, then its children oldest first (the newest on top); modal
// layers among the children are drawn by DrawLayers, not here.
void TWindowManager::DrawTree(TWindow* window, int kind, bool layer) {
    if (!window->HasFlag(kWindowEnabled))
        return;
    // The cache pass takes only static windows whose parent is cached, or which are layers, and
    // marks them, so the cached set runs unbroken from a layer downward.
    if (kind == kDrawCache) {
        TWindow* parent = window->GetParent();
        bool parentCached = layer || (parent && parent->HasFlag(kWindowCached));
        if (!window->HasFlag(kWindowStatic) || !parentCached)
            return;
        window->AddFlagsQuiet(kWindowCached);
    } else if (kind == kDrawSkipCached && window->HasFlag(kWindowCached)) {
        return;
    }
    TRenderer* renderer = TWindowHost::CurrentRenderer();
    if (!renderer)
        return;
    // The clip is pushed even when empty, so every push is matched by the pop below; an empty clip
    // skips the window and its children.
    TRect clip = renderer->PushClipRect(window->GetScreenRect());
    if (!clip.IsEmpty()) {
        window->Draw();
        std::vector<TWindow*> children = window->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (!(*it)->HasFlag(kWindowModalRoot))
                DrawTree(*it, kind);
        window->PostDraw();
    }
    renderer->PopClipRect();
}
