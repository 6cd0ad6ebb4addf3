// OpenGL context set-up, letterboxing, clears and read-back.
#include "platform/sdl/SdlDisplay.h"

#include "core/Log.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <vector>

namespace platform::sdl {

namespace {
void SetColor(uint32_t argb) {
    glClearColor(((argb >> 16) & 0xff) / 255.0f, ((argb >> 8) & 0xff) / 255.0f, (argb & 0xff) / 255.0f,
                 ((argb >> 24) & 0xff) / 255.0f);
}
} // namespace

TSdlDisplay::~TSdlDisplay() { Shutdown(); }

void TSdlDisplay::Shutdown() {
    if (mContext) {
        SDL_GL_DeleteContext(mContext);
        mContext = nullptr;
    }
}

bool TSdlDisplay::SetMode(int width, int height, bool fullScreen) {
    if (!mWindow || width <= 0 || height <= 0) return false;
    mWidth = width;
    mHeight = height;
    if (SDL_SetWindowFullscreen(mWindow, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log("SetDisplay: cannot switch to %s: %s", fullScreen ? "full screen" : "a window", SDL_GetError());
        fullScreen = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    mFullScreen = fullScreen;
    if (!fullScreen) {
        SDL_SetWindowSize(mWindow, width, height);
        SDL_SetWindowPosition(mWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    if (!mContext) {
        mContext = SDL_GL_CreateContext(mWindow);
        if (!mContext) {
            Log("ERROR: Cannot create the OpenGL context: %s", SDL_GetError());
            return false;
        }
        SDL_GL_SetSwapInterval(0);
        Log("OpenGL: %s, %s", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    }
    SDL_GL_MakeCurrent(mWindow, mContext);
    UpdateViewport();
    return true;
}

void TSdlDisplay::UpdateViewport() {
    SDL_GL_GetDrawableSize(mWindow, &mDrawableW, &mDrawableH);
    SDL_GetWindowSize(mWindow, &mWindowW, &mWindowH);
    if (mDrawableW <= 0 || mDrawableH <= 0 || mWidth <= 0 || mHeight <= 0) {
        mViewX = mViewY = 0;
        mViewW = mDrawableW;
        mViewH = mDrawableH;
        return;
    }
    // Largest picture of the display's shape that fits, centred.
    double scale = std::min(static_cast<double>(mDrawableW) / mWidth, static_cast<double>(mDrawableH) / mHeight);
    mViewW = static_cast<int>(mWidth * scale);
    mViewH = static_cast<int>(mHeight * scale);
    mViewX = (mDrawableW - mViewW) / 2;
    mViewY = (mDrawableH - mViewH) / 2;
}

TPoint TSdlDisplay::MapPointer(TPoint client) const {
    if (mWindowW <= 0 || mWindowH <= 0 || mViewW <= 0 || mViewH <= 0) return client;
    // Window points to drawable pixels (high-density displays), then into the picture.
    double px = client.x * static_cast<double>(mDrawableW) / mWindowW;
    double py = client.y * static_cast<double>(mDrawableH) / mWindowH;
    double top = mDrawableH - (mViewY + mViewH);
    int x = static_cast<int>((px - mViewX) * mWidth / mViewW);
    int y = static_cast<int>((py - top) * mHeight / mViewH);
    return TPoint{x, y};
}

bool TSdlDisplay::BeginFrame() {
    if (!mContext) return false;
    SDL_GL_MakeCurrent(mWindow, mContext);
    UpdateViewport();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, mDrawableW, mDrawableH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(mViewX, mViewY, mViewW, mViewH);
    return true;
}

void TSdlDisplay::Clear(uint32_t argb) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(mViewX, mViewY, mViewW, mViewH);
    SetColor(argb);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void TSdlDisplay::FillRect(const TRect& rect, uint32_t argb) {
    if (mWidth <= 0 || mHeight <= 0) return;
    // Display rectangle (y down) to drawable pixels (y up).
    auto sx = [&](int x) { return mViewX + static_cast<int>(static_cast<long long>(x) * mViewW / mWidth); };
    auto sy = [&](int y) { return mViewY + mViewH - static_cast<int>(static_cast<long long>(y) * mViewH / mHeight); };
    int left = sx(std::max(rect.left, 0)), right = sx(std::min(rect.right, mWidth));
    int top = sy(std::max(rect.top, 0)), bottom = sy(std::min(rect.bottom, mHeight));
    if (right <= left || top <= bottom) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, bottom, right - left, top - bottom);
    SetColor(argb);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void TSdlDisplay::EndFrame() {
    if (mContext) SDL_GL_SwapWindow(mWindow);
}

bool TSdlDisplay::ReadFrame(TPicture& picture) {
    if (!mContext || mViewW <= 0 || mViewH <= 0) return false;
    std::vector<uint8_t> rgba(static_cast<size_t>(mViewW) * mViewH * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(mViewX, mViewY, mViewW, mViewH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    picture.width = mViewW;
    picture.height = mViewH;
    picture.pixels.resize(static_cast<size_t>(mViewW) * mViewH);
    for (int y = 0; y < mViewH; ++y) {
        const uint8_t* row = &rgba[static_cast<size_t>(mViewH - 1 - y) * mViewW * 4];
        for (int x = 0; x < mViewW; ++x) {
            const uint8_t* p = row + x * 4;
            picture.pixels[static_cast<size_t>(y) * mViewW + x] =
                0xff000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    }
    return true;
}

} // namespace platform::sdl
