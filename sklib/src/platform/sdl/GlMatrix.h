// Column-major 4×4 matrices for the fixed-function pipeline, and the depth range two-dimensional drawing keeps.
#pragma once

#include <cstring>

namespace platform::sdl {

// Two-dimensional drawing keeps depth values in this range visible.
constexpr float kDepthRange2d = 1000.0f;

inline void Identity(float m[16]) {
    std::memset(m, 0, sizeof(float) * 16);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

inline void Ortho(float m[16], float l, float r, float b, float t, float n, float f) {
    Identity(m);
    m[0] = 2.0f / (r - l);
    m[5] = 2.0f / (t - b);
    m[10] = -2.0f / (f - n);
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(f + n) / (f - n);
}

} // namespace platform::sdl
