// A display without hardware: a software frame for clears and filled rectangles, and a record of the calls,
// so logic tests can see what was drawn, in what order.
#pragma once

#include "platform/DisplayDevice.h"

#include <string>
#include <vector>

namespace platform::null {

class TNullDisplay : public TDisplayDevice {
public:
    bool SetMode(int width, int height, bool fullScreen) override;
    bool IsFullScreen() const override { return mFullScreen; }
    TPoint GetSize() const override { return TPoint{mFrame.width, mFrame.height}; }
    TPoint MapPointer(TPoint client) const override { return client; }

    bool BeginFrame() override;
    void Clear(uint32_t argb) override;
    void FillRect(const TRect& rect, uint32_t argb) override;
    void EndFrame() override;
    bool ReadFrame(TPicture& picture) override;

    // Every call, as text ("SetMode 800 600 0", "Clear ff000000", "FillRect 0 0 10 10 ffffffff", ...).
    const std::vector<std::string>& Calls() const { return mCalls; }
    void ClearCalls() { mCalls.clear(); }
    int FrameCount() const { return mFrames; }

private:
    TPicture mFrame;
    bool mFullScreen = false;
    int mFrames = 0;
    std::vector<std::string> mCalls;
};

} // namespace platform::null
