// A display without hardware: a software frame for clears and filled rectangles, memory surfaces for
// textures, and a record of the calls, so logic tests can see what was drawn, in what order.
#pragma once

#include "platform/DisplayDevice.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform::null {

class TNullDisplay : public TDisplayDevice {
public:
    bool SetMode(int width, int height, bool fullScreen) override;
    bool Recreate() override;
    bool IsFullScreen() const override { return mFullScreen; }
    TPoint GetSize() const override { return TPoint{mFrame.width, mFrame.height}; }
    TPoint MapPointer(TPoint client) const override { return client; }
    TPoint GetDesktopSize() const override { return mDesktop; }
    int GetDesktopBitsPerPixel() const override { return mDesktopBits; }
    bool IsMinimised() const override { return false; }
    int GetMaxTextureSize() const override { return 8192; }
    void SetLowMemory(bool lowMemory) override;
    std::string Describe() const override { return "Null display"; }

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

    // The calls since ClearCalls, as text ("SetMode 800 600 0", "Clear ff000000", "FillRect 0 0 10 10 ffffffff",
    // ...), oldest first. Only the latest kKeptCalls to 2 · kKeptCalls are kept, so a long headless run stays flat.
    static constexpr size_t kKeptCalls = 32768;
    const std::vector<std::string>& Calls() const { return mCalls; }
    void ClearCalls() { mCalls.clear(); }
    int FrameCount() const { return mFrames; }
    // The vertices of the last Draw of kinds 1 and 2.
    const std::vector<TColorVertex>& LastVertices() const { return mLastVertices; }

    // Test controls: the desktop the display pretends to sit on, and failures to act out.
    void SetDesktop(TPoint size, int bitsPerPixel) {
        mDesktop = size;
        mDesktopBits = bitsPerPixel;
    }
    void FailSurfaces(bool fail, bool outOfMemory) {
        mFailSurfaces = fail;
        mSurfacesOutOfMemory = outOfMemory;
    }
    void FailModes(bool windowed, bool fullScreen) {
        mFailWindowed = windowed;
        mFailFullScreen = fullScreen;
    }
    void FailDraws(EDrawResult result) { mDrawResult = result; }
    bool IsLowMemory() const { return mLowMemory; }
    int Generation() const { return mGeneration; }

private:
    void Record(std::string call) {
        if (mCalls.size() >= 2 * kKeptCalls)
            mCalls.erase(mCalls.begin(), mCalls.begin() + static_cast<std::ptrdiff_t>(kKeptCalls));
        mCalls.push_back(std::move(call));
    }

    TPicture mFrame;
    bool mFullScreen = false;
    bool mLowMemory = false;
    int mFrames = 0;
    int mGeneration = 0;
    TPoint mDesktop{1920, 1080};
    int mDesktopBits = 32;
    bool mFailSurfaces = false;
    bool mSurfacesOutOfMemory = false;
    bool mFailWindowed = false;
    bool mFailFullScreen = false;
    EDrawResult mDrawResult = EDrawResult::kOk;
    std::vector<std::string> mCalls;
    std::vector<TColorVertex> mLastVertices;
};

} // namespace platform::null
