// Painting laid-out text: glyph masks from the glyph cache placed at quarter-pixel pen positions on whole-pixel
// baselines, blended over the picture ("over" on straight, not premultiplied, alpha).
#include "text/TextPainter.h"

#include "platform/DisplayDevice.h"
#include "text/GlyphCache.h"
#include "text/TextLayout.h"
#include "text/VectorFont.h"

#include <algorithm>
#include <cmath>

namespace {

// Blends colour rgb with alpha a (0..255) over the pixel.
inline void BlendPixel(uint32_t& pixel, uint32_t rgb, uint32_t a) {
    // A fully transparent source leaves the pixel unchanged, so zero-coverage mask pixels cost
    // nothing.
    if (a == 0)
        return;
    uint32_t da = pixel >> 24;
    // An opaque source, or a destination with no alpha of its own, simply replaces the pixel; this
    // also skips the division below.
    if (a == 255 || da == 0) {
        pixel = (a << 24) | rgb;
        return;
    }
    // Example: da 255, a 128 gives keep 255 * 127 / 255 = 127 and outA 255, so the result stays
    // opaque.
    uint32_t keep = da * (255 - a) / 255; // What the old pixel still adds
    uint32_t outA = a + keep;
    auto channel = [&](int shift) {
        uint32_t s = (rgb >> shift) & 0xff, d = (pixel >> shift) & 0xff;
        // Each channel is the average of source and destination weighted by their alpha shares;
        // adding outA / 2 rounds to nearest. Dividing by outA keeps the colour straight rather
        // than premultiplied.
        return ((s * a + d * keep + outA / 2) / outA) << shift;
    };
    pixel = (outA << 24) | channel(16) | channel(8) | channel(0);
}

} // namespace

void TTextPainter::BlendMask(TPicture& picture, const TGlyphMask& mask, int x, int y, uint32_t argb) {
    uint32_t alpha = argb >> 24, rgb = argb & 0xffffff;
    // The loops cover only the overlap of the mask and the picture, so a mask that lies wholly
    // outside draws nothing.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(picture.width, x + mask.width), y1 = std::min(picture.height, y + mask.height);
    for (int py = y0; py < y1; ++py) {
        // Offset by -x so that src[px] reads mask column px - x, letting one index serve both
        // source and destination.
        const uint8_t* src = mask.alpha.data() + static_cast<size_t>(py - y) * mask.width - x;
        uint32_t* dst = picture.pixels.data() + static_cast<size_t>(py) * picture.width;
        for (int px = x0; px < x1; ++px) {
            uint32_t c = src[px];
            // Coverage is scaled by the colour's alpha with rounding: c 255 with alpha 128 gives
            // (32640 + 127) / 255 = 128.
            if (c)
                BlendPixel(dst[px], rgb, (c * alpha + 127) / 255);
        }
    }
}

// Clamped to the picture; an empty or inverted rectangle draws nothing.
void TTextPainter::BlendRect(TPicture& picture, int left, int top, int right, int bottom, uint32_t argb) {
    left = std::max(0, left);
    top = std::max(0, top);
    right = std::min(picture.width, right);
    bottom = std::min(picture.height, bottom);
    for (int py = top; py < bottom; ++py) {
        uint32_t* dst = picture.pixels.data() + static_cast<size_t>(py) * picture.width;
        for (int px = left; px < right; ++px)
            BlendPixel(dst[px], argb & 0xffffff, argb >> 24);
    }
}

void TTextPainter::Paint(const TTextLayout& layout, TPicture& picture, int x, int y) {
    TGlyphCache& cache = GetGlyphCache();
    for (const TTextLinePtr& line : layout.GetLines()) {
        int baseline = y + line->GetBaseline();
        // Pen positions are in quarter pixels. Example: x + left = 10 gives origin 40; a glyph at
        // g.x 13 has pen 53, so it is drawn at pixel 13 with sub-pixel phase pen & 3 = 1.
        int origin = (x + line->left) * 4;
        // Outlines go under every glyph of the line, so a neighbour's outline never covers a glyph.
        for (const TPlacedGlyph& g : line->glyphs) {
            if (g.outlineWidth <= 0)
                continue;
            int pen = origin + g.x;
            // The outline mask is cached separately by its width; it takes the outline's RGB but
            // the glyph colour's alpha, so it fades with the glyph.
            const TGlyphMask& mask = cache.Get(g.font, g.glyph, g.size, g.flags, pen & 3, g.outlineWidth);
            BlendMask(picture, mask, (pen >> 2) + mask.left, baseline + mask.top,
                      (g.outlineColour & 0xffffff) | (g.colour & 0xff000000));
        }
        for (const TPlacedGlyph& g : line->glyphs) {
            int pen = origin + g.x;
            const TGlyphMask& mask = cache.Get(g.font, g.glyph, g.size, g.flags, pen & 3);
            BlendMask(picture, mask, (pen >> 2) + mask.left, baseline + mask.top, g.colour);
            if (g.flags & TPlacedGlyph::kUnderline) {
                // Underline thickness and depth scale with size: size 32 gives thickness 2 and
                // depth 3. Both are at least 1 for small sizes.
                int thickness = std::max(1, static_cast<int>(std::lround(g.size / 16)));
                int below = std::max(1, static_cast<int>(std::lround(g.size / 10)));
                // The underline spans the glyph's advance, with both ends converted from quarter
                // pixels to whole pixels.
                BlendRect(picture, pen >> 2, baseline + below, (pen + g.advance) >> 2, baseline + below + thickness,
                          g.colour);
            }
        }
    }
    // The cursor is drawn after all lines so it lies on top. Its rectangle is relative to the
    // layout's corner.
    const TTextCursor& cursor = layout.GetCursor();
    if (cursor.present) {
        BlendRect(picture, x + cursor.rect.left, y + cursor.rect.top, x + cursor.rect.right, y + cursor.rect.bottom,
                  cursor.colour);
    }
}
