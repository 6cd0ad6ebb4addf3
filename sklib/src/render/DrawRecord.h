// The draw record a texture draws from: where (a transform or a matrix), which part, which way round,
// in what colour and blend mode.
#pragma once

#include "base/Types.h"

#include <cstdint>

struct TDrawRecord {
    enum : int {
        kFlipHorizontal = 1,
        kFlipVertical = 2,
        kSourceRect = 4, // Draw `source` (picture pixels) instead of the whole picture
        kMatrix = 8,     // Use `matrix` instead of position, scale and rotation
    };

    TVec2 position;
    TVec2 scale{1.0f, 1.0f};
    float rotation = 0.0f; // Radians, clockwise on the screen
    // x' = a·x + c·y + tx, y' = b·x + d·y + ty, stored as {a, b, c, d, tx, ty}.
    float matrix[6] = {1, 0, 0, 1, 0, 0};
    uint32_t color = 0xffffffffu; // ARGB
    float depth = 0.0f;
    TRect source;
    int flags = 0;
    int blendMode = -1; // -1 leaves the renderer's blend mode as it is
};
