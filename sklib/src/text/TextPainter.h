// The text painter: draws a laid-out text into a picture of ARGB pixels — outlines first, then the glyphs in
// their colours, underlines and the cursor — blending each over what is already there.
#pragma once

#include <cstdint>

struct TPicture;
struct TGlyphMask;
class TTextLayout;

class TTextPainter {
public:
    // Draws the layout with its top-left corner at (x, y) of the picture; whatever falls outside is clipped.
    static void Paint(const TTextLayout& layout, TPicture& picture, int x = 0, int y = 0);
    // Blends the mask in the colour with its top-left pixel at (x, y).
    static void BlendMask(TPicture& picture, const TGlyphMask& mask, int x, int y, uint32_t argb);
    // Blends a solid rectangle (right and bottom exclusive).
    static void BlendRect(TPicture& picture, int left, int top, int right, int bottom, uint32_t argb);
};
