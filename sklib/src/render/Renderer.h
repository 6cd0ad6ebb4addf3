// The renderer: the engine's one door to the display. Keeps the frame state machine (idle, drawing, in 2-D,
// in 3-D, drawing into a texture), the viewport and clip stacks, the current texture, frame timing and the
// frames-per-second banner, and the display's life (created, broken, re-created, low on memory), and checks
// every call against the state machine. Drawing goes to the display device of the platform layer.
#pragma once

#include "base/Types.h"
#include "platform/DrawTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TDisplayDevice;
class TDisplaySurface;
class TAutomation;
class TTexture;
class TFrameOverlay;

class TRenderer {
public:
    static constexpr int kFrameRing = 15;
    using TClock = std::function<uint64_t()>;

    explicit TRenderer(TDisplayDevice& display);
    ~TRenderer();
    TRenderer(const TRenderer&) = delete;
    TRenderer& operator=(const TRenderer&) = delete;

    // The renderer of the process (the most recently made one still alive), or null.
    static TRenderer* Current();
    TDisplayDevice& Device() { return mDisplay; }

    // Display: creates or re-creates it (windowed, or full screen as a letterboxed scale of the same picture).
    bool SetDisplay(int width, int height, bool fullScreen, bool force, bool quiet);
    bool SetDisplayMode(int width, int height, bool fullScreen) {
        return SetDisplay(width, height, fullScreen, false, false);
    }
    bool IsFullScreen() const;
    bool SetFullScreen(bool fullScreen);
    TPoint GetSize() const;
    // Window client position to display position (full screen is scaled and letterboxed).
    TPoint MapPointer(TPoint client) const;
    // Recovers a broken display.
    bool Restore();
    // Drops and rebuilds the display data of every live texture, then asks for a full redraw.
    void ReleaseAssets();
    void RestoreAssets();
    // Video memory ran out: remembered for later runs, and the display is re-created with less.
    void OutOfVideoMemory();
    // The display must be re-created; ignored when it was marked less than `throttleMs` ago.
    void MarkBroken(uint64_t throttleMs = 0);
    bool IsBroken() const { return mBroken; }
    bool IsFatal() const { return mFatal; }
    bool IsLowMemoryVideo() const { return mLowMemoryVideo; }
    int WorkingCount() const { return mWorkingCount; }
    void AddTextureMemory(int64_t pixels) { mTextureMemory += pixels; }
    int64_t TextureMemory() const { return mTextureMemory; }

    // A frame: BeginDraw answers false when nothing can be drawn now.
    bool BeginDraw();
    void EndDraw(bool present = true);
    bool IsDrawing() const { return mDrawing; }
    void Clear(uint32_t argb);
    // Fills a rectangle (viewport coordinates) with a colour; with a texture, draws it over the rectangle.
    void FillRect(const TRect& rect, uint32_t argb, const std::shared_ptr<TTexture>& texture = nullptr);

    // A 2-D scope. End2d leaves the display in 2-D until something else comes: a Begin2d right after it goes on
    // with the same state and the same batch of quads.
    bool Begin2d();
    void End2d();
    bool Begin3d();
    void End3d();
    bool Is2d() const { return mIn2d; }
    bool Is3d() const { return mIn3d; }
    void DrawVertices(int primitive, const TVertexList& list);
    void DrawIndexedVertices(int primitive, const TVertexList& list, const uint16_t* indices, int indexCount);
    void SetTexture(const std::shared_ptr<TTexture>& texture);
    const std::shared_ptr<TTexture>& GetTexture() const { return mTexture; }
    void SetBlendMode(int mode);
    int GetBlendMode() const { return mBlendMode; }
    void SetCullMode(int mode);
    void SetTextureFilter(int mode);
    void SetTransform(ETransform which, const float matrix[16]);
    // Sends the quads collected so far; called before anything that changes what they would look like.
    void FlushBatch();
    bool IsSurfaceBound(const TDisplaySurface* surface) const { return mBound && mBoundSurface == surface; }
    // A surface is going away: it is no longer the bound one.
    void ForgetSurface(const TDisplaySurface* surface);

    TRect GetViewport() const { return mViewport; }
    // Saves the current viewport on the stack and sets a new one; a rejected one is logged and ignored.
    bool SetViewport(const TRect& rect);
    void PopViewport();
    // Clip rectangles in display coordinates: each push narrows the clip to its intersection with the rectangle
    // (answered); pop restores the one before. The top of the stack, within the viewport, clips drawing. The
    // stack starts empty with every frame; GetClipRect of an empty stack is (0, 0, 0, 0). The display's scissor
    // follows the clip before the next drawing it would change: a quad that lies wholly inside both the clip and
    // the scissor in force is drawn the same under either, and joins the batch without a change.
    TRect PushClipRect(const TRect& rect);
    void PopClipRect();
    TRect GetClipRect() const;

    // A frame of its own that draws into a texture made by CreateTexture; only from idle.
    bool BeginRenderToTexture(const std::shared_ptr<TTexture>& texture, int options = 0);
    const std::shared_ptr<TTexture>& GetRenderTarget() const { return mRenderTarget; }

