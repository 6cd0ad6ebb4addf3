// The headless display: paints into memory and records each call.
#include "platform/null/NullDisplay.h"

#include <algorithm>
#include <cstdio>

namespace platform::null {

namespace {
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}
} // namespace

bool TNullDisplay::SetMode(int width, int height, bool fullScreen) {
    mCalls.push_back("SetMode " + std::to_string(width) + " " + std::to_string(height) + " " +
                     std::to_string(fullScreen ? 1 : 0));
    if (width <= 0 || height <= 0) return false;
    mFrame.width = width;
    mFrame.height = height;
    mFrame.pixels.assign(static_cast<size_t>(width) * height, 0xff000000u);
    mFullScreen = fullScreen;
    return true;
}

bool TNullDisplay::BeginFrame() {
    mCalls.push_back("BeginFrame");
    return mFrame.width > 0;
}

void TNullDisplay::Clear(uint32_t argb) {
    mCalls.push_back("Clear " + Hex(argb));
    std::fill(mFrame.pixels.begin(), mFrame.pixels.end(), argb);
}

void TNullDisplay::FillRect(const TRect& rect, uint32_t argb) {
    mCalls.push_back("FillRect " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                     std::to_string(rect.right) + " " + std::to_string(rect.bottom) + " " + Hex(argb));
    int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    int right = std::min(rect.right, mFrame.width), bottom = std::min(rect.bottom, mFrame.height);
    for (int y = top; y < bottom; ++y)
        std::fill_n(&mFrame.pixels[static_cast<size_t>(y) * mFrame.width + left], std::max(right - left, 0), argb);
}

void TNullDisplay::EndFrame() {
    mCalls.push_back("EndFrame");
    ++mFrames;
}

bool TNullDisplay::ReadFrame(TPicture& picture) {
    if (mFrame.width <= 0) return false;
    picture = mFrame;
    return true;
}

} // namespace platform::null
