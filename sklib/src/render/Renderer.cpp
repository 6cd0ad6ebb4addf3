// The renderer's frame state machine: frames, 2-D and 3-D modes, drawing, viewports, clipping, drawing into
// textures, frame timing and the cursor.
#include "render/Renderer.h"

#include "base/CurrentInstance.h"
#include "base/Log.h"
#include "files/AssetManager.h"
#include "platform/Automation.h"
#include "platform/DisplayDevice.h"
#include "render/FrameOverlay.h"
#include "render/RenderHost.h"
#include "render/SystemCursor.h"
#include "render/Texture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {
// The overlap of two rectangles; when it is empty it is collapsed to a zero-size rectangle at its
// top-left corner.
TRect Intersect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.IsEmpty())
        r = TRect{r.left, r.top, r.left, r.top};
    return r;
}

// Whether the box from (left, top) to (right, bottom) lies inside the scissor (everything when it is off).
bool InsideScissor(float left, float top, float right, float bottom, bool on, const TRect& scissor) {
    // The float box of a quad is compared with the integer scissor edges; scissor off means the
    // box always counts as inside.
    return !on || (left >= static_cast<float>(scissor.left) && top >= static_cast<float>(scissor.top) &&
                   right <= static_cast<float>(scissor.right) && bottom <= static_cast<float>(scissor.bottom));
}

// Diagonal entries of a 4x4 matrix sit at indices 0, 5, 10 and 15, the ones where i % 5 is 0.
bool IsIdentity(const float matrix[16]) {
    for (int i = 0; i < 16; ++i)
        if (matrix[i] != (i % 5 == 0 ? 1.0f : 0.0f))
            return false;
    return true;
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
} // namespace

// Becomes the current renderer and registers the system cursor.
TRenderer::TRenderer(TDisplayDevice& display) : mDisplay(display) {
    TCurrentInstance<TRenderer>::Enter(this);
    RegisterSystemCursor();
}

TRenderer::~TRenderer() {
    // The asset manager's display hooks point at this renderer.
    GetAssetManager().SetDisplayHooks(nullptr, nullptr);
    mTexture.reset();
    mRenderTarget.reset();
    mCursor.reset();
    TCurrentInstance<TRenderer>::Leave(this);
}

TRenderer* TRenderer::Current() {
    return TCurrentInstance<TRenderer>::Get();
}

