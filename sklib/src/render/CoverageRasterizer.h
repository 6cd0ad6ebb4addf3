// The anti-aliasing rasteriser: polygon edges add their exact signed area to an accumulation buffer, and a
// running sum along each row gives every pixel's coverage (non-zero winding, clamped to full).
#pragma once

#include "base/Types.h"

#include <cstdint>
#include <vector>

struct TOutlinePaths;

class TCoverageRasterizer {
public:
    // Starts a fresh width × height area.
    void Reset(int width, int height);
    // One polygon edge, in pixels of the area (y downwards).
    void AddLine(TVec2 from, TVec2 to);
    // Every filled contour of the paths, closed back to its first point.
    void AddPaths(const TOutlinePaths& paths);
    // Writes the coverage (0..255) of each pixel; rows are pitch bytes apart.
    void Resolve(uint8_t* out, int pitch) const;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

private:
    int mWidth = 0;
    int mHeight = 0;
    int mStride = 0;
    std::vector<float> mArea;
};