    // Frames per second, computed every 15 frames.
    bool ToggleFps();
    bool IsFpsShown() const { return mShowFps; }
    double GetFps() const { return mFps; }
    const std::string& GetFpsText() const { return mFpsText; }
    // What ToggleFps shows over every frame (the banner of engine version and rate); none shows nothing.
    void SetFpsOverlay(std::unique_ptr<TFrameOverlay> overlay);
    TFrameOverlay* GetFpsOverlay() const { return mFpsOverlay.get(); }

    // The pointer picture drawn at the end of every frame, with its hot spot; none draws nothing.
    void SetCursor(const std::shared_ptr<TTexture>& image, TPoint hotSpot);
    const std::shared_ptr<TTexture>& GetCursor() const { return mCursor; }
    // Under automation the cursor follows the replayed pointer events, not the real pointer.
    void NoteReplayedPointer(TPoint position) {
        mReplayedPointer = position;
        mHasReplayedPointer = true;
    }
    // Called at the end of every frame before the cursor is drawn.
    void SetEndFrameHook(std::function<void()> hook) { mEndFrameHook = std::move(hook); }

    // The display in the background (inactive full screen) or lost.
    void Pause() { mPaused = true; }
    bool IsPaused() const { return mPaused; }
    bool IsLost() const { return mBroken; }

    void SetAutomation(TAutomation* automation) { mAutomation = automation; }
    // A screenshot is due: the next frame must be drawn even when nothing changed.
    bool IsFrameWanted() const;
    void SetClock(TClock clock) { mClock = std::move(clock); }

private:
    uint64_t Now() const;
    void ApplyViewport();
    // The clip stack or the viewport changed: the scissor the drawing wants from now on.
    void ClipChanged();
    // Sends the wanted scissor to the display now (the display's own may be unknown).
    void ApplyClipNow();
    // Sends the batch under the scissor in force, then gives the display this one (nothing when unchanged).
    void SetScissorNow(bool on, const TRect& rect);
    // Before a drawing the scissor difference could change: the display gets the wanted scissor.
    void SyncClip();
    // Before a quad joins the batch: a scissor under which it looks as under its clip, changed only if need be.
    void FitScissorTo(const TColorVertex* quad);
    // Closes an ended 2-D scope on the display: sends its quads, unbinds the texture, resets the transforms.
    void Close2d();
    void ApplyBlendMode();
    bool CreateDevice(int width, int height, bool fullScreen, bool force);
    bool SetDisplayFailed(int width, int height, bool fullScreen, bool quiet);
    void ReadDisplaySettings();
    void ShowMessage(const std::string& title, const std::string& text, bool quiet);
    void DrawCursor();
    void DrawBanner();
    void EndRenderToTexture();
    void Submit(int primitive, const TVertexList& list, const uint16_t* indices, int indexCount);

    TDisplayDevice& mDisplay;
    TAutomation* mAutomation = nullptr;
    TClock mClock;

    // Frame state.
    bool mDrawing = false;
    bool mDrawingToTexture = false;
    bool mIn2d = false;
    bool mIn3d = false;
    bool mProjectionDirty = true;
    bool mEndPending = false;      // End2d came; the display is still in its 2-D state
    bool m2dStateClean = false;    // The display holds the state Begin2d set (no transform, filter or cull since)
    bool mPlainTransforms = false; // World and view are identity: vertex positions are display pixels
    std::shared_ptr<TTexture> mTexture;
    std::shared_ptr<TTexture> mRenderTarget;
    int mBlendMode = -1;
    TRect mViewport;
    TRect mSavedViewport;
    std::vector<TRect> mViewportStack;
    std::vector<TRect> mClipStack;
    // The scissor the clip stack asks for, and the one the display has (off when the flag is clear).
    bool mScissorWanted = false;
    TRect mWantedScissor;
    bool mScissorApplied = false;
    TRect mAppliedScissor;
    // Textured quads in one state, sent as one indexed triangle list.
    std::vector<TColorVertex> mBatchVertices;
    std::vector<uint16_t> mBatchIndices;
    const TDisplaySurface* mBoundSurface = nullptr;
    bool mBound = false;

    // Frame timing.
    bool mShowFps = false;
    uint64_t mFrameTimes[kFrameRing] = {};
    int mFramePosition = 0;
    double mFps = 0.0;
    std::string mFpsText;
    std::unique_ptr<TFrameOverlay> mFpsOverlay;

    // Display state.
    int mWidth = 0;
    int mHeight = 0;
    bool mCreated = false;
    bool mWasFullScreen = false;
    bool mInSetDisplay = false;
    bool mInRestore = false;
    bool mPaused = false;
    bool mBroken = false;
    uint64_t mBrokenTime = 0;
    int mWorkingCount = 0;
    bool mFallbackTried = false;
    bool mFatal = false;
    bool mLowMemoryVideo = false;
    bool mLowMemoryNotice = false;
    bool mOutOfMemoryDone = false;
    bool mSettingsRead = false;
    int64_t mTextureMemory = 0;

    std::mutex mCursorMutex; // Cursor changes come one at a time
    std::shared_ptr<TTexture> mCursor;
    TPoint mCursorHotSpot;
    TPoint mReplayedPointer;
    bool mHasReplayedPointer = false;
    std::function<void()> mEndFrameHook;
};
