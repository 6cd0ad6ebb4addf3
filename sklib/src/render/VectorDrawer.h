// The vector drawer: turns an outline program into closed polygons in pixel space. Quadratic curves become
// the three straight segments ending at t = 1/3, 2/3 and 1. Layers and colours are tracked so that general
// vector pictures resolve their fill colours; glyphs fill with colour 1.
#pragma once

#include "base/Types.h"

#include <cstdint>
#include <span>
#include <vector>

// Closed polygons: each contour is a run of points with the colour number it is filled with (0 = none).
struct TOutlinePaths {
    struct TContour {
        uint32_t start = 0;
        uint32_t count = 0;
        int fill = 0;
    };
    std::vector<TVec2> points;
    std::vector<TContour> contours;
    // Colours defined by the program (ARGB, alpha 255), numbered from 1.
    std::vector<uint32_t> colours;

    void Clear() {
        points.clear();
        contours.clear();
        colours.clear();
    }
};

class TVectorDrawer {
public:
    // Font units (1/128 px at size 1) to pixels: x' = originX + scale × (x − slant × y), y' = originY + scale × y.
    void SetTransform(float scale, float slant, float originX, float originY);
    // Appends the program's contours; stops at its end command or at the end of the bytes.
    void Convert(std::span<const uint8_t> program, TOutlinePaths& paths) const;

private:
    TVec2 Map(int16_t x, int16_t y) const;

    float mScale = 1.0f / 128.0f;
    float mSlant = 0.0f;
    float mOriginX = 0.0f;
    float mOriginY = 0.0f;
};
