// Frame bracketing and display-mode changes on the display device.
#include "graphics/Renderer.h"

#include "core/Log.h"
#include "platform/Automation.h"
#include "platform/DisplayDevice.h"

#include <algorithm>

// On failure the display is marked lost, and width and height keep their old values; BeginDraw
// refuses frames until a mode change or Restore succeeds.
bool TRenderer::SetDisplayMode(int width, int height, bool fullScreen) {
    if (!mDisplay.SetMode(width, height, fullScreen)) {
        Log("ERROR: SetDisplay %dx%d %s failed", width, height, fullScreen ? "full screen" : "windowed");
        mLost = true;
        return false;
    }
    mWidth = width;
    mHeight = height;
    mLost = false;
    mPaused = false;
    return true;
}

bool TRenderer::IsFullScreen() const { return mDisplay.IsFullScreen(); }

bool TRenderer::SetFullScreen(bool fullScreen) {
    // Before any mode has been set (width 0), or when the state already matches, there is nothing
    // to change and the answer is true.
    if (mWidth <= 0 || fullScreen == IsFullScreen()) return true;
    return SetDisplayMode(mWidth, mHeight, fullScreen);
}

TPoint TRenderer::GetSize() const { return TPoint{mWidth, mHeight}; }

TPoint TRenderer::MapPointer(TPoint client) const { return mDisplay.MapPointer(client); }

// Re-applies the last mode with the current full-screen state; without an earlier mode it answers
// false.
bool TRenderer::Restore() {
    if (mWidth <= 0) return false;
    return SetDisplayMode(mWidth, mHeight, IsFullScreen());
}

bool TRenderer::IsFrameWanted() const { return mAutomation && mAutomation->ScreenshotDue(); }

bool TRenderer::BeginDraw() {
    if (mDrawing) {
        Log("BeginDraw called when already drawing");
        return false;
    }
    // No frame while lost, before a mode exists or when the device refuses. The clip stack is
    // emptied so each frame starts with the whole display.
    if (mLost || mWidth <= 0 || !mDisplay.BeginFrame()) return false;
    mPaused = false;
    mDrawing = true;
    mClipStack.clear();
    return true;
}

void TRenderer::EndDraw() {
    if (!mDrawing) {
        Log("EndDraw called without BeginDraw");
        return;
    }
    // Screenshots are taken while the frame is still open, before EndFrame presents it.
    if (mAutomation && mAutomation->ScreenshotDue()) mAutomation->TakeScreenshots(mDisplay);
    mDisplay.EndFrame();
    mDrawing = false;
}

void TRenderer::Clear(uint32_t argb) {
    if (mDrawing) mDisplay.Clear(argb);
}

void TRenderer::FillRect(const TRect& rect, uint32_t argb) {
    if (!mDrawing) return;
    TRect clip = GetClipRect();
    // The rectangle is cut to the clip: (-10, 5, 50, 60) inside clip (0, 0, 40, 40) gives (0, 5,
    // 40, 40).
    TRect clipped{std::max(rect.left, clip.left), std::max(rect.top, clip.top), std::min(rect.right, clip.right),
                  std::min(rect.bottom, clip.bottom)};
    if (!clipped.IsEmpty()) mDisplay.FillRect(clipped, argb);
}

TRect TRenderer::PushClipRect(const TRect& rect) {
    TRect clip = GetClipRect();
    TRect narrowed{std::max(rect.left, clip.left), std::max(rect.top, clip.top), std::min(rect.right, clip.right),
                   std::min(rect.bottom, clip.bottom)};
    // An empty intersection becomes a zero-size rectangle at its left/top. For example, (50, 0,
    // 60, 10) in (0, 0, 40, 40) gives (50, 0, 50, 0), so every later push stays empty too.
    if (narrowed.IsEmpty()) narrowed = TRect{narrowed.left, narrowed.top, narrowed.left, narrowed.top};
    mClipStack.push_back(narrowed);
    return narrowed;
}

void TRenderer::PopClipRect() {
    if (mClipStack.empty()) {
        Log("PopClipRect called without PushClipRect");
        return;
    }
    mClipStack.pop_back();
}

// With nothing pushed, the clip is the whole display, 0..width by 0..height.
TRect TRenderer::GetClipRect() const { return mClipStack.empty() ? TRect{0, 0, mWidth, mHeight} : mClipStack.back(); }
