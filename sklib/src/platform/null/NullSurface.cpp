// Memory surfaces: uploads are clipped to the surface.
#include "platform/null/NullSurface.h"

#include <algorithm>

namespace platform::null {

// Pixels start as zero.
TNullSurface::TNullSurface(int width, int height, unsigned flags)
    : TDisplaySurface(width, height, flags), mPixels(static_cast<size_t>(width) * height, 0u) {}

// Rejects, rather than clips, any rectangle that reaches outside the surface. The pitch counts
// pixels, not bytes: with pitch 16, row 2 is read from pixels + 32. A zero width or height
// succeeds and copies nothing.
bool TNullSurface::Upload(int x, int y, int width, int height, const uint32_t* pixels, int pitch) {
    if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > Width() || y + height > Height())
        return false;
    for (int row = 0; row < height; ++row)
        std::copy_n(pixels + static_cast<size_t>(row) * pitch, width,
                    &mPixels[static_cast<size_t>(y + row) * Width() + x]);
    return true;
}

// Always succeeds and copies the whole surface, row by row at its own width.
bool TNullSurface::Download(std::vector<uint32_t>& pixels) {
    pixels = mPixels;
    return true;
}

// Resets every pixel to zero.
bool TNullSurface::Clear() {
    std::fill(mPixels.begin(), mPixels.end(), 0u);
    return true;
}

} // namespace platform::null
