// Text benchmarks: laying out and painting a 500-character paragraph wrapped at 400 px in a 20 px font, and
// filling glyphs at 16, 32 and 64 px; FreeType's rasteriser does the same work on the same glyphs.
#include "platform/DisplayDevice.h"
#include "text/FontCache.h"
#include "text/FontFile.h"
#include "text/GlyphCache.h"
#include "text/TextBlock.h"
#include "text/TextPainter.h"
#include "text/VectorFont.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string>

namespace {

const char* const kTtf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kGlyphs = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// 500 characters of plain prose.
std::string Paragraph() {
    std::string text;
    const char* words[] = {"balls", "slide", "toward", "the", "lowest", "slot", "of",     "each",  "ring",  "and",
                           "three", "in",    "a",      "row", "pop",    "for",  "points", "while", "clock", "runs"};
    for (size_t i = 0; text.size() < 500; ++i) {
        text += words[(i * 7) % 20];
        text += ' ';
    }
    text.resize(500);
    return text;
}

std::shared_ptr<TVectorFont> Font() {
    SetFontFolder(std::string(SKERRY_SOURCE_DIR) + "/assets");
    return GetFont("fonts/default.mvec");
}

TTextStyle Style() {
    TTextStyle style;
    style.font = "fonts/default.mvec";
    style.size = 20;
    style.colour = 0xff000000;
    return style;
}

// Layout and painting of the paragraph, glyph masks reused from the cache (the steady state of a game).
void BM_ParagraphLayoutAndPaint(benchmark::State& state) {
    Font();
    std::string text = Paragraph();
    TTextBlock block(text, 400, {512, 256}, Style());
    int flip = 0;
    for (auto _ : state) {
        block.SetText((flip ^= 1) ? text : text + " ");
        benchmark::DoNotOptimize(block.GetPicture().pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_ParagraphLayoutAndPaint)->Unit(benchmark::kMicrosecond);

// The same with every glyph rasterised afresh (no glyph cache).
void BM_ParagraphLayoutAndPaintCold(benchmark::State& state) {
    Font();
    std::string text = Paragraph();
    TTextBlock block(text, 400, {512, 256}, Style());
    int flip = 0;
    for (auto _ : state) {
        GetGlyphCache().Clear();
        block.SetText((flip ^= 1) ? text : text + " ");
        benchmark::DoNotOptimize(block.GetPicture().pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_ParagraphLayoutAndPaintCold)->Unit(benchmark::kMicrosecond);

// Layout alone.
void BM_ParagraphLayoutOnly(benchmark::State& state) {
    Font();
    std::string text = Paragraph();
    TTextLayout layout;
    for (auto _ : state) {
        layout.Layout(text, 400, Style());
        benchmark::DoNotOptimize(layout.GetLines().data());
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_ParagraphLayoutOnly)->Unit(benchmark::kMicrosecond);

// FreeType's own path for the paragraph: load and render every glyph (no cache), break lines on advances at
// spaces, and blend the coverage into the same 512 × 256 picture.
void BM_ParagraphFreeType(benchmark::State& state) {
    FT_Library library;
    FT_Face face;
    FT_Init_FreeType(&library);
    FT_New_Face(library, kTtf, 0, &face);
    FT_Set_Pixel_Sizes(face, 0, 20);
    std::string text = Paragraph();
    TPicture picture;
    picture.width = 512;
    picture.height = 256;
    for (auto _ : state) {
        picture.pixels.assign(512 * 256, 0);
        int penX = 0, baseline = 19, lineStart = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            FT_Load_Char(face, static_cast<unsigned char>(text[i]), FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
            FT_GlyphSlot g = face->glyph;
            int advance = static_cast<int>(g->advance.x >> 6);
            if (penX + advance > 400 && text[i] != ' ') {
                baseline += 23;
                penX = 0;
                lineStart = static_cast<int>(i);
            }
            TGlyphMask mask;
            mask.left = g->bitmap_left;
            mask.top = -g->bitmap_top;
            mask.width = static_cast<int>(g->bitmap.width);
            mask.height = static_cast<int>(g->bitmap.rows);
            mask.alpha.assign(g->bitmap.buffer, g->bitmap.buffer + mask.width * mask.height);
            TTextPainter::BlendMask(picture, mask, penX + mask.left, baseline + mask.top, 0xff000000);
            penX += advance;
        }
        benchmark::DoNotOptimize(picture.pixels.data());
        benchmark::DoNotOptimize(lineStart);
    }
    state.SetItemsProcessed(state.iterations() * 500);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_ParagraphFreeType)->Unit(benchmark::kMicrosecond);

// Glyph filling: outline program → polygons → coverage mask, uncached.
void BM_GlyphFill(benchmark::State& state) {
    std::shared_ptr<TVectorFont> font = Font();
    std::vector<int> glyphs;
    for (const char* c = kGlyphs; *c; ++c)
        glyphs.push_back(font->FindGlyph(static_cast<unsigned char>(*c)));
    TGlyphCache cache;
    TGlyphMask mask;
    float size = static_cast<float>(state.range(0));
    for (auto _ : state) {
        for (int glyph : glyphs) {
            cache.Render(*font, glyph, size, 0, 0, 0, mask);
            benchmark::DoNotOptimize(mask.alpha.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * glyphs.size());
}
BENCHMARK(BM_GlyphFill)->Arg(16)->Arg(32)->Arg(64);

// FreeType filling the same glyphs from DejaVu Sans (outline load, scale, anti-aliased render, no hinting).
void BM_GlyphFillFreeType(benchmark::State& state) {
    FT_Library library;
    FT_Face face;
    FT_Init_FreeType(&library);
    FT_New_Face(library, kTtf, 0, &face);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(state.range(0)));
    std::vector<FT_UInt> glyphs;
    for (const char* c = kGlyphs; *c; ++c)
        glyphs.push_back(FT_Get_Char_Index(face, static_cast<unsigned char>(*c)));
    for (auto _ : state) {
        for (FT_UInt glyph : glyphs) {
            FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * glyphs.size());
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_GlyphFillFreeType)->Arg(16)->Arg(32)->Arg(64);

} // namespace