uint64_t TRenderer::Now() const {
    // An injected clock comes first, then the host's clock, then the steady clock in milliseconds.
    if (mClock)
        return mClock();
    if (TRenderHost* host = TRenderHost::Current())
        return static_cast<uint64_t>(host->Now());
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool TRenderer::IsFrameWanted() const {
    // A frame is wanted only when automation has a screenshot due.
    return mAutomation && mAutomation->ScreenshotDue();
}

bool TRenderer::BeginDraw() {
    if (mDrawing) {
        Log("BeginDraw called when already drawing");
        return false;
    }
    // Frames are refused until the display exists, while it is broken, or while the area has no
    // width.
    if (!mCreated || mBroken || mWidth <= 0)
        return false;
    // A 2-D scope still pending from before the frame is closed before the display frame begins.
    Close2d();
    if (!mDisplay.BeginFrame()) {
        MarkBroken();
        return false;
    }
    ++mWorkingCount;
    mPaused = false;
    mDrawing = true;
    // Each frame starts with an empty clip stack, no bound texture, no reusable 2-D state and the
    // saved viewport; ApplyClipNow then switches the scissor off.
    mClipStack.clear();
    mBound = false;
    m2dStateClean = false;
    mViewport = mSavedViewport;
    ApplyViewport();
    ApplyClipNow();
    return true;
}

void TRenderer::EndDraw(bool present) {
    if (!mDrawing) {
        Log("EndDraw called without BeginDraw");
        return;
    }
    // A texture draw ends here instead, without the fps count, banner, cursor, screenshots or
    // present.
    if (mDrawingToTexture) {
        EndRenderToTexture();
        return;
    }
    if (mEndFrameHook)
        mEndFrameHook();

    // Frames per second once every 15 frames, from the time 15 frames ago.
    uint64_t now = Now();
    // The slot about to be overwritten holds the time from kFrameRing frames ago; the rate is
    // worked out only when the position wraps to 0, so 15 frames over 500 ms give 15000 / 500 =
    // 30.
    uint64_t fifteenAgo = mFrameTimes[mFramePosition];
    mFrameTimes[mFramePosition] = now;
    mFramePosition = (mFramePosition + 1) % kFrameRing;
    if (mFramePosition == 0) {
        // A clock that has not moved gives 0 rather than dividing by zero.
        mFps = now > fifteenAgo ? 15000.0 / static_cast<double>(now - fifteenAgo) : 0.0;
        char text[64];
        std::snprintf(text, sizeof text, "fps: %f", mFps);
        mFpsText = text;
    }
    if (mShowFps)
        DrawBanner();
    // The cursor is drawn last so it sits over the banner and everything else; open scopes are
    // closed before screenshots are taken and the frame is presented.
    DrawCursor();
    FlushBatch();
    if (mIn2d)
        End2d();
    Close2d();
    if (mIn3d)
        End3d();
    mDrawing = false;
    if (mAutomation && mAutomation->ScreenshotDue())
        mAutomation->TakeScreenshots(mDisplay);
    if (present)
        mDisplay.EndFrame();
}

void TRenderer::DrawBanner() {
    // The flushes on both sides keep quads drawn under the clip stack out of the overlay's
    // unclipped batch; the stack is swapped out empty and then restored.
    FlushBatch();
    // The banner draws over everything but the cursor, with no clipping.
    std::vector<TRect> clips;
    clips.swap(mClipStack);
    ClipChanged();
    if (mFpsOverlay)
        mFpsOverlay->Draw(*this, mFps);
    FlushBatch();
    clips.swap(mClipStack);
    ClipChanged();
}

void TRenderer::DrawCursor() {
    // The lock keeps SetCursor from changing the image or hot spot while the cursor is drawn.
    std::lock_guard<std::mutex> lock(mCursorMutex);
    if (!mCursor)
        return;
    TRenderHost* host = TRenderHost::Current();
    if (!host)
        return;
    bool replaying = mAutomation && mAutomation->IsActive();
    // During replay the recorded pointer is used, and nothing is drawn until one has been
    // recorded.
    if (replaying && !mHasReplayedPointer)
        return;
    TPoint p = replaying ? mReplayedPointer : MapPointer(host->GetPointerPosition());
    // A pointer outside the area draws no cursor.
    if (p.x < 0 || p.y < 0 || p.x >= mWidth || p.y >= mHeight)
        return;
    bool was2d = mIn2d;
    // Opens a temporary 2-D scope when the caller has none and ends it afterwards.
    if (!was2d && !Begin2d())
        return;
    std::vector<TRect> clips;
    clips.swap(mClipStack);
    ClipChanged();
    SetBlendMode(kBlendNormal);
    // The hot spot lands on the pointer: pointer (100, 50) with hot spot (4, 2) draws the image at
    // (96, 48).
    mCursor->DrawAt(static_cast<float>(p.x - mCursorHotSpot.x), static_cast<float>(p.y - mCursorHotSpot.y));
    clips.swap(mClipStack);
    ClipChanged();
    if (!was2d)
        End2d();
}

void TRenderer::Clear(uint32_t argb) {
    // Queued quads are flushed first so they are drawn before the clear; outside a frame only the
    // flush happens.
    FlushBatch();
    if (mDrawing)
        mDisplay.Clear(argb);
}

void TRenderer::FillRect(const TRect& rect, uint32_t argb, const std::shared_ptr<TTexture>& texture) {
    if (!mDrawing)
        return;
    FlushBatch();
    if (!texture) {
        // Without a texture the rectangle is taken relative to the viewport and clipped to it and
        // to the top clip: viewport left 100, top 50 turns {0, 0, 10, 10} into {100, 50, 110, 60}.
        TRect shifted{rect.left + mViewport.left, rect.top + mViewport.top, rect.right + mViewport.left,
                      rect.bottom + mViewport.top};
        TRect clipped = Intersect(shifted, mViewport);
        if (!mClipStack.empty())
            clipped = Intersect(clipped, mClipStack.back());
        if (!clipped.IsEmpty())
            mDisplay.FillRect(clipped, argb);
        return;
    }
    bool was2d = mIn2d;
    if (!was2d && !Begin2d())
        return;
    TDrawRecord record;
    record.position = TVec2{static_cast<float>(rect.left), static_cast<float>(rect.top)};
    // Stretches the texture over the rectangle: a 64-pixel-wide texture drawn into a 128-wide
    // rectangle gets scale 2; an empty side keeps scale 1.
    record.scale = TVec2{texture->Width() > 0 ? static_cast<float>(rect.Width()) / texture->Width() : 1.0f,
                         texture->Height() > 0 ? static_cast<float>(rect.Height()) / texture->Height() : 1.0f};
    record.color = argb;
    texture->Draw(record);
    if (!was2d)
        End2d();
}

bool TRenderer::Begin2d() {
    if (mIn2d) {
        Log("Begin2d called when already in Begin2d state");
        return false;
    }
    if (mIn3d) {
        Log("Begin2d called when already in Begin3d state");
        return false;
    }
    // A scope ended by End2d but not yet closed, with no state change since, is resumed as it
    // stands, so its batch keeps growing.
    if (mEndPending && m2dStateClean) {
        // Nothing changed since the last scope ended: it goes on, and so does its batch.
        mEndPending = false;
        mIn2d = true;
        SetBlendMode(kBlendNormal);
        return true;
    }
    Close2d();
    mDisplay.Set2dState();
    mBound = false;
    // Clears the remembered mode so the SetBlendMode that follows reaches the display.
    mBlendMode = -1;
    SetBlendMode(kBlendNormal);
    mProjectionDirty = true;
    mIn2d = true;
    m2dStateClean = true;
    // Stays true only while every transform set since this setup is an identity; FitScissorTo
    // relies on it to read vertex positions as pixels.
    mPlainTransforms = true;
    return true;
}

void TRenderer::End2d() {
    if (!mIn2d) {
        Log("End2d called when not in Begin2d state");
        return;
    }
    mIn2d = false;
    mTexture.reset();
    // The end is deferred: Close2d does the flush and reset later, unless Begin2d resumes the
    // scope first.
    mEndPending = true;
}

// The deferred end of a 2-D scope; each state setter calls it first, so any change of state ends a
// pending scope.
void TRenderer::Close2d() {
    if (!mEndPending)
        return;
    mEndPending = false;
    FlushBatch();
    mDisplay.BindTexture(nullptr);
    mBound = false;
    mDisplay.SetTransform(kTransformWorld, kIdentity);
    mDisplay.SetTransform(kTransformView, kIdentity);
}

bool TRenderer::Begin3d() {
    if (mIn2d) {
        Log("Begin3d called when already in Begin2d state");
        return false;
    }
    if (mIn3d) {
        Log("Begin3d called when already in Begin3d state");
        return false;
    }
    Close2d();
    // 3-D state changes the device, so a later Begin2d must do a full setup.
    m2dStateClean = false;
    mDisplay.Set3dState();
    mBound = false;
    mBlendMode = kBlendNormal;
    mIn3d = true;
    return true;
}

void TRenderer::End3d() {
    if (!mIn3d) {
        Log("End3d called when not in Begin3d state");
        return;
    }
    FlushBatch();
    mIn3d = false;
}

void TRenderer::DrawVertices(int primitive, const TVertexList& list) {
    if (!mIn2d && !mIn3d) {
        Log("DrawVertices called when not in Begin2d or Begin3d state");
        return;
    }
    DrawIndexedVertices(primitive, list, nullptr, 0);
}

void TRenderer::DrawIndexedVertices(int primitive, const TVertexList& list, const uint16_t* indices, int indexCount) {
    if (!mIn2d && !mIn3d) {
        Log("DrawIndexedVertices called when not in Begin2d or Begin3d state");
        return;
    }
    if (list.count <= 0 || !list.vertices)
        return;
    if (primitive < kPrimPointList || primitive > kPrimTriangleFan || list.kind < kVertexLit ||
        list.kind > kVertexScreen) {
        Log("DrawVertices: unknown primitive type %d or vertex kind %d", primitive, list.kind);
        return;
    }
    // Textured quads (fans of four) in 2-D gather into one indexed list until the state changes.
    if (mIn2d && primitive == kPrimTriangleFan && list.kind == kVertexColored && list.count == 4 && !indices) {
        const auto* quad = static_cast<const TColorVertex*>(list.vertices);
        FitScissorTo(quad);
        // Indices are 16-bit: with 65532 vertices queued the new corners run up to 65535, and one
        // more quad would flush first.
        if (mBatchVertices.size() + 4 > 65536)
            FlushBatch();
        auto base = static_cast<uint16_t>(mBatchVertices.size());
        mBatchVertices.insert(mBatchVertices.end(), quad, quad + 4);
        const uint16_t corners[6] = {base, uint16_t(base + 1), uint16_t(base + 2),
                                     base, uint16_t(base + 2), uint16_t(base + 3)};
        mBatchIndices.insert(mBatchIndices.end(), corners, corners + 6);
        return;
    }
    // Any other draw flushes first to keep the drawing order, then brings the scissor up to date.
    FlushBatch();
    SyncClip();
    Submit(primitive, list, indices, indexCount);
}

void TRenderer::FlushBatch() {
    if (mBatchVertices.empty())
        return;
    // The quads were gathered in 2-D, perhaps in a scope that has ended since.
    if (mProjectionDirty) {
        mDisplay.SetProjection2d(mViewport);
        mProjectionDirty = false;
    }
    TVertexList list{kVertexColored, mBatchVertices.data(), static_cast<int>(mBatchVertices.size())};
    Submit(kPrimTriangleList, list, mBatchIndices.data(), static_cast<int>(mBatchIndices.size()));
    mBatchVertices.clear();
    mBatchIndices.clear();
}

void TRenderer::Submit(int primitive, const TVertexList& list, const uint16_t* indices, int indexCount) {
    if (mIn2d && mProjectionDirty) {
        mDisplay.SetProjection2d(mViewport);
        mProjectionDirty = false;
    }
    EDrawResult result = mDisplay.Draw(primitive, list, indices, indexCount);
    // Running out of video memory and a failed draw are handled apart; only a failed draw marks
    // the display broken.
    if (result == EDrawResult::kOutOfMemory) {
        Log("DrawVertices out of video memory");
        OutOfVideoMemory();
    } else if (result == EDrawResult::kFailed) {
        MarkBroken();
    }
}

void TRenderer::ForgetSurface(const TDisplaySurface* surface) {
    // Queued quads may still use the surface being forgotten, so they are drawn before the binding
    // is dropped.
    if (surface && surface == mBoundSurface) {
        FlushBatch();
        mBound = false;
        mBoundSurface = nullptr;
    }
}

void TRenderer::SetTexture(const std::shared_ptr<TTexture>& texture) {
    Close2d();
    TDisplaySurface* surface = texture ? texture->Data().Surface() : nullptr;
    mTexture = texture;
    // Binding the bound surface again changes nothing, and would split the batch.
    if (mBound && surface == mBoundSurface)
        return;
    FlushBatch();
    mDisplay.BindTexture(surface);
    mBoundSurface = surface;
    mBound = true;
}

void TRenderer::SetBlendMode(int mode) {
    Close2d();
    // The same mode with quads queued keeps the batch going; anything else flushes and applies.
    if (mode == mBlendMode && mBatchVertices.size() > 0)
        return;
    FlushBatch();
    mBlendMode = mode;
    ApplyBlendMode();
}

void TRenderer::ApplyBlendMode() {
    // The display is told when the target being drawn into is a texture with alpha.
    bool alphaTarget = mDrawingToTexture && mRenderTarget && mRenderTarget->Data().HasAlpha();
    mDisplay.SetBlendMode(mBlendMode < 0 ? kBlendNormal : mBlendMode, alphaTarget);
}

void TRenderer::SetCullMode(int mode) {
    Close2d();
    FlushBatch();
    m2dStateClean = false;
    mDisplay.SetCullMode(mode);
}

void TRenderer::SetTextureFilter(int mode) {
    Close2d();
    FlushBatch();
    m2dStateClean = false;
    mDisplay.SetTextureFilter(mode);
}

void TRenderer::SetTransform(ETransform which, const float matrix[16]) {
    Close2d();
    FlushBatch();
    m2dStateClean = false;
    // Any projection or non-identity matrix clears it until the next full 2-D setup.
    mPlainTransforms = mPlainTransforms && which != kTransformProjection && IsIdentity(matrix);
    mDisplay.SetTransform(which, matrix);
}

bool TRenderer::SetViewport(const TRect& rect) {
    // A viewport must lie inside the current target: the texture surface while drawing into one,
    // otherwise the screen area; the old viewport is pushed for PopViewport.
    TPoint size = mDrawingToTexture && mRenderTarget
                      ? TPoint{mRenderTarget->Data().SurfaceWidth(), mRenderTarget->Data().SurfaceHeight()}
                      : TPoint{mWidth, mHeight};
    if (rect.IsEmpty() || rect.left < 0 || rect.top < 0 || rect.right > size.x || rect.bottom > size.y) {
        Log("Bad viewport: %d, %d, %d, %d", rect.left, rect.top, rect.right, rect.bottom);
        return false;
    }
    mViewportStack.push_back(mViewport);
    mViewport = rect;
    ApplyViewport();
    ClipChanged();
    return true;
}

void TRenderer::PopViewport() {
    if (mViewportStack.empty())
        return;
    mViewport = mViewportStack.back();
    mViewportStack.pop_back();
    ApplyViewport();
    ClipChanged();
}

void TRenderer::ApplyViewport() {
    FlushBatch();
    mDisplay.SetViewport(mViewport);
    mProjectionDirty = true;
}

TRect TRenderer::PushClipRect(const TRect& rect) {
    // Each new clip is narrowed to the one below it, or to the whole area when the stack is empty:
    // {0, 0, 50, 50} over {20, 20, 100, 100} pushes {20, 20, 50, 50}.
    TRect narrowed = Intersect(rect, mClipStack.empty() ? TRect{0, 0, mWidth, mHeight} : mClipStack.back());
    mClipStack.push_back(narrowed);
    ClipChanged();
    return narrowed;
}

void TRenderer::PopClipRect() {
    if (mClipStack.empty()) {
        Log("PopClipRect called with an empty clip stack");
        return;
    }
    mClipStack.pop_back();
    ClipChanged();
}

TRect TRenderer::GetClipRect() const {
    // An empty rectangle means no clipping.
    return mClipStack.empty() ? TRect{} : mClipStack.back();
}

// Only records the wanted scissor; the display catches up in SyncClip or FitScissorTo, so quads
// can keep batching across clip changes.
void TRenderer::ClipChanged() {
    mScissorWanted = !mClipStack.empty();
    mWantedScissor = mScissorWanted ? Intersect(mClipStack.back(), mViewport) : TRect{};
}

// Sets the display's scissor at once, bypassing that lazy path.
void TRenderer::ApplyClipNow() {
    FlushBatch();
    ClipChanged();
    mScissorApplied = mScissorWanted;
    mAppliedScissor = mWantedScissor;
    mDisplay.SetScissor(mScissorApplied ? &mAppliedScissor : nullptr);
}

void TRenderer::SetScissorNow(bool on, const TRect& rect) {
    // Nothing happens when the scissor would not change; otherwise queued quads are flushed
    // because they were meant for the old scissor.
    if (on == mScissorApplied && (!on || rect == mAppliedScissor))
        return;
    FlushBatch();
    mScissorApplied = on;
    mAppliedScissor = on ? rect : TRect{};
    mDisplay.SetScissor(on ? &mAppliedScissor : nullptr);
}

void TRenderer::SyncClip() {
    SetScissorNow(mScissorWanted, mWantedScissor);
}

void TRenderer::FitScissorTo(const TColorVertex* quad) {
    // Nothing to do while the applied scissor already matches the wanted one.
    if (mScissorApplied == mScissorWanted && (!mScissorWanted || mAppliedScissor == mWantedScissor))
        return;
    // Under other transforms the vertex positions are not pixels, so the exact scissor is set.
    if (!mPlainTransforms) {
        SyncClip();
        return;
    }
    // The pixels a quad covers have their centres inside its bounding box.
    float left = quad[0].x, right = quad[0].x, top = quad[0].y, bottom = quad[0].y;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, quad[i].x);
        right = std::max(right, quad[i].x);
        top = std::min(top, quad[i].y);
        bottom = std::max(bottom, quad[i].y);
    }
    if (!InsideScissor(left, top, right, bottom, mScissorWanted, mWantedScissor)) {
        SyncClip();
        return;
    }
    // Inside its clip a quad needs no scissor: the one in force does as well when the quad lies inside it, and
    // none at all lets the quads after it join the same batch.
    if (!InsideScissor(left, top, right, bottom, mScissorApplied, mAppliedScissor))
        SetScissorNow(false, TRect{});
}

