// TTextStyle: the font, size, colour and alignment a text starts with.
#pragma once

#include <cstdint>
#include <string>

struct TTextStyle {
    enum : int { kHAlignCenter = 1, kHAlignRight = 2, kVAlignCenter = 4, kVAlignBottom = 8 };
    std::string font = "__DEFAULT";
    float size = 16;
    uint32_t colour = 0xffffffff; // ARGB
    int flags = 0;                // Alignment bits above; the vertical ones are for whoever places the block

    friend bool operator==(const TTextStyle&, const TTextStyle&) = default;
};
