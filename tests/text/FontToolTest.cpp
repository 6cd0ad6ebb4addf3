// The font tool against FreeType: converted outlines lie on FreeType's own outlines of the same glyphs within
// 1/128 px at size 1, cubic curves become quadratics within tolerance, the committed fonts are what the tool
// makes, and the engine's filled glyphs match FreeType's anti-aliased rendering.
#include "FontConverter.h"
#include "support/FontFixture.h"
#include "text/GlyphCache.h"
#include "text/VectorFont.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

// The tests need DejaVu Sans installed at this path; SetUp fails the test when the face cannot be
// opened.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using TPolyline = std::vector<mkfont::TPointD>;

// Samples of a quadratic curve from p0 over control c to p1, the start left out.
void SampleQuadratic(mkfont::TPointD p0, mkfont::TPointD c, mkfont::TPointD p1, TPolyline& out, int steps = 32) {
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps, u = 1 - t;
        // The quadratic Bézier u²·p0 + 2ut·c + t²·p1, with t running 1/steps … 1.
        out.push_back({u * u * p0.x + 2 * u * t * c.x + t * t * p1.x, u * u * p0.y + 2 * u * t * c.y + t * t * p1.y});
    }
}

double SegmentDistance(mkfont::TPointD p, mkfont::TPointD a, mkfont::TPointD b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len = dx * dx + dy * dy;
    // The projection of p onto ab is clamped to the segment's ends; a zero-length segment measures
    // the distance to a.
    double t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The largest distance from a point of one set of polylines to the nearest segment of the other, both ways.
double Hausdorff(const std::vector<TPolyline>& a, const std::vector<TPolyline>& b) {
    // Only consecutive point pairs in `to` count as segments, so a one-point polyline adds nothing
    // there; with no segments at all, best stays 1e9.
    auto oneWay = [](const std::vector<TPolyline>& from, const std::vector<TPolyline>& to) {
        double worst = 0;
        for (const TPolyline& line : from) {
            for (const mkfont::TPointD& p : line) {
                double best = 1e9;
                for (const TPolyline& other : to) {
                    for (size_t i = 0; i + 1 < other.size(); ++i)
                        best = std::min(best, SegmentDistance(p, other[i], other[i + 1]));
                }
                worst = std::max(worst, best);
            }
        }
        return worst;
    };
    // Taking both directions makes extra or missing pieces on either side show up.
    return std::max(oneWay(a, b), oneWay(b, a));
}

// The glyph's contours as FreeType gives them at 128 px per em (= ".mvec" units), y flipped downwards.
struct TFreeTypeCollector {
    std::vector<TPolyline> contours;
    mkfont::TPointD last;
    // Converts FreeType's 26.6 fixed-point values to pixels (divide by 64) and flips y so that it
    // grows downwards.
    static mkfont::TPointD Map(const FT_Vector* v) { return {v->x / 64.0, -v->y / 64.0}; }
    // Recovers the collector from FreeType's user pointer passed to FT_Outline_Decompose.
    static TFreeTypeCollector& Of(void* user) { return *static_cast<TFreeTypeCollector*>(user); }
};

std::vector<TPolyline> FreeTypeContours(FT_Face face, uint32_t code) {
    // No hinting and no embedded bitmaps, so the outline is the font's own shape scaled.
    EXPECT_EQ(FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
    TFreeTypeCollector collector;
    FT_Outline_Funcs funcs{};
    // Each move starts a new contour with its first point; line and curve steps append to the last
    // contour.
    funcs.move_to = [](const FT_Vector* to, void* user) {
        auto& c = TFreeTypeCollector::Of(user);
        c.last = TFreeTypeCollector::Map(to);
        c.contours.push_back({c.last});
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* user) {
        auto& c = TFreeTypeCollector::Of(user);
        c.last = TFreeTypeCollector::Map(to);
        c.contours.back().push_back(c.last);
        return 0;
    };
    // A conic is sampled from the last point with SampleQuadratic, the same flattening used on the
    // engine's programs, so both sides are compared alike.
    funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* user) {
        auto& c = TFreeTypeCollector::Of(user);
        mkfont::TPointD end = TFreeTypeCollector::Map(to);
        SampleQuadratic(c.last, TFreeTypeCollector::Map(control), end, c.contours.back());
        c.last = end;
        return 0;
    };
    // Answering nonzero aborts the decomposition, which fails the EXPECT below; a TrueType face
    // has only quadratic curves.
    funcs.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) { return 1; };
    EXPECT_EQ(FT_Outline_Decompose(&face->glyph->outline, &funcs, &collector), 0);
    return collector.contours;
}

