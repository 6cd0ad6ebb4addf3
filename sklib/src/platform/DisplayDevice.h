// The drawing surface below the renderer: creates the display, keeps render states, draws vertex lists,
// makes texture surfaces, presents and reads back frames. Implemented by sdl/ (OpenGL) and null/ (memory).
#pragma once

#include "base/Types.h"
#include "platform/DisplaySurface.h"
#include "platform/DrawTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A picture read back from the display: width × height ARGB words, top row first.
struct TPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

class TDisplayDevice {
public:
    virtual ~TDisplayDevice() = default;

    // Creates or re-creates the display of this virtual size, windowed or full screen.
    virtual bool SetMode(int width, int height, bool fullScreen) = 0;
    // Throws the device away and makes a new one of the same mode; every surface must be released first.
    virtual bool Recreate() = 0;
    virtual bool IsFullScreen() const = 0;
    virtual TPoint GetSize() const = 0;
    // Maps a client-area position of the window to a position on the virtual display.
    virtual TPoint MapPointer(TPoint client) const = 0;
    virtual TPoint GetDesktopSize() const = 0;
    virtual int GetDesktopBitsPerPixel() const = 0;
    virtual bool IsMinimised() const = 0;
    // Largest texture side the device accepts.
    virtual int GetMaxTextureSize() const = 0;
    // Sixteen-bit texture formats for cards short of memory.
    virtual void SetLowMemory(bool lowMemory) = 0;
    // One line naming the device, for the log.
    virtual std::string Describe() const = 0;

    virtual bool BeginFrame() = 0;
    virtual void Clear(uint32_t argb) = 0;
    // Fills a rectangle of the display (virtual pixels), ignoring the render states.
    virtual void FillRect(const TRect& rect, uint32_t argb) = 0;
    virtual void EndFrame() = 0;

    // The picture of the last finished frame.
    virtual bool ReadFrame(TPicture& picture) = 0;

    // Render states.
    virtual void SetDefaultState() = 0;
    virtual void Set2dState() = 0;
    virtual void Set3dState() = 0;
    // The drawing area in pixels of the current target (top-left origin).
    virtual void SetViewport(const TRect& rect) = 0;
    // Scissor rectangle in pixels of the current target; null switches clipping off.
    virtual void SetScissor(const TRect* rect) = 0;
    // Orthographic projection of the visible rectangle: integer coordinates land on pixel boundaries so a
    // quad from 10 to 20 covers pixels 10..19, and points and lines land on pixel centres.
    virtual void SetProjection2d(const TRect& visible) = 0;
    virtual void SetTransform(ETransform which, const float matrix[16]) = 0;
    // Blend functions and texture stage of a blend mode; alphaTarget for drawing into a texture with alpha.
    virtual void SetBlendMode(int mode, bool alphaTarget) = 0;
    virtual void SetCullMode(int mode) = 0;
    virtual void SetTextureFilter(int mode) = 0;
    virtual void BindTexture(TDisplaySurface* surface) = 0;
    virtual EDrawResult Draw(int primitive, const TVertexList& list, const uint16_t* indices, int indexCount) = 0;

    // Surfaces: empty on failure; outOfMemory tells a memory shortage from other failures. A new surface
    // holds transparent black.
    virtual std::unique_ptr<TDisplaySurface> CreateSurface(int width, int height, unsigned flags,
                                                           bool& outOfMemory) = 0;
    // Makes the surface the drawing target until EndRenderTarget.
    virtual bool BeginRenderTarget(TDisplaySurface& surface) = 0;
    virtual void EndRenderTarget() = 0;
};
