// Small value types shared by window, drawing and game code: points, rectangles, vectors.
#pragma once

#include <cstdint>

struct TPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Integer rectangle; right and bottom are exclusive.
struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(TPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TVec2 {
    float x = 0, y = 0;
};
struct TVec3 {
    float x = 0, y = 0, z = 0;
};
struct TVec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// Packs a four-float colour (r, g, b, a in 0..1) into an ARGB word, truncating each component times 255.
inline uint32_t PackColor(const TVec4& c) {
    auto part = [](float v) -> uint32_t {
        float s = v * 255.0f;
        if (s < 0)
            s = 0;
        if (s > 255)
            s = 255;
        return static_cast<uint32_t>(s);
    };
    return (part(c.w) << 24) | (part(c.x) << 16) | (part(c.y) << 8) | part(c.z);
}
