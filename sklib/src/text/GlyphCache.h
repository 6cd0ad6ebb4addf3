// The glyph cache: anti-aliased coverage masks of glyphs by font, size, style and quarter-pixel phase, so that
// a glyph drawn many times is rasterised once. Outline masks (the glyph widened by the outline width) too.
#pragma once

#include "render/CoverageRasterizer.h"
#include "render/VectorDrawer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class TVectorFont;

// Coverage 0..255 of width × height pixels whose top-left pixel is (left, top) from the pen on the baseline.
struct TGlyphMask {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
};

class TGlyphCache {
public:
    static constexpr size_t kMaxEntries = 4096;
    static constexpr float kItalicSlant = 0.2f;
    // Pixels a glyph's mask may reach from its pen in any direction.
    static constexpr float kMaxMaskReach = 2048.0f;

    // The mask of the glyph at this size and style (TPlacedGlyph flags), the pen phase quarter pixels right of
    // a whole pixel, widened by outlineWidth pixels when that is above 0.
    const TGlyphMask& Get(const std::shared_ptr<const TVectorFont>& font, int glyph, float size, uint8_t flags,
                          int phase, float outlineWidth = 0);
    // Rasterises without caching (benchmarks and tests compare against it).
    void Render(const TVectorFont& font, int glyph, float size, uint8_t flags, int phase, float outlineWidth,
                TGlyphMask& mask);
    void Clear() { mMasks.clear(); }
    size_t GetSize() const { return mMasks.size(); }

private:
    using TKey = std::tuple<std::shared_ptr<const TVectorFont>, int, int, uint8_t, int, int>;

    std::map<TKey, TGlyphMask> mMasks;
    TVectorDrawer mDrawer;
    TOutlinePaths mPaths;
    TCoverageRasterizer mRasterizer;
};

// The process-wide glyph cache.
TGlyphCache& GetGlyphCache();
