// A picture held by the display device: a texture, a drawing target or a plain surface.
// Pixels cross this interface as 32-bit ARGB words (blue, green, red, alpha bytes in memory).
#pragma once

#include <cstdint>
#include <vector>

class TDisplaySurface {
public:
    TDisplaySurface(int width, int height, unsigned flags) : mWidth(width), mHeight(height), mFlags(flags) {}
    virtual ~TDisplaySurface() = default;
    TDisplaySurface(const TDisplaySurface&) = delete;
    TDisplaySurface& operator=(const TDisplaySurface&) = delete;

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    unsigned Flags() const { return mFlags; }

    // Writes width × height pixels (rows `pitch` words apart) with their top-left corner at (x, y).
    virtual bool Upload(int x, int y, int width, int height, const uint32_t* pixels, int pitch) = 0;
    // Reads the whole surface, top row first, Width() words per row.
    virtual bool Download(std::vector<uint32_t>& pixels) = 0;
    // Fills the surface with transparent black.
    virtual bool Clear() = 0;

private:
    int mWidth;
    int mHeight;
    unsigned mFlags;
};
