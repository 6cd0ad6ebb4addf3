// One laid-out line of a text: its glyphs with their pen positions and drawing style, its size and place.
// Positions inside a line are in quarter pixels from the line's start; the line's own place is in pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TVectorFont;

// How one glyph is drawn.
struct TPlacedGlyph {
    enum : uint8_t { kBold = 1, kItalic = 2, kUnderline = 4 };

    std::shared_ptr<const TVectorFont> font;
    int glyph = 0;       // Index in the font
    uint32_t code = 0;   // The character
    int x = 0;           // Pen position, quarter pixels from the line's start
    int advance = 0;     // Quarter pixels the pen moved for it
    float size = 0;      // Font size in pixels
    uint32_t colour = 0; // ARGB fill colour
    uint32_t outlineColour = 0;
    float outlineWidth = 0; // Pixels; 0 = no outline
    uint8_t flags = 0;
    int link = -1;      // Index in the text's link ids, -1 outside links
    int textOffset = 0; // Byte offset of the character in the source text
};

class TTextLine {
public:
    std::vector<TPlacedGlyph> glyphs;
    int width = 0;     // Quarter pixels, trailing spaces left out
    int left = 0;      // Pixels from the block's left edge (alignment)
    int top = 0;       // Pixels from the block's top
    int height = 0;    // Pixels: ascent + descent + extra spacing
    int ascent = 0;    // Pixels from the line's top to its baseline
    int alignment = 0; // 0 left, 1 centre, 2 right

    // Width in whole pixels.
    int GetPixelWidth() const { return (width + 3) / 4; }
    int GetBaseline() const { return top + ascent; }
};

using TTextLinePtr = std::shared_ptr<TTextLine>;
