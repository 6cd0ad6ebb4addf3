// OpenGL context set-up, display modes, letterboxing, frames and read-back (render states are in
// SdlDisplayState.cpp, drawing in SdlDisplayDraw.cpp, texture surfaces and render targets in
// SdlDisplayTargets.cpp).
#include "platform/sdl/SdlDisplay.h"

#include "base/Log.h"
#include "platform/sdl/GlMatrix.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::sdl {

namespace {

// Splits ARGB into GL's red, green, blue, alpha order, each 0..1; 0x80ff0000 gives full red at
// alpha 128/255.
void SetClearColor(uint32_t argb) {
    glClearColor(((argb >> 16) & 0xff) / 255.0f, ((argb >> 8) & 0xff) / 255.0f, (argb & 0xff) / 255.0f,
                 ((argb >> 24) & 0xff) / 255.0f);
}

bool HasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all)
        return false;
    size_t length = std::strlen(name);
    // A substring hit counts only as a whole space-separated name: looking for "GL_X" in "GL_X_Y
    // GL_X" rejects the first hit, followed by '_', and accepts the second.
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name))
        if ((p == all || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

} // namespace

TSdlDisplay::~TSdlDisplay() {
    Shutdown();
}

void TSdlDisplay::Shutdown() {
    DestroyContext();
}

void TSdlDisplay::DestroyContext() {
    // Dropping the token expires every surface's weak pointer, so surfaces that outlive this
    // context skip their GL deletes; the target and cached texture names are forgotten because
    // they belong to the old context.
    mToken.reset();
    mTarget = nullptr;
    mFrameClearPending = false;
    mBoundTexture = 0;
    mWhiteTexture = 0;
    if (mContext) {
        SDL_GL_DeleteContext(mContext);
        mContext = nullptr;
    }
}

bool TSdlDisplay::CreateContext() {
    mContext = SDL_GL_CreateContext(mWindow);
    if (!mContext) {
        Log("ERROR: Cannot create the OpenGL context: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(mWindow, mContext);
    // Swap interval 0 turns off vertical sync, so a swap does not wait for the display refresh.
    SDL_GL_SetSwapInterval(0);
    // A driver without framebuffer objects still gets a context; only drawing into textures is
    // lost.
    if (!mGl.Load())
        Log("OpenGL: no framebuffer objects; drawing into textures is off");
    // A fresh token for each context, pointing at mGl, which lives as long as the display.
    mToken = std::make_shared<TGlContextToken>();
    mToken->functions = &mGl;
    mBgraColors = HasExtension("GL_EXT_vertex_array_bgra") || HasExtension("GL_ARB_vertex_array_bgra");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSize);
    const uint32_t white = 0xffffffffu;
    glGenTextures(1, &mWhiteTexture);
    glBindTexture(GL_TEXTURE_2D, mWhiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    // Each of the three kept matrices starts as identity in a new context.
    for (auto& m : mMatrices)
        Identity(m);
    return true;
}

std::string TSdlDisplay::Describe() const {
    if (!mContext)
        return "no display";
    auto text = [](GLenum name) {
        const char* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return "Driver: '" + text(GL_VENDOR) + "' Description: '" + text(GL_RENDERER) + "' Version: '" + text(GL_VERSION) +
           "'";
}

bool TSdlDisplay::SetMode(int width, int height, bool fullScreen) {
    if (!mWindow || width <= 0 || height <= 0)
        return false;
    mWidth = width;
    mHeight = height;
    if (fullScreen) {
        // Without a window manager the X server keeps the window at its own size inside a full-screen one, while
        // SDL reports the desktop's size: giving the window the desktop's size first makes both agree.
        TPoint desktop = GetDesktopSize();
        if (desktop.x > 0 && desktop.y > 0) {
            SDL_SetWindowSize(mWindow, desktop.x, desktop.y);
            SDL_SetWindowPosition(mWindow, 0, 0);
        }
    }
    if (SDL_SetWindowFullscreen(mWindow, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log("SetDisplay: cannot switch to %s: %s", fullScreen ? "full screen" : "a window", SDL_GetError());
        // When the switch fails, the mode actually in effect is read back from the window's flags,
        // so mFullScreen reports what SDL did rather than what was asked.
        fullScreen = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    mFullScreen = fullScreen;
    // The window size is set after leaving full screen, so the window takes the display's size,
    // centred.
    if (!fullScreen) {
        SDL_SetWindowSize(mWindow, width, height);
        SDL_SetWindowPosition(mWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    // The context is made only when none exists; later calls keep it and just refresh the
    // viewport.
    if (!mContext && !CreateContext())
        return false;
    SDL_GL_MakeCurrent(mWindow, mContext);
    UpdateViewport();
    return true;
}

bool TSdlDisplay::Recreate() {
    if (!mWindow)
        return false;
    // Replacing the context also replaces the token, so every GL object and surface of the old
    // context is cut off from the new one.
    DestroyContext();
    if (!CreateContext())
        return false;
    UpdateViewport();
    return true;
}

TPoint TSdlDisplay::GetDesktopSize() const {
    SDL_DisplayMode mode{};
    int index = mWindow ? SDL_GetWindowDisplayIndex(mWindow) : 0;
    // A negative display index falls back to display 0; a failed query gives 0,0, which SetMode
    // treats as an unknown desktop size.
    if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) != 0)
        return TPoint{0, 0};
    return TPoint{mode.w, mode.h};
}

int TSdlDisplay::GetDesktopBitsPerPixel() const {
    SDL_DisplayMode mode{};
    int index = mWindow ? SDL_GetWindowDisplayIndex(mWindow) : 0;
    if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) != 0)
        return 32;
    int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    // 32 when the mode cannot be read or reports no bit depth.
    return bits > 0 ? bits : 32;
}

bool TSdlDisplay::IsMinimised() const {
    return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

void TSdlDisplay::UpdateViewport() {
    SDL_GL_GetDrawableSize(mWindow, &mDrawableW, &mDrawableH);
    SDL_GetWindowSize(mWindow, &mWindowW, &mWindowH);
    // With any size unknown or zero, the picture covers the whole drawable and there are no bars.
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
    // Logs only when the drawable size differs from the last one logged, not every frame.
    if (mDrawableW != mLoggedDrawableW || mDrawableH != mLoggedDrawableH) {
        mLoggedDrawableW = mDrawableW;
        mLoggedDrawableH = mDrawableH;
        Log("Display: %dx%d picture at %d,%d %dx%d of a %dx%d drawable (window %dx%d)", mWidth, mHeight, mViewX, mViewY,
            mViewW, mViewH, mDrawableW, mDrawableH, mWindowW, mWindowH);
    }
}

TPoint TSdlDisplay::MapPointer(TPoint client) const {
    if (mWindowW <= 0 || mWindowH <= 0 || mViewW <= 0 || mViewH <= 0)
        return client;
    // Window points to drawable pixels (high-density displays), then into the picture.
    double px = client.x * static_cast<double>(mDrawableW) / mWindowW;
    double py = client.y * static_cast<double>(mDrawableH) / mWindowH;
    // The picture's top edge counted from the drawable's top, since mViewY counts from the bottom.
    // With a 960×540 window on that 1920×1080 drawable, window point (120,0) becomes drawable
    // (240,0) and picture (0,0).
    double top = mDrawableH - (mViewY + mViewH);
    int x = static_cast<int>((px - mViewX) * mWidth / mViewW);
    int y = static_cast<int>((py - top) * mHeight / mViewH);
    return TPoint{x, y};
}

void TSdlDisplay::ToGl(const TRect& rect, int out[4]) const {
    if (mTarget) {
        // Texture rows run top first, so the target needs no flip.
        out[0] = rect.left;
        out[1] = rect.top;
        out[2] = std::max(rect.Width(), 0);
        out[3] = std::max(rect.Height(), 0);
        return;
    }
    // sy flips the axis, because picture y grows downward and GL y upward; the long long product
    // keeps x * mViewW from overflowing. With the 1440×1080 picture at 240, rect 0,0,640,480 gives
    // left 240, right 1680, top 1080, bottom 0, so 240,0,1440,1080.
    auto sx = [&](int x) { return mViewX + static_cast<int>(static_cast<long long>(x) * mViewW / mWidth); };
    auto sy = [&](int y) { return mViewY + mViewH - static_cast<int>(static_cast<long long>(y) * mViewH / mHeight); };
    int left = sx(rect.left), right = sx(rect.right), top = sy(rect.top), bottom = sy(rect.bottom);
    out[0] = left;
    out[1] = bottom;
    out[2] = std::max(right - left, 0);
    out[3] = std::max(top - bottom, 0);
}

bool TSdlDisplay::BeginFrame() {
    if (!mContext)
        return false;
    SDL_GL_MakeCurrent(mWindow, mContext);
    UpdateViewport();
    // The viewport covers only the picture; the bars are cleared separately through scissors.
    glViewport(mViewX, mViewY, mViewW, mViewH);
    // The frame starts black; the clear waits for the first drawing so that a frame opening with Clear
    // fills every pixel once.
    mFrameClearPending = true;
    // The saved scissor is re-applied every frame because the viewport may have moved.
    ApplyScissor();
    return true;
}

void TSdlDisplay::ClearFrameStart() {
    // While a texture target is bound the clear stays pending for the window, to be done on a
    // later drawing call there or at EndFrame.
    if (!mFrameClearPending || mTarget)
        return;
    mFrameClearPending = false;
    // Scissor off, so the clear reaches the bars as well as the picture.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ApplyScissor();
}

void TSdlDisplay::ClearBars() {
    const int right = mViewX + mViewW, top = mViewY + mViewH;
    // Left, right, bottom and top bars in GL coordinates; for the 1440×1080 picture at 240 on
    // 1920×1080 the side bars are 240 wide and the bottom and top bars are empty and skipped.
    const int bars[4][4] = {{0, 0, mViewX, mDrawableH},
                            {right, 0, mDrawableW - right, mDrawableH},
                            {mViewX, 0, mViewW, mViewY},
                            {mViewX, top, mViewW, mDrawableH - top}};
    glClearColor(0, 0, 0, 1);
    for (const auto& bar : bars) {
        if (bar[2] <= 0 || bar[3] <= 0)
            continue;
        glEnable(GL_SCISSOR_TEST);
        glScissor(bar[0], bar[1], bar[2], bar[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

void TSdlDisplay::ApplyScissor() {
    if (!mScissorOn) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    int r[4];
    ToGl(mScissor, r);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r[0], r[1], r[2], r[3]);
}

void TSdlDisplay::Clear(uint32_t argb) {
    if (!mContext)
        return;
    // A frame that opens with Clear fills the picture once with the given colour instead of black
    // first.
    if (mFrameClearPending && !mTarget) {
        // The picture is cleared below; only the letterbox bars still need the frame's black.
        mFrameClearPending = false;
        ClearBars();
    }
    // The whole current target: the texture's size when drawing into one, the display's size
    // otherwise.
    TRect all{0, 0, mTarget ? mTarget->Width() : mWidth, mTarget ? mTarget->Height() : mHeight};
    int r[4];
    ToGl(all, r);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r[0], r[1], r[2], r[3]);
    SetClearColor(argb);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ApplyScissor();
}

void TSdlDisplay::FillRect(const TRect& rect, uint32_t argb) {
    if (!mContext || mWidth <= 0 || mHeight <= 0)
        return;
    int limitW = mTarget ? mTarget->Width() : mWidth, limitH = mTarget ? mTarget->Height() : mHeight;
    // Clipped to the target in display pixels before mapping, so left -10 becomes 0.
    TRect clipped{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, limitW),
                  std::min(rect.bottom, limitH)};
    if (clipped.IsEmpty())
        return;
    ClearFrameStart();
    int r[4];
    ToGl(clipped, r);
    // Mapping can shrink a thin rectangle to no GL pixels when the picture is smaller than the
    // display, e.g. a 1-pixel-wide one; it is then skipped.
    if (r[2] <= 0 || r[3] <= 0)
        return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(r[0], r[1], r[2], r[3]);
    SetClearColor(argb);
    // Only colour is cleared, so depth values under the rectangle are kept.
    glClear(GL_COLOR_BUFFER_BIT);
    ApplyScissor();
}

void TSdlDisplay::EndFrame() {
    if (!mContext)
        return;
    // A frame with no drawing still shows black rather than an old back buffer.
    ClearFrameStart();
    SDL_GL_SwapWindow(mWindow);
}

bool TSdlDisplay::ReadFrame(TPicture& picture) {
    if (!mContext || mViewW <= 0 || mViewH <= 0)
        return false;
    ClearFrameStart(); // A frame that drew nothing reads back black
    // Reads only the picture, without the bars, from the back buffer, which holds this frame only
    // until EndFrame swaps.
    std::vector<uint8_t> rgba(static_cast<size_t>(mViewW) * mViewH * 4);
    // Alignment 1 makes each row exactly mViewW * 4 bytes with no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(mViewX, mViewY, mViewW, mViewH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR)
        return false;
    picture.width = mViewW;
    picture.height = mViewH;
    picture.pixels.resize(static_cast<size_t>(mViewW) * mViewH);
    for (int y = 0; y < mViewH; ++y) {
        // GL rows start at the bottom, so picture row y is GL row mViewH - 1 - y; the bytes R, G,
        // B become 0xffRRGGBB, dropping the alpha that was read.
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
