// THitMask: the pixels of a mask picture, used to test whether a point of a control is on its shape. Dark
// pixels (every colour component at most 19) are outside.
#pragma once

#include "base/Types.h"

#include <cstdint>
#include <string>
#include <vector>

class THitMask {
public:
    static constexpr int kDarkLimit = 19;

    // Reads the picture (".png" or ".jpg", tried in that order without an extension); false with a log line
    // when it cannot be read.
    bool Load(const std::string& name);
    // Takes the pixels as they are (ARGB words, rows of `width`).
    void Set(int width, int height, std::vector<uint32_t> pixels);
    bool IsLoaded() const { return !mPixels.empty(); }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // True when the mask pixel under the point is dark; points beyond the picture are not.
    bool IsDarkAt(TPoint point) const;

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint32_t> mPixels;
};
