// Glyph masks: outline program → polygons → coverage, then emboldening and outline widening on the mask.
#include "text/GlyphCache.h"

#include "text/TextLine.h"
#include "text/VectorFont.h"

#include <algorithm>
#include <cmath>

namespace {

// Widens a mask to the right by strength pixels (emboldening); the mask grows by the whole pixels it needs.
void Embolden(TGlyphMask& mask, float strength) {
    // Each output pixel takes the maximum of the source pixels 0 to whole columns to its left,
    // plus the next column scaled by the fraction: strength 1.75 gives whole 1, part 0.75 and a
    // mask 2 pixels wider.
    int whole = static_cast<int>(strength);
    float part = strength - whole;
    int grow = whole + 1;
    int width = mask.width + grow;
    std::vector<uint8_t> out(static_cast<size_t>(width) * mask.height, 0);
    for (int y = 0; y < mask.height; ++y) {
        const uint8_t* src = mask.alpha.data() + static_cast<size_t>(y) * mask.width;
        uint8_t* dst = out.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            int best = 0;
            for (int j = 0; j <= whole; ++j) {
                int sx = x - j;
                if (sx >= 0 && sx < mask.width)
                    best = std::max(best, static_cast<int>(src[sx]));
            }
            // The column just past the whole reach adds only the fractional part of its coverage,
            // giving a soft sub-pixel edge.
            int sx = x - whole - 1;
            if (sx >= 0 && sx < mask.width)
                best = std::max(best, static_cast<int>(src[sx] * part));
            dst[x] = static_cast<uint8_t>(best);
        }
    }
    mask.width = width;
    mask.alpha.swap(out);
}

// Spreads the mask by radius pixels in every direction (a soft-edged disc), for outlines.
void Dilate(TGlyphMask& mask, float radius) {
    // Radius 1.5 gives r 2, so the mask grows by 4 pixels in each direction; a disc weight is
    // clamp(radius + 0.5 − distance): distance 1 gives 1, √2 about 0.59, and 2 gives 0, which is
    // dropped.
    int r = static_cast<int>(std::ceil(radius));
    int width = mask.width + 2 * r, height = mask.height + 2 * r;
    std::vector<uint8_t> out(static_cast<size_t>(width) * height, 0);
    struct TOffset {
        int dx, dy;
        float weight;
    };
    std::vector<TOffset> disc;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            float weight = std::clamp(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
            if (weight > 0)
                disc.push_back({dx, dy, weight});
        }
    }
    // Each covered pixel stamps the disc scaled by its own coverage, keeping the maximum per
    // pixel; the border of r pixels keeps every stamp inside out.
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            uint8_t a = mask.alpha[static_cast<size_t>(y) * mask.width + x];
            if (a == 0)
                continue;
            for (const TOffset& o : disc) {
                uint8_t& d = out[static_cast<size_t>(y + r + o.dy) * width + (x + r + o.dx)];
                d = std::max(d, static_cast<uint8_t>(a * o.weight));
            }
        }
    }
    // The origin moves up and left by r, so the glyph keeps its place relative to the pen.
    mask.left -= r;
    mask.top -= r;
    mask.width = width;
    mask.height = height;
    mask.alpha.swap(out);
}

} // namespace

void TGlyphCache::Render(const TVectorFont& font, int glyph, float size, uint8_t flags, int phase, float outlineWidth,
                         TGlyphMask& mask) {
    float scale = size * font.GetSizeFactor() / TVectorFont::kUnitsPerPixel;
    float slant = (flags & TPlacedGlyph::kItalic) ? kItalicSlant : 0.0f;
    // mPaths is reused from call to call, so it is emptied before the outline program fills it
    // again.
    mPaths.Clear();
    mDrawer.SetTransform(scale, slant, phase * 0.25f, 0.0f);
    mDrawer.Convert(font.GetProgram(glyph), mPaths);
    // The mask's pixel buffer is reused from call to call.
    mask.left = mask.top = mask.width = mask.height = 0;
    mask.alpha.clear();
    // A glyph without points gives a 0×0 mask at the origin.
    if (mPaths.points.empty())
        return;
    float minX = mPaths.points[0].x, maxX = minX, minY = mPaths.points[0].y, maxY = minY;
    for (const TVec2& p : mPaths.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // A damaged font may place points far away: the mask keeps to a box around the pen that its size allows.
    float limit = std::min(size * 4.0f + 64.0f, kMaxMaskReach);
    // A box from minX 0.3 to maxX 7.6 gives left 0 and width 8 − 0 + 1 = 9; at size 10 the limit
    // is 104 pixels, unless kMaxMaskReach is smaller.
    mask.left = static_cast<int>(std::floor(std::clamp(minX, -limit, limit)));
    mask.top = static_cast<int>(std::floor(std::clamp(minY, -limit, limit)));
    mask.width = static_cast<int>(std::ceil(std::clamp(maxX, -limit, limit))) - mask.left + 1;
    mask.height = static_cast<int>(std::ceil(std::clamp(maxY, -limit, limit))) - mask.top + 1;
    // Points shift so that the box's top-left corner becomes 0,0 on the rasterizer's grid.
    for (TVec2& p : mPaths.points) {
        p.x -= mask.left;
        p.y -= mask.top;
    }
    mRasterizer.Reset(mask.width, mask.height);
    mRasterizer.AddPaths(mPaths);
    mask.alpha.resize(static_cast<size_t>(mask.width) * mask.height);
    mRasterizer.Resolve(mask.alpha.data(), mask.width);
    // Emboldening comes before dilation, so the outline surrounds the widened shape; the strength
    // grows with size, e.g. 36 gives 1.5, and never drops below 0.75.
    if (flags & TPlacedGlyph::kBold)
        Embolden(mask, std::max(0.75f, size / 24.0f));
    if (outlineWidth > 0)
        Dilate(mask, outlineWidth);
}

const TGlyphMask& TGlyphCache::Get(const std::shared_ptr<const TVectorFont>& font, int glyph, float size, uint8_t flags,
                                   int phase, float outlineWidth) {
    // Only the bold and italic bits go into the key and into Render, so the other flag bits share
    // one entry.
    uint8_t style = flags & (TPlacedGlyph::kBold | TPlacedGlyph::kItalic);
    // Size and outline width are rounded to 1/64 pixel: 12.5 and 12.505 both become 800 and share
    // an entry, while 12.51 becomes 801; phase keeps only its low two bits.
    TKey key{font,  glyph,     static_cast<int>(std::lround(size * 64)),
             style, phase & 3, static_cast<int>(std::lround(outlineWidth * 64))};
    auto found = mMasks.find(key);
    if (found != mMasks.end())
        return found->second;
    // When the cache is full, the whole map is dropped; a reference returned by Get stays valid
    // only until a later Get clears it.
    if (mMasks.size() >= kMaxEntries)
        mMasks.clear();
    // operator[] makes the empty entry that Render fills in place.
    TGlyphMask& mask = mMasks[key];
    Render(*font, glyph, size, style, phase & 3, outlineWidth, mask);
    return mask;
}

TGlyphCache& GetGlyphCache() {
    static TGlyphCache cache;
    return cache;
}
