// The window manager: receives every platform event and draws the window tree once per frame.
#pragma once

#include "core/PlatformEvent.h"

#include <cstdint>

class TRenderer;

class TWindowManager {
public:
    static constexpr uint64_t kForegroundFrameMs = 12;
    static constexpr uint64_t kBackgroundFrameMs = 200;

    void HandleEvent(const TPlatformEvent& event);
    // Draws a frame when the frame time has come (or always, when forced).
    void Render(bool force);

    // A movie is playing: no drawing, no click suppression.
    bool IsRenderSuspended() const { return mRenderSuspended; }
    void SetRenderSuspended(bool suspended) { mRenderSuspended = suspended; }
    // A movie takes the mouse buttons itself.
    bool IgnoreMouseButtons() const { return mIgnoreMouseButtons; }
    void SetIgnoreMouseButtons(bool ignore) { mIgnoreMouseButtons = ignore; }

    void SetBackgroundColor(uint32_t argb) { mBackground = argb; }
    int FramesDrawn() const { return mFrames; }

private:
    bool mRenderSuspended = false;
    bool mIgnoreMouseButtons = false;
    uint32_t mBackground = 0xff000000u;
    uint64_t mLastFrame = 0;
    bool mDrewOnce = false;
    int mFrames = 0;
};
