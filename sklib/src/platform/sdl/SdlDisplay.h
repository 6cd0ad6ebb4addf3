// The display on SDL2 and OpenGL 2.1: one GL context on the application window; full screen shows the same
// picture scaled to fit the desktop and letterboxed.
#pragma once

#include "platform/DisplayDevice.h"

#include <SDL.h>

namespace platform::sdl {

class TSdlDisplay : public TDisplayDevice {
public:
    ~TSdlDisplay() override;

    void SetWindow(SDL_Window* window) { mWindow = window; }
    void Shutdown();

    bool SetMode(int width, int height, bool fullScreen) override;
    bool IsFullScreen() const override { return mFullScreen; }
    TPoint GetSize() const override { return TPoint{mWidth, mHeight}; }
    TPoint MapPointer(TPoint client) const override;

    bool BeginFrame() override;
    void Clear(uint32_t argb) override;
    void FillRect(const TRect& rect, uint32_t argb) override;
    void EndFrame() override;
    bool ReadFrame(TPicture& picture) override;

private:
    // The area of the drawable that shows the picture, in drawable pixels (origin bottom left, as GL counts).
    void UpdateViewport();

    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    bool mFullScreen = false;
    int mViewX = 0, mViewY = 0, mViewW = 0, mViewH = 0;
    int mDrawableW = 0, mDrawableH = 0;
    int mWindowW = 0, mWindowH = 0;
};

} // namespace platform::sdl
