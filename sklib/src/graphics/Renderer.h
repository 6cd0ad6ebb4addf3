// The renderer: the engine's one door to the display. Keeps the frame state, the display mode and the
// frames-per-second banner switch; drawing goes to the display device of the platform layer.
#pragma once

#include "core/Types.h"

#include <cstdint>
#include <vector>

class TDisplayDevice;
class TAutomation;

class TRenderer {
public:
    explicit TRenderer(TDisplayDevice& display) : mDisplay(display) {}

    // Creates or re-creates the display: width × height, windowed or full screen.
    bool SetDisplayMode(int width, int height, bool fullScreen);
    bool IsFullScreen() const;
    bool SetFullScreen(bool fullScreen);
    TPoint GetSize() const;
    // Window client position to display position (full screen is scaled and letterboxed).
    TPoint MapPointer(TPoint client) const;

    // A frame: BeginDraw answers false when nothing can be drawn now.
    bool BeginDraw();
    void EndDraw();
    bool IsDrawing() const { return mDrawing; }
    void Clear(uint32_t argb);
    void FillRect(const TRect& rect, uint32_t argb);

    // Clipping: each push narrows the clip to its intersection with the rectangle (answered); pop restores it.
    // A frame starts with the whole display.
    TRect PushClipRect(const TRect& rect);
    void PopClipRect();
    TRect GetClipRect() const;

    void ToggleFps() { mShowFps = !mShowFps; }
    bool IsFpsShown() const { return mShowFps; }

    // The display in the background (inactive full screen) or lost.
    void Pause() { mPaused = true; }
    bool IsPaused() const { return mPaused; }
    bool IsLost() const { return mLost; }
    bool Restore();

    void SetAutomation(TAutomation* automation) { mAutomation = automation; }
    // A screenshot is due: the next frame must be drawn even when nothing changed.
    bool IsFrameWanted() const;

private:
    TDisplayDevice& mDisplay;
    TAutomation* mAutomation = nullptr;
    bool mDrawing = false;
    bool mShowFps = false;
    bool mPaused = false;
    bool mLost = false;
    int mWidth = 0;
    int mHeight = 0;
    std::vector<TRect> mClipStack;
};
