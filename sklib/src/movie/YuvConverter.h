// Conversion of decoded movie pictures (BT.601 studio-range YCbCr) to the ARGB words textures take.
#pragma once

#include <cstdint>

struct TYuvFrame;

// Writes the frame's visible picture, opaque, rows `pitch` words apart.
void ConvertYuvToArgb(const TYuvFrame& frame, uint32_t* pixels, int pitch);