bool TRenderer::BeginRenderToTexture(const std::shared_ptr<TTexture>& texture, int options) {
    if (mDrawing) {
        Log("BeginRenderToTexture called while drawing");
        return false;
    }
    // Only a texture with a surface made as a render target can be drawn into, and only outside a
    // frame.
    if (!texture || !texture->Data().Surface() || !(texture->Data().Flags() & TTextureData::kTarget)) {
        Log("BeginRenderToTexture: the texture cannot be drawn into");
        return false;
    }
    Close2d();
    if (!mDisplay.BeginRenderTarget(*texture->Data().Surface())) {
        Log("Failed to SetRenderTarget with alpha bit depth %d", texture->Data().HasAlpha() ? 8 : 0);
        return false;
    }
    mRenderTarget = texture;
    mBound = false;
    mDrawing = true;
    mDrawingToTexture = true;
    mViewportStack.push_back(mViewport);
    // The viewport covers the whole surface; the previous one is pushed so EndRenderToTexture can
    // restore it.
    mViewport = TRect{0, 0, texture->Data().SurfaceWidth(), texture->Data().SurfaceHeight()};
    m2dStateClean = false;
    ApplyViewport();
    ApplyClipNow();
    return true;
}

void TRenderer::EndRenderToTexture() {
    FlushBatch();
    if (mIn2d)
        End2d();
    Close2d();
    m2dStateClean = false;
    if (mIn3d)
        End3d();
    mDisplay.EndRenderTarget();
    mDrawing = false;
    mDrawingToTexture = false;
    mRenderTarget.reset();
    if (!mViewportStack.empty()) {
        mViewport = mViewportStack.back();
        mViewportStack.pop_back();
    }
    // The batch was flushed at the start, so the restored viewport goes to the display directly
    // and the 2-D projection is redone later.
    mDisplay.SetViewport(mViewport);
    mProjectionDirty = true;
}

void TRenderer::SetFpsOverlay(std::unique_ptr<TFrameOverlay> overlay) {
    mFpsOverlay = std::move(overlay);
}

bool TRenderer::ToggleFps() {
    // Answers the new state.
    mShowFps = !mShowFps;
    return mShowFps;
}

void TRenderer::SetCursor(const std::shared_ptr<TTexture>& image, TPoint hotSpot) {
    // Takes the same lock DrawCursor holds while drawing.
    std::lock_guard<std::mutex> lock(mCursorMutex);
    mCursor = image;
    mCursorHotSpot = hotSpot;
}
