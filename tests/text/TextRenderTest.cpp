// Rasterising text: exact coverage of polygons, curves as three segments, glyph masks, painting a paragraph
// with markup against a stored picture, and text objects that rebuild only on change.
#include "platform/PictureFile.h"
#include "platform/null/NullDisplay.h"
#include "render/CoverageRasterizer.h"
#include "render/Renderer.h"
#include "render/VectorDrawer.h"
#include "support/FontFixture.h"
#include "text/FpsBanner.h"
#include "text/TextBlock.h"
#include "text/TextPainter.h"
#include "text/VectorFont.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>

namespace {

// Builds a w × h coverage buffer. The index (i + 1) % size joins each polygon's last point back to
// its first, so every outline reaches the rasterizer closed. Resolve then writes one byte per
// pixel, with rows w bytes apart.
std::vector<uint8_t> Rasterise(int w, int h, const std::vector<std::vector<TVec2>>& polygons) {
    TCoverageRasterizer raster;
    raster.Reset(w, h);
    for (const auto& polygon : polygons) {
        for (size_t i = 0; i < polygon.size(); ++i)
            raster.AddLine(polygon[i], polygon[(i + 1) % polygon.size()]);
    }
    // The product is formed in size_t, so a large w × h is not multiplied in int.
    std::vector<uint8_t> out(static_cast<size_t>(w) * h);
    raster.Resolve(out.data(), w);
    return out;
}

// Corners run top-left, top-right, bottom-right, bottom-left. Reversed gives the same square with
// the opposite winding, which the "hole" case uses to cut out an inner square.
std::vector<TVec2> Box(float l, float t, float r, float b) {
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}
std::vector<TVec2> Reversed(std::vector<TVec2> p) {
    return {p.rbegin(), p.rend()};
}

// Fills picture from a PNG using libpng's simplified API. It answers false when the file cannot be
// opened or decoded, and picture may already be resized by then.
bool ReadPng(const std::string& path, TPicture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // In BGRA order, each 32-bit pixel word read on a little-endian machine comes out as ARGB.
    // That is the layout the colour masks further down test against.
    image.format = PNG_FORMAT_BGRA; // Little-endian ARGB words.
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    // A row stride of 0 lets libpng work out packed rows from the width and format.
    return png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) != 0;
}

} // namespace