// The glyph's contours read back from an outline program, with its curves exact (not flattened).
std::vector<TPolyline> ProgramContours(std::span<const uint8_t> program) {
    std::vector<TPolyline> contours;
    // A signed 16-bit little-endian value at `at`; bytes 0x38 0xFF give 0xFF38, that is -200.
    auto s16 = [&](size_t at) {
        return static_cast<double>(static_cast<int16_t>(program[at] | (program[at + 1] << 8)));
    };
    size_t pos = 0;
    mkfont::TPointD last;
    // The program is read until a 0x08 byte or its end; each line or curve command expects a move
    // to have started a contour.
    while (pos < program.size() && program[pos] != 0x08) {
        uint8_t command = program[pos];
        if (command == 0x04) {
            last = {s16(pos + 1), s16(pos + 3)};
            contours.push_back({last});
            pos += 5;
        } else if (command == 0x05) {
            last = {s16(pos + 1), s16(pos + 3)};
            contours.back().push_back(last);
            pos += 5;
        } else if (command == 0x06) {
            mkfont::TPointD end{s16(pos + 5), s16(pos + 7)};
            SampleQuadratic(last, {s16(pos + 1), s16(pos + 3)}, end, contours.back());
            last = end;
            pos += 9;
        } else if (command == 0x02) {
            // A 0x02 command is skipped together with the one byte after it.
            pos += 2;
        } else {
            // Any other byte is reported as a failure, and reading stops there, since its length
            // is unknown.
            ADD_FAILURE() << "unexpected command " << int(command);
            break;
        }
    }
    return contours;
}

class FontToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(FT_Init_FreeType(&mLibrary), 0);
        ASSERT_EQ(FT_New_Face(mLibrary, kDejaVuSans, 0, &mFace), 0) << kDejaVuSans;
    }
    void TearDown() override {
        // Each handle is released only when it was made, so a SetUp that fails halfway is still
        // torn down.
        if (mFace)
            FT_Done_Face(mFace);
        if (mLibrary)
            FT_Done_FreeType(mLibrary);
    }
    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
};

} // namespace

TEST_F(FontToolTest, OutlinesMatchFreeTypeWithin1Over128Pixel) {
    std::string error;
    // 0x20–0x7E holds 95 codes, plus U+00E9 and U+0416, giving the 97 glyphs checked below.
    std::vector<uint8_t> image = mkfont::ConvertFont(kDejaVuSans, {{0x20, 0x7E}, {0xE9, 0xE9}, {0x416, 0x416}}, error);
    ASSERT_FALSE(image.empty()) << error;
    std::shared_ptr<TVectorFont> font = TVectorFont::FromBytes(image, "converted");
    ASSERT_EQ(font->GetGlyphCount(), 95 + 2);
    // 128 × 64 in 26.6 units at 72 dpi gives 128 px per em, the ".mvec" unit, so both outlines are
    // in the same units.
    ASSERT_EQ(FT_Set_Char_Size(mFace, 128 * 64, 0, 72, 72), 0);
    for (uint32_t code : {0x61u, 0x67u, 0x4Fu, 0x53u, 0x26u, 0x40u, 0xE9u, 0x416u}) {
        SCOPED_TRACE(code);
        int index = font->FindGlyph(code);
        ASSERT_GE(index, 0);
        std::vector<TPolyline> ours = ProgramContours(font->GetProgram(index));
        std::vector<TPolyline> theirs = FreeTypeContours(mFace, code);
        // The contours are compared only when both sides have the same count.
        ASSERT_EQ(ours.size(), theirs.size());
        // A bound of 1.0 in these units is one 128th of an em.
        EXPECT_LE(Hausdorff(ours, theirs), 1.0);
        // Metrics are per em, so times 128 they can be compared with FreeType's advance in pixels
        // at 128 px.
        EXPECT_NEAR(font->GetMetrics(index).advance * 128, mFace->glyph->advance.x / 64.0, 0.5);
        // The top is negated, since y grows downwards here and FreeType's bearing points up.
        EXPECT_NEAR(font->GetMetrics(index).top * 128, -mFace->glyph->metrics.horiBearingY / 64.0, 1.0);
    }
    // A space has no contours, so its program is a single byte.
    EXPECT_EQ(font->GetProgram(font->FindGlyph(' ')).size(), 1u);
}

TEST(FontTool_Cubic, QuadraticsStayWithinTolerance) {
    struct TCase {
        mkfont::TPointD p0, p1, p2, p3;
    };
    const TCase cases[] = {
        {{0, 0}, {0, 100}, {100, 100}, {100, 0}},  // Arch
        {{0, 0}, {300, 50}, {-200, 50}, {100, 0}}, // Loop-like S
        {{0, 0}, {10, 10}, {20, 20}, {30, 30}},    // Straight
        {{-500, 20}, {-480, -900}, {700, 900}, {800, -40}},
    };
    for (const TCase& c : cases) {
        std::vector<mkfont::TPointD> quads;
        // A tolerance of 0.25 is asked for; the check below allows 0.3 for the error of flattening
        // both sides into straight segments.
        mkfont::CubicToQuadratics(c.p0, c.p1, c.p2, c.p3, 0.25, quads);
        // The result is pairs of control point and end point, the last end being p3.
        ASSERT_EQ(quads.size() % 2, 0u);
        EXPECT_NEAR(quads.back().x, c.p3.x, 1e-9);
        TPolyline cubic{c.p0}, approximation{c.p0};
        for (int i = 1; i <= 400; ++i) {
            double t = i / 400.0, u = 1 - t;
            cubic.push_back(
                {u * u * u * c.p0.x + 3 * u * u * t * c.p1.x + 3 * u * t * t * c.p2.x + t * t * t * c.p3.x,
                 u * u * u * c.p0.y + 3 * u * u * t * c.p1.y + 3 * u * t * t * c.p2.y + t * t * t * c.p3.y});
        }
        mkfont::TPointD start = c.p0;
        // Each quadratic starts at the end of the one before, beginning at p0.
        for (size_t i = 0; i < quads.size(); i += 2) {
            SampleQuadratic(start, quads[i], quads[i + 1], approximation, 64);
            start = quads[i + 1];
        }
        EXPECT_LE(Hausdorff({cubic}, {approximation}), 0.3);
    }
}

