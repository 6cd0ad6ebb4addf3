// The drawing surface below the renderer: creates the display, clears, presents and reads back frames.
#pragma once

#include "core/Types.h"

#include <cstdint>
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
    virtual bool IsFullScreen() const = 0;
    virtual TPoint GetSize() const = 0;
    // Maps a client-area position of the window to a position on the virtual display.
    virtual TPoint MapPointer(TPoint client) const = 0;

    virtual bool BeginFrame() = 0;
    virtual void Clear(uint32_t argb) = 0;
    virtual void FillRect(const TRect& rect, uint32_t argb) = 0;
    virtual void EndFrame() = 0;

    // The picture of the last finished frame.
    virtual bool ReadFrame(TPicture& picture) = 0;
};