TEST(CoverageRasterizer_Fill, GivesExactAreaCoverage) {
    struct TCase {
        const char* name;
        std::vector<std::vector<TVec2>> polygons;
        std::vector<uint8_t> expected; // 4 × 4
    };
    const std::vector<uint8_t> square = {0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 0, 0, 0};
    // In "half-pixel edges" the box spans 0.5 to 2.5. The corner pixel is a quarter covered (0.25
    // × 255 ≈ 64), edge pixels are half covered (128), and the centre is full. In "diagonal" the
    // pixels the hypotenuse crosses get half coverage (128). In "clipped at the edges" only pixels
    // 0–1 in each direction remain.
    const TCase cases[] = {
        {"whole pixels", {Box(1, 1, 3, 3)}, square},
        {"either winding", {Reversed(Box(1, 1, 3, 3))}, square},
        {"overlap stays full (non-zero)", {Box(1, 1, 3, 3), Box(1, 1, 3, 3)}, square},
        {"half-pixel edges",
         {Box(0.5f, 0.5f, 2.5f, 2.5f)},
         {64, 128, 64, 0, 128, 255, 128, 0, 64, 128, 64, 0, 0, 0, 0, 0}},
        {"hole",
         {Box(0, 0, 4, 4), Reversed(Box(1, 1, 3, 3))},
         {255, 255, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255}},
        {"clipped at the edges", {Box(-5, -5, 2, 2)}, {255, 255, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"diagonal", {{{0, 0}, {4, 0}, {0, 4}}}, {255, 255, 255, 128, 255, 255, 128, 0, 255, 128, 0, 0, 128, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Rasterise(4, 4, c.polygons), c.expected) << c.name;
    }
    // A thin sliver: coverage is the area, at a resolution much finer than a quarter pixel.
    std::vector<uint8_t> sliver = Rasterise(2, 1, {Box(0, 0, 0.1f, 1)});
    // A 0.1 px wide column covers 0.1 of the pixel, so 0.1 × 255 = 25.5, which rounds to 26. The
    // ±1 allows for rounding either way.
    EXPECT_NEAR(sliver[0], 26, 1);
}

TEST(VectorDrawer_Convert, CurvesBecomeThreeSegmentsAndColoursFollowLayers) {
    // move (0,0), fill 1, curve with control (128,0) to (128,128), end.
    std::vector<uint8_t> program = {0x04, 0, 0, 0, 0, 0x02, 1, 0x06, 128, 0, 0, 0, 128, 0, 128, 0, 0x08, 0x05};
    TVectorDrawer drawer;
    // Scale 9/128 maps 128 font units to 9 px before the offset. The curve's end (128,128)
    // therefore lands at (19, 29).
    drawer.SetTransform(1.0f / 128.0f * 9, 0, 10, 20); // Size 9 at (10, 20).
    TOutlinePaths paths;
    drawer.Convert(program, paths);
    ASSERT_EQ(paths.contours.size(), 1u);
    EXPECT_EQ(paths.contours[0].fill, 1);
    ASSERT_EQ(paths.points.size(), 4u); // What follows the end command is not read.
    // These are the quadratic curve at t = 1/3 and 2/3 in units of the size. With start (0,0),
    // control (1,0) and end (1,1), t = 1/3 gives x = 2·(1/3)(2/3) + 1/9 = 5/9 and y = 1/9. t = 2/3
    // gives x = 8/9 and y = 4/9.
    const float expected[4][2] = {{0, 0}, {5.0f / 9, 1.0f / 9}, {8.0f / 9, 4.0f / 9}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(paths.points[i].x, 10 + 9 * expected[i][0], 1e-4) << i;
        EXPECT_NEAR(paths.points[i].y, 20 + 9 * expected[i][1], 1e-4) << i;
    }
    // Two colours in the first layer, a new layer with one more: fill 1 of layer two is colour 3.
    std::vector<uint8_t> layered = {0x07, 255, 0, 0, 0x07, 0,  255, 0, 0x01, 0x07, 0,  0, 255, 0x02, 1,   0x04,
                                    0,    0,   0, 0, 0x05, 10, 0,   0, 0,    0x05, 10, 0, 10,  0,    0x08};
    // Emptied first, so the counts below see only this program's output.
    paths.Clear();
    drawer.Convert(layered, paths);
    ASSERT_EQ(paths.colours.size(), 3u);
    EXPECT_EQ(paths.colours[2], 0xff0000ffu);
    ASSERT_EQ(paths.contours.size(), 1u);
    EXPECT_EQ(paths.contours[0].fill, 3);
    // A program cut inside a command stops there.
    paths.Clear();
    drawer.Convert(std::span<const uint8_t>(program.data(), 10), paths);
    EXPECT_TRUE(paths.contours.empty());
}

TEST(TextPainter_Paint, ParagraphWithMarkupMatchesStoredPicture) {
    fixture::TFontFolder folder;
    folder.CopyAsset("fonts/regular.mvec");
    folder.CopyAsset("fonts/bold.mvec");
    folder.CopyAsset("fonts/default.mvec");
    TTextStyle style;
    style.font = "fonts/regular.mvec";
    style.size = 18;
    style.colour = 0xff202830;
    // The arguments are the markup, a wrap width of 360 px, a 384 × 160 picture and the base style
    // for text outside any tag.
    TTextBlock block("<center><font face='fonts/bold.mvec' size=24>Level 7</font></center><br pad=4>"
                     "Pop <b>three</b> balls of one <i>colour</i> in a row. "
                     "<u><font color=\"003cff\"><a id='help'>How to play</a></font></u>, "
                     "<font color=\"FF000080\">half red</font>, <outline color=ffd000 size=2>shine</outline>, "
                     "\\<escaped\\> and Cyrillic: Привет!",
                     360, {384, 160}, style);
    const TPicture& picture = block.GetPicture();
    ASSERT_EQ(picture.width, 384);
    ASSERT_EQ(picture.height, 160);

    std::string golden = std::string(SKERRY_TEST_FIXTURES) + "/text/paragraph.png";
    // SKERRY_UPDATE_GOLDEN=1 stores the picture as the expected one; nothing is compared then.
    if (const char* update = std::getenv("SKERRY_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        // The test is skipped rather than passed, so a run that only stores the picture does not
        // count as a check.
        ASSERT_TRUE(WritePng(golden, picture));
        GTEST_SKIP() << "stored " << golden << " as the expected picture";
    }
    TPicture expected;
    ASSERT_TRUE(ReadPng(golden, expected)) << golden;
    ASSERT_EQ(expected.width, picture.width);
    ASSERT_EQ(expected.height, picture.height);
    // Within a tolerance: small per-channel differences anywhere, larger ones on very few pixels.
    int far = 0;
    double total = 0;
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            int a = (picture.pixels[i] >> shift) & 0xff, b = (expected.pixels[i] >> shift) & 0xff;
            worst = std::max(worst, std::abs(a - b));
        }
        total += worst;
        if (worst > 24)
            ++far;
    }
    EXPECT_LE(far, static_cast<int>(picture.pixels.size() / 500));
    EXPECT_LT(total / picture.pixels.size(), 1.0);
    // Something was drawn in each of the colours asked for.
    bool red = false, blue = false;
    for (uint32_t p : picture.pixels) {
        // The colour bytes must match exactly. Red may have alpha 0x70 to 0x80 around the
        // requested 0x80, while the link blue must be fully opaque.
        red |= (p & 0x00ffffff) == 0xff0000 && (p >> 24) >= 0x70 && (p >> 24) <= 0x80;
        blue |= (p & 0x00ffffff) == 0x003cff && (p >> 24) == 0xff;
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
    // Probes 2 px inside the top-left corner of the first link's rectangle, which must map back to
    // its id. at() throws if the block found no link.
    EXPECT_EQ(block.GetLinkAt({block.GetLinks().at(0).rect.left + 2, block.GetLinks().at(0).rect.top + 2}), "help");
}

TEST(TextBlock_Build, LaysOutAndPaintsOnlyOnChange) {
    fixture::TFontFolder folder;
    TTextStyle style;
    style.size = 16;
    auto block = std::make_shared<TTextBlock>("Skerry Version 4.0.10.3<br>FPS<tab pos='200'>60.000000<br>", 400,
                                              TPoint{512, 512}, style);
    ASSERT_EQ(block->GetLines().size(), 3u);
    // x is kept in quarter pixels, so 200 px × 4 = 800.
    EXPECT_EQ(block->GetLines()[1]->glyphs.at(3).x, 800); // The rate starts at 200 px.
    EXPECT_EQ(block->GetBuildCount(), 1);
    EXPECT_EQ(block->GetPicture().width, 512);
    // Setting the same text, width and style, then asking for the picture, leaves the build count
    // at 1, so unchanged input causes no rebuild.
    block->SetText("Skerry Version 4.0.10.3<br>FPS<tab pos='200'>60.000000<br>");
    block->SetMaxWidth(400);
    block->SetStyle(style);
    block->GetPicture();
    EXPECT_EQ(block->GetBuildCount(), 1);
    // By the time the lines are read, the new text has been laid out once more.
    block->SetText("FPS 59");
    EXPECT_EQ(block->GetLines().size(), 1u);
    EXPECT_EQ(block->GetBuildCount(), 2);
    // A colour-only change also counts as a change and rebuilds on the next GetPicture.
    style.colour = 0xff00ff00;
    block->SetStyle(style);
    block->GetPicture();
    EXPECT_EQ(block->GetBuildCount(), 3);
    // Sized to its text when no texture size is given.
    TTextBlock fitted("ab", 0, {0, 0}, style);
    EXPECT_EQ(fitted.GetPicture().width, fitted.GetWidth());
    EXPECT_EQ(fitted.GetPicture().height, fitted.GetHeight());
}

TEST(FpsBanner_Text, ShowsVersionAndRateOnTwoLines) {
    EXPECT_EQ(TFpsBanner::FormatText(62.5), "Skerry Version 4.0.10.3<br>FPS<tab pos='200'>62.500000<br>");
    fixture::TFontFolder folder;
    TTextLayout layout;
    // Laid out at the strip's width with a default style, as the banner would.
    layout.Layout(TFpsBanner::FormatText(62.5), TFpsBanner::kStrip.Width(), TTextStyle{});
    ASSERT_EQ(layout.GetLines().size(), 3u); // The closing "br" leaves an empty last line.
    EXPECT_EQ(layout.GetLines()[1]->glyphs.at(3).code, '6');
    EXPECT_EQ(layout.GetLines()[1]->glyphs.at(3).x, 800);
    // The first line's top plus two line heights must fit the strip, so both shown lines stay
    // inside it.
    EXPECT_LE(layout.GetLines()[0]->top + layout.GetLines()[1]->height * 2, TFpsBanner::kStrip.Height());
}

TEST(FpsBanner_Draw, FillsTheStripAndRebuildsTextOnlyWhenTheRateChanges) {
    fixture::TFontFolder folder;
    platform::null::TNullDisplay display;
    TRenderer renderer(display);
    // The renderer must have a display mode before frames can be drawn.
    ASSERT_TRUE(renderer.SetDisplayMode(800, 600, false));
    TFpsBanner banner;
    // Three frames at rates 60, 60 and 59.5. Every frame fills the strip, giving 3 fills. The text
    // is built on the first frame and again at 59.5, giving 2 builds, while the repeated 60 reuses
    // the first build.
    for (double rate : {60.0, 60.0, 59.5}) {
        ASSERT_TRUE(renderer.BeginDraw());
        banner.Draw(renderer, rate);
        renderer.EndDraw();
    }
    int strips = 0;
    for (const std::string& call : display.Calls())
        strips += call == "FillRect 0 0 300 40 ff000000";
    EXPECT_EQ(strips, 3);
    ASSERT_TRUE(banner.GetText());
    EXPECT_EQ(banner.GetText()->GetBuildCount(), 2);
    EXPECT_EQ(banner.GetText()->GetPicture().width, 512);
}