// Each committed font must be byte for byte the tool's output with DefaultRanges, so any change to
// the converter or the ranges needs these files remade.
TEST(FontTool_Assets, CommittedFontsAreTheToolsOutput) {
    const std::pair<const char*, const char*> fonts[] = {
        {"assets/fonts/default.mvec", "DejaVuSans.ttf"},
        {"assets/fonts/regular.mvec", "DejaVuSansCondensed.ttf"},
        {"assets/fonts/bold.mvec", "DejaVuSansCondensed-Bold.ttf"},
        {"sklib/data/builtin.mvec", "DejaVuSans.ttf"},
    };
    for (const auto& [committed, source] : fonts) {
        SCOPED_TRACE(committed);
        std::ifstream file(std::string(SKERRY_SOURCE_DIR) + "/" + committed, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string error;
        std::vector<uint8_t> made = mkfont::ConvertFont(std::string("/usr/share/fonts/truetype/dejavu/") + source,
                                                        mkfont::DefaultRanges(), error);
        // A missing committed file reads as empty and fails here, just like a differing one.
        EXPECT_TRUE(bytes == made) << error;
    }
}

TEST_F(FontToolTest, FilledGlyphsMatchFreeTypeRendering) {
    fixture::TFontFolder folder;
    folder.CopyAsset("fonts/default.mvec");
    // The font comes through GetFont from the copied asset in the fixture's folder.
    std::shared_ptr<TVectorFont> font = GetFont("fonts/default.mvec");
    TGlyphCache cache;
    for (int size : {16, 32, 64}) {
        ASSERT_EQ(FT_Set_Pixel_Sizes(mFace, 0, size), 0);
        for (uint32_t code : {0x61u, 0x4Fu, 0x67u, 0x57u, 0x416u}) {
            SCOPED_TRACE(testing::Message() << "U+" << std::hex << code << " at " << std::dec << size);
            // FT_LOAD_RENDER leaves an anti-aliased coverage bitmap of one byte per pixel, with
            // rows pitch bytes apart.
            ASSERT_EQ(FT_Load_Char(mFace, code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
            const FT_Bitmap& bitmap = mFace->glyph->bitmap;
            TGlyphMask mask;
            // The engine's mask is rendered at the same pixel size with the pen at 0,0.
            cache.Render(*font, font->FindGlyph(code), static_cast<float>(size), 0, 0, 0, mask);
            // Compare pixel by pixel in pen coordinates over the union of both pictures.
            int left = std::min(mask.left, mFace->glyph->bitmap_left);
            // FreeType's bitmap_top counts upwards from the baseline, so it is negated to match
            // the mask's downward top.
            int top = std::min(mask.top, -mFace->glyph->bitmap_top);
            int right = std::max(mask.left + mask.width, mFace->glyph->bitmap_left + static_cast<int>(bitmap.width));
            int bottom = std::max(mask.top + mask.height, -mFace->glyph->bitmap_top + static_cast<int>(bitmap.rows));
            double difference = 0, ink = 0;
            for (int y = top; y < bottom; ++y) {
                for (int x = left; x < right; ++x) {
                    int mx = x - mask.left, my = y - mask.top;
                    // Adding bitmap_top turns a pen y into a row of FreeType's bitmap.
                    int fx = x - mFace->glyph->bitmap_left, fy = y + mFace->glyph->bitmap_top;
                    // Outside either picture the coverage counts as 0, so ink one side leaves out
                    // adds to the difference.
                    int a = (mx >= 0 && my >= 0 && mx < mask.width && my < mask.height)
                                ? mask.alpha[my * mask.width + mx]
                                : 0;
                    int b = (fx >= 0 && fy >= 0 && fx < static_cast<int>(bitmap.width) &&
                             fy < static_cast<int>(bitmap.rows))
                                ? bitmap.buffer[fy * bitmap.pitch + fx]
                                : 0;
                    difference += std::abs(a - b);
                    // ink is FreeType's total coverage, which makes difference / ink a relative
                    // error.
                    ink += b;
                }
            }
            // At least some ink is needed for the ratio below to mean anything.
            ASSERT_GT(ink, 0);
            // The same ink within a few percent: curves flattened into three segments cost a little.
            EXPECT_LT(difference / ink, 0.08);
        }
    }
}
