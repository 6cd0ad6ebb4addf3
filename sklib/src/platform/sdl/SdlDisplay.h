// The display on SDL2 and OpenGL 2.1: one GL context on the application window; full screen shows the same
// picture scaled to fit the desktop and letterboxed. Render states map onto the fixed-function pipeline:
// texture-environment combiners for the texture stage, blend functions, alpha test, framebuffer objects
// for drawing into textures.
#pragma once

#include "platform/DisplayDevice.h"
#include "platform/sdl/GlFunctions.h"
#include "platform/sdl/GlSurface.h"

#include <SDL.h>

#include <memory>
#include <vector>

namespace platform::sdl {

class TSdlDisplay : public TDisplayDevice {
public:
    ~TSdlDisplay() override;

    void SetWindow(SDL_Window* window) { mWindow = window; }
    void Shutdown();

    bool SetMode(int width, int height, bool fullScreen) override;
    bool Recreate() override;
    bool IsFullScreen() const override { return mFullScreen; }
    TPoint GetSize() const override { return TPoint{mWidth, mHeight}; }
    TPoint MapPointer(TPoint client) const override;
    TPoint GetDesktopSize() const override;
    int GetDesktopBitsPerPixel() const override;
    bool IsMinimised() const override;
    int GetMaxTextureSize() const override { return mMaxTextureSize; }
    void SetLowMemory(bool lowMemory) override { mLowMemory = lowMemory; }
    std::string Describe() const override;

    bool BeginFrame() override;
    void Clear(uint32_t argb) override;
    void FillRect(const TRect& rect, uint32_t argb) override;
    void EndFrame() override;
    bool ReadFrame(TPicture& picture) override;

    void SetDefaultState() override;
    void Set2dState() override;
    void Set3dState() override;
    void SetViewport(const TRect& rect) override;
    void SetScissor(const TRect* rect) override;
    void SetProjection2d(const TRect& visible) override;
    void SetTransform(ETransform which, const float matrix[16]) override;
    void SetBlendMode(int mode, bool alphaTarget) override;
    void SetCullMode(int mode) override;
    void SetTextureFilter(int mode) override;
    void BindTexture(TDisplaySurface* surface) override;
    EDrawResult Draw(int primitive, const TVertexList& list, const uint16_t* indices, int indexCount) override;

    std::unique_ptr<TDisplaySurface> CreateSurface(int width, int height, unsigned flags, bool& outOfMemory) override;
    bool BeginRenderTarget(TDisplaySurface& surface) override;
    void EndRenderTarget() override;

private:
    bool CreateContext();
    void DestroyContext();
    // The area of the drawable that shows the picture, in drawable pixels (origin bottom left, as GL counts).
    void UpdateViewport();
    // A rectangle of the current target (top-left origin) in GL window pixels: x, y, width, height.
    void ToGl(const TRect& rect, int out[4]) const;
    void ApplyTextureParameters();
    void ApplyTextureStage();
    void ApplyScissor();
    // Clears the whole drawable to black when the frame has not been cleared yet.
    void ClearFrameStart();
    // Clears the letterbox bars around the picture to black.
    void ClearBars();
    void LoadMatrices();

    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    TGlFunctions mGl;
    std::shared_ptr<TGlContextToken> mToken;
    int mWidth = 0;
    int mHeight = 0;
    bool mFullScreen = false;
    bool mLowMemory = false;
    bool mBgraColors = false;
    int mMaxTextureSize = 0;
    int mViewX = 0, mViewY = 0, mViewW = 0, mViewH = 0;
    int mDrawableW = 0, mDrawableH = 0;
    int mWindowW = 0, mWindowH = 0;
    int mLoggedDrawableW = 0, mLoggedDrawableH = 0;

    // State the device keeps to re-apply.
    TGlSurface* mTarget = nullptr;
    GLuint mBoundTexture = 0;
    GLuint mWhiteTexture = 0;
    unsigned mBoundFlags = 0;
    int mBlendMode = 0;
    bool mAlphaTarget = false;
    int mFilter = 1;
    bool mWrap = false;
    bool mIn2d = false;
    bool mScissorOn = false;
    bool mFrameClearPending = false;
    TRect mScissor;
    float mMatrices[3][16];
    std::vector<TColorVertex> mScratch;
};

} // namespace platform::sdl
