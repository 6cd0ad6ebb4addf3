// TTextStyle: the font, size, colour and alignment a text starts with.
#pragma once

#include <cstdint>
#include <string>

struct TTextStyle {
    enum : int { kHAlignCenter = 1, kHAlignRight = 2, kVAlignCenter = 4, kVAlignBottom = 8 };
