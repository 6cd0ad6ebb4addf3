// The renderer and textures on OpenGL (Mesa's software renderer under a virtual X server), read back from
// the frame: pixel coverage, blend modes, clipping, small scenes against stored pictures, and textures
// surviving a re-created display, and a marked-up paragraph drawn through a text object.
#include "support/FontFixture.h"
#include "support/GraphicsTestSupport.h"

#include "platform/PlatformBackend.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "text/FpsBanner.h"
#include "text/TextBlock.h"

#include <algorithm>
#include <cmath>

using namespace graphicstest;

namespace {

// SetUp opens the window and display at this size, and At indexes read-back frames with this
// width.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A picture with colour gradients, a soft transparent hole and a marked corner, to show orientation,
// filtering and alpha at once.
uint32_t TestPattern(int x, int y) {
    // A hole centred at (40, 24): alpha 0 within 8 pixels, a ramp up to 14, opaque beyond.
    double dx = x - 40.0, dy = y - 24.0;
    double distance = std::sqrt(dx * dx + dy * dy);
    // The ramp is (distance − 8) × 42: a distance of 11 gives 126, and just under 14 about 252
    // before the jump to 255.
    uint32_t alpha = distance < 8 ? 0 : distance < 14 ? static_cast<uint32_t>((distance - 8) * 42) : 255;
    // An opaque white 8 × 8 corner marks the picture's top-left.
    if (x < 8 && y < 8)
        return 0xffffffffu;
    // Red rises 4 per column and green 5 per row, so in the 64 × 48 picture they reach 252 and 235
    // without spilling into the next byte; blue stays fixed.
    return (alpha << 24) | (uint32_t(x * 4) << 16) | (uint32_t(y * 5) << 8) | 0x60u;
}

// Each test gets a scratch folder, captured log output, a kWidth × kHeight window and a renderer
// on its display.
struct GlFixture : ::testing::Test {
    TScratchFolder folder;
    TLogCapture log;
    std::unique_ptr<TPlatformBackend> backend;
    std::unique_ptr<TRenderer> renderer;

    void SetUp() override {
        backend = CreatePlatformBackend("sdl");
        // The backend is null when no display is available, and the fixture stops there.
        ASSERT_TRUE(backend) << "no display: run display tests under xvfb-run -a";
        TAppWindowDesc desc;
        desc.caption = "graphics test";
        desc.width = kWidth;
        desc.height = kHeight;
        ASSERT_TRUE(backend->CreateAppWindow(desc));
        renderer = std::make_unique<TRenderer>(backend->GetDisplay());
        ASSERT_TRUE(renderer->SetDisplay(kWidth, kHeight, false, false, true));
        ASSERT_FALSE(renderer->IsFullScreen());
    }
    void TearDown() override {
        // The renderer goes before the window it draws on.
        renderer.reset();
        if (backend)
            backend->DestroyAppWindow();
    }
    // Begins a frame cleared to a colour, in 2-D.
    void Begin(uint32_t background = 0xff000000u) {
        ASSERT_TRUE(renderer->BeginDraw());
        renderer->Clear(background);
        ASSERT_TRUE(renderer->Begin2d());
    }
    // Ends the frame without presenting it and reads it back.
    TPicture Finish() {
        // End2d runs only when the caller has not ended 2-D already.
        if (renderer->Is2d())
            renderer->End2d();
        renderer->EndDraw(false);
        TPicture frame;
        // A failed read-back is recorded and the test goes on with whatever picture is returned.
        EXPECT_TRUE(backend->GetDisplay().ReadFrame(frame));
        return frame;
    }
    static uint32_t At(const TPicture& frame, int x, int y) {
        // Rows are frame.width pixels apart.
        return frame.pixels[static_cast<size_t>(y) * frame.width + x];
    }
    void Quad(float left, float top, float right, float bottom, uint32_t colour) {
        // Corners go top-left, top-right, bottom-right, bottom-left, the order a triangle fan
        // needs to split the quad into two triangles.
        TColorVertex v[4] = {{left, top, 0, 0, colour, 0, 0, 0},
                             {right, top, 0, 0, colour, 0, 1, 0},
                             {right, bottom, 0, 0, colour, 0, 1, 1},
                             {left, bottom, 0, 0, colour, 0, 0, 1}};
        renderer->DrawVertices(kPrimTriangleFan, TVertexList{kVertexColored, v, 4});
    }
    std::shared_ptr<TTexture> PatternTexture() {
        // A 64 × 48 picture of TestPattern is written as pattern.png, and the texture is then
        // asked for by its name without the extension.
        EXPECT_TRUE(WritePng(folder.File("pattern.png"), MakePicture(64, 48, TestPattern)));
        folder.Sync();
        return GetTexture("pattern");
    }
};

uint32_t Mix(uint32_t background, double r, double g, double b) {
    // Each channel is rounded and clamped to 0–255, and alpha is always opaque.
    auto c = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
    (void)background;
    return 0xff000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

} // namespace

TEST_F(GlFixture, PixelAlignedQuad_CoversExactlyItsPixels) {
    Begin();
    // The edges lie on whole pixel coordinates, so the quad covers rows and columns 10 to 19 and
    // nothing outside.
    Quad(10, 10, 20, 20, 0xffff0000u);
    TPicture frame = Finish();
    ASSERT_EQ(frame.width, kWidth);
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 25; ++x) {
            bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
            EXPECT_EQ(At(frame, x, y), inside ? 0xffff0000u : 0xff000000u) << x << "," << y;
        }
}

TEST_F(GlFixture, BlendModes_GiveTheirColoursOverAKnownBackground) {
    const double br = 0x40, bg = 0x80, bb = 0xc0; // Background
    // The source alpha 0x80 gives a ≈ 0.502; the same four values are packed into source below.
    const double sr = 0xff, sg = 0x40, sb = 0x20, a = 0x80 / 255.0;
    const uint32_t source = 0x80ff4020u;
    struct Case {
        int mode;
        uint32_t expected;
    };
    // Under normal blending red is 255 × 0.502 + 64 × 0.498 ≈ 160.
    const Case cases[] = {
        {kBlendNormal, Mix(0, sr * a + br * (1 - a), sg * a + bg * (1 - a), sb * a + bb * (1 - a))},
        {kBlendOpaque, Mix(0, sr, sg, sb)},
        {kBlendAdditive, Mix(0, sr * a + br, sg * a + bg, sb * a + bb)},
        {kBlendSubtractive, Mix(0, br * (1 - sr / 255), bg * (1 - sg / 255), bb * (1 - sb / 255))},
        {kBlendMultiply, Mix(0, br * sr / 255, bg * sg / 255, bb * sb / 255)},
    };
    Begin(0xff4080c0u);
    for (const Case& c : cases) {
        renderer->SetBlendMode(c.mode);
        // Each mode is drawn at x = mode × 20 and read back at the quad's middle, mode × 20 + 5.
        Quad(c.mode * 20.0f, 0, c.mode * 20.0f + 10, 10, source);
    }
    // Fully transparent pixels are not written at all (subtractive white would blacken them).
    renderer->SetBlendMode(kBlendSubtractive);
    Quad(120, 0, 130, 10, 0x00ffffffu);
    TPicture frame = Finish();
    // Each blended colour may stray from the computed one by a distance of at most 1.
    for (const Case& c : cases)
        EXPECT_LE(ColourDistance(At(frame, c.mode * 20 + 5, 5), c.expected), 1)
            << "mode " << c.mode << std::hex << ": got " << At(frame, c.mode * 20 + 5, 5) << " want " << c.expected;
    EXPECT_EQ(At(frame, 125, 5), 0xff4080c0u);
}

TEST_F(GlFixture, ClipStack_ClipsDrawingAndFills) {
    Begin();
    // Rectangles read left, top, right, bottom with right and bottom excluded, as the pixels at
    // 39,44 and 40,35 show.
    renderer->PushClipRect(TRect{30, 30, 40, 45});
    Quad(0, 0, 100, 100, 0xff00ff00u);
    renderer->PopClipRect();
    renderer->PushClipRect(TRect{50, 50, 80, 80});
    // Nested, this clip narrows to {60, 60, 80, 70}, its overlap with the outer one.
    renderer->PushClipRect(TRect{60, 60, 90, 70});
    // The fill obeys the clip like any drawing, so only the overlap turns blue.
    renderer->FillRect(TRect{0, 0, 160, 120}, 0xff0000ffu);
    renderer->PopClipRect();
    renderer->PopClipRect();
    Quad(100, 100, 110, 110, 0xffff0000u);
    TPicture frame = Finish();
    EXPECT_EQ(At(frame, 30, 30), 0xff00ff00u);
    EXPECT_EQ(At(frame, 39, 44), 0xff00ff00u);
    EXPECT_EQ(At(frame, 29, 35), 0xff000000u);
    EXPECT_EQ(At(frame, 40, 35), 0xff000000u);
    EXPECT_EQ(At(frame, 35, 45), 0xff000000u);
    EXPECT_EQ(At(frame, 60, 60), 0xff0000ffu);
    EXPECT_EQ(At(frame, 79, 69), 0xff0000ffu);
    EXPECT_EQ(At(frame, 80, 65), 0xff000000u) << "the inner clip is narrowed to the outer one";
    EXPECT_EQ(At(frame, 65, 70), 0xff000000u);
    EXPECT_EQ(At(frame, 105, 105), 0xffff0000u) << "after the last pop nothing clips";
}

TEST_F(GlFixture, TexturedQuads_MatchStoredPicture) {
    auto texture = PatternTexture();
    ASSERT_TRUE(texture);
    Begin(0xff203040u);
    texture->DrawAt(2, 2);
    // The pattern's marked corner shows where each flip moved it.
    texture->DrawAt(70, 2, 1, 1, 0, TDrawRecord::kFlipHorizontal);
    texture->DrawAt(2, 56, 1, 1, 0, TDrawRecord::kFlipVertical);
    TDrawRecord record;
    // Only the pattern's top-left 24 × 24 is drawn, scaled to 48 × 48 and tinted.
    record.flags = TDrawRecord::kSourceRect;
    record.source = TRect{0, 0, 24, 24};
    record.position = TVec2{70, 56};
    record.scale = TVec2{2, 2};
    record.color = 0xc0ffa0a0u;
    texture->Draw(record);
    TDrawRecord turnedRecord;
    turnedRecord.position = TVec2{130, 60};
    turnedRecord.rotation = 0.5f;
    turnedRecord.scale = TVec2{0.5f, 0.5f};
    turnedRecord.blendMode = kBlendAdditive;
    texture->Draw(turnedRecord);
    ExpectMatchesGolden(Finish(), "textured_quads", 2, kWidth * kHeight / 200);
}

TEST_F(GlFixture, LinesPointsAndIndexedTriangles_MatchStoredPicture) {
    Begin();
    TColorVertex lines[6] = {{5, 5, 0, 0, 0xffff0000u, 0, 0, 0},   {150, 5, 0, 0, 0xffff0000u, 0, 0, 0},
                             {5, 10, 0, 0, 0xff00ff00u, 0, 0, 0},  {5, 110, 0, 0, 0xff00ff00u, 0, 0, 0},
                             {20, 20, 0, 0, 0xffffff00u, 0, 0, 0}, {60, 60, 0, 0, 0xff00ffffu, 0, 0, 0}};
    // Six vertices make three separate lines, one per pair.
    renderer->DrawVertices(kPrimLineList, TVertexList{kVertexColored, lines, 6});
    TColorVertex strip[4] = {{80, 20, 0, 0, 0xffffffffu, 0, 0, 0},
                             {120, 20, 0, 0, 0xffff00ffu, 0, 0, 0},
                             {120, 50, 0, 0, 0xffffffffu, 0, 0, 0},
                             {150, 50, 0, 0, 0xffff00ffu, 0, 0, 0}};
    // Four vertices joined in order make three segments.
    renderer->DrawVertices(kPrimLineStrip, TVertexList{kVertexColored, strip, 4});
    TColorVertex points[3] = {{30, 90, 0, 0, 0xffffffffu, 0, 0, 0},
                              {32, 90, 0, 0, 0xffffffffu, 0, 0, 0},
                              {34, 92, 0, 0, 0xffffffffu, 0, 0, 0}};
    renderer->DrawVertices(kPrimPointList, TVertexList{kVertexColored, points, 3});
    TColorVertex quads[8];
    uint16_t indices[12];
    for (int q = 0; q < 2; ++q) {
        float x = 60.0f + q * 40.0f, y = 70.0f;
        // The second quad is half transparent except its bottom-right corner, which the OR below
        // makes opaque; the first quad is opaque already.
        uint32_t colour = q ? 0x80ffffffu : 0xff8040c0u;
        quads[q * 4 + 0] = {x, y, 0, 0, colour, 0, 0, 0};
        quads[q * 4 + 1] = {x + 30, y, 0, 0, colour, 0, 1, 0};
        quads[q * 4 + 2] = {x + 30, y + 30, 0, 0, 0xff000000u | colour, 0, 1, 1};
        quads[q * 4 + 3] = {x, y + 30, 0, 0, colour, 0, 0, 1};
        const uint16_t base = static_cast<uint16_t>(q * 4);
        // The two triangles of a quad share the diagonal from base to base + 2.
        const uint16_t one[6] = {base, uint16_t(base + 1), uint16_t(base + 2),
                                 base, uint16_t(base + 2), uint16_t(base + 3)};
        std::copy(one, one + 6, indices + q * 6);
    }
    // Twelve indices draw both quads as four triangles out of eight vertices.
    renderer->DrawIndexedVertices(kPrimTriangleList, TVertexList{kVertexColored, quads, 8}, indices, 12);
    TPicture frame = Finish();
    // A horizontal line at y = 5 lights row 5 only.
    EXPECT_EQ(At(frame, 50, 5), 0xffff0000u);
    EXPECT_EQ(At(frame, 50, 4), 0xff000000u);
    EXPECT_EQ(At(frame, 50, 6), 0xff000000u);
    // Points land on the pixel they name.
    EXPECT_EQ(At(frame, 30, 90), 0xffffffffu);
    EXPECT_EQ(At(frame, 31, 90), 0xff000000u);
    EXPECT_EQ(At(frame, 34, 92), 0xffffffffu);
    EXPECT_FALSE(renderer->IsBroken());
    ExpectMatchesGolden(frame, "lines_points_triangles", 2, kWidth * kHeight / 200);
}

TEST_F(GlFixture, RenderToTexture_ThenDrawn_MatchesStoredPicture) {
    auto target = CreateTexture(64, 64, true);
    auto pattern = PatternTexture();
    ASSERT_TRUE(target && pattern);
    ASSERT_TRUE(renderer->BeginRenderToTexture(target));
    renderer->Clear(0x00000000u);
    ASSERT_TRUE(renderer->Begin2d());
    // An opaque red top-left quarter, a half-transparent green bottom-right quarter and the
    // pattern at half size.
    Quad(0, 0, 32, 32, 0xffff0000u);
    Quad(32, 32, 64, 64, 0x8000ff00u);
    pattern->DrawAt(16, 8, 0.5f, 0.5f);
    renderer->End2d();
    renderer->EndDraw();
    // EndDraw also ends drawing into the texture and leaves the renderer idle.
    EXPECT_FALSE(renderer->IsDrawing());

    // Drawing into a texture with alpha draws masks: the colour channels take the alpha, and alpha adds up
    // as source alpha × source alpha + destination alpha. The texture's top-left pixel is the first drawn one.
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(target->Lock(pixels, pitch));
    // The opaque red quad gives alpha 1 × 1 = 1 and colours equal to it, so the first pixel is
    // opaque white.
    EXPECT_EQ(pixels[0], 0xffffffffu);
    // The green quad's alpha 0x80 ≈ 0.502 squared is about 0.252, or 0x40, and the colours take
    // that same value; pitch counts pixels.
    EXPECT_LE(ColourDistance(pixels[63 * pitch + 63], 0x40404040u, true), 1);
    target->Unlock();

    // Without alpha the target takes colours as they are.
    auto opaque = CreateTexture(64, 64, false);
    ASSERT_TRUE(opaque);
    ASSERT_TRUE(renderer->BeginRenderToTexture(opaque));
    renderer->Clear(0xff000040u);
    ASSERT_TRUE(renderer->Begin2d());
    Quad(0, 0, 32, 32, 0xffff0000u);
    Quad(32, 32, 64, 64, 0x8000ff00u);
    pattern->DrawAt(16, 8, 0.5f, 0.5f);
    renderer->EndDraw();

    Begin(0xff404040u);
    // The alpha target at its own size, then stretched 1.5 times vertically, and the opaque one at
    // 0.625, 40 × 40 pixels.
    target->DrawAt(8, 8);
    target->DrawAt(80, 8, 1.0f, 1.5f);
    opaque->DrawAt(8, 76, 0.625f, 0.625f);
    ExpectMatchesGolden(Finish(), "render_to_texture", 2, kWidth * kHeight / 200);
}

TEST_F(GlFixture, ForcedDisplayRecreation_FileTexturesComeBack_BlankOnesComeBackBlank) {
    auto file = PatternTexture();
    // This texture holds only what is drawn into it, unlike the one loaded from a file.
    auto blank = CreateTexture(32, 32, true);
    ASSERT_TRUE(file && blank);
    ASSERT_TRUE(renderer->BeginRenderToTexture(blank));
    renderer->Clear(0xff00ff00u);
    renderer->EndDraw();
    Begin();
    file->DrawAt(0, 0);
    TPicture before = Finish();

    // Same size and mode as SetUp, but with the fourth flag set, which this test uses to force the
    // display to be re-created.
    ASSERT_TRUE(renderer->SetDisplay(kWidth, kHeight, false, true, true));
    ASSERT_TRUE(file->Data().Surface() && blank->Data().Surface());
    Begin();
    file->DrawAt(0, 0);
    TPicture after = Finish();
    // Only the 64 × 48 area where the pattern lies is compared.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(At(before, x, y), At(after, x, y)) << x << "," << y;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(blank->Lock(pixels, pitch));
    // The green drawn earlier is gone: the re-created blank texture is transparent black over all
    // 32 rows.
    EXPECT_TRUE(std::all_of(pixels, pixels + 32 * pitch, [](uint32_t p) { return p == 0; }));
    blank->Unlock();
}

TEST_F(GlFixture, LockUnlockAndCopyRect_RoundTripThroughDisplayMemory) {
    auto texture = PatternTexture();
    auto target = CreateTexture(16, 16, true);
    ASSERT_TRUE(texture && target);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(texture->Lock(pixels, pitch));
    // The 64-pixel-wide texture has a pitch of 64, counted in pixels.
    EXPECT_EQ(pitch, 64);
    // Locking gives back exactly the uploaded pattern.
    EXPECT_EQ(pixels[10 * pitch + 20], TestPattern(20, 10));
    pixels[0] = 0xff123456u;
    texture->Unlock();
    TRect rect{0, 0, 4, 4};
    // The 4 × 4 block at the source's origin is copied to (1, 1) in the target.
    ASSERT_TRUE(texture->CopyRect(1, 1, &rect, *target));
    ASSERT_TRUE(target->Lock(pixels, pitch));
    EXPECT_EQ(pixels[1 * pitch + 1], 0xff123456u);
    // Pixels the copy never touched start as transparent black.
    EXPECT_EQ(pixels[0], 0u);
    target->Unlock();
}

TEST_F(GlFixture, FpsBanner_ShowsTextOnItsBlackStrip) {
    renderer->SetFpsOverlay(std::make_unique<TFpsBanner>());
    renderer->ToggleFps();
    TPicture frame;
    for (int i = 0; i < 16; ++i) {
        Begin(0xff2060a0u);
        frame = Finish();
    }
    // In the top 40 rows every pixel must be either the black strip or grey text; the blue-toned
    // background passes neither test.
    int text = 0, black = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint32_t p = At(frame, x, y);
            if (p == 0xff000000u)
                ++black;
            else if (Channel(p, 16) == Channel(p, 8) && Channel(p, 8) == Channel(p, 0))
                ++text; // Grey levels
        }
    EXPECT_GT(text, 100) << "the banner's text is drawn";
    EXPECT_GT(black, kWidth * 40 / 2);
    EXPECT_EQ(text + black, kWidth * 40) << "nothing of the background shows through the strip";
    // Row 45 lies below the checked strip and shows the plain background.
    EXPECT_EQ(At(frame, 5, 45), 0xff2060a0u);
    // With this environment variable set, the frame is saved as a PNG in the build folder for
    // inspection.
    if (std::getenv("SKERRY_KEEP_FRAMES"))
        WritePng(std::string(SKERRY_BINARY_DIR) + "/fps_banner.png", frame);
}

TEST_F(GlFixture, MarkedUpParagraph_DrawnAsOneQuad_MatchesStoredPicture_AndIsPaintedOnce) {
    fixture::TFontFolder fonts;
    fonts.CopyAsset("fonts/regular.mvec");
    fonts.CopyAsset("fonts/bold.mvec");
    fonts.CopyAsset("fonts/default.mvec");
    TTextStyle style;
    style.font = "fonts/regular.mvec";
    style.size = 13;
    style.colour = 0xfff4f0e0u;
    style.flags = TTextStyle::kHAlignCenter;
    // The paragraph wraps at 148 pixels.
    TTextBlock block("<font face='fonts/bold.mvec' size=16>Level 7</font><br pad=4>"
                     "Pop <b>three</b> <i>balls</i> in a row: <font color=\"FF000080\">half red</font>, "
                     "<outline color=ffd000 size=1>shine</outline>, "
                     "<u><font color=\"60a0ff\"><a id='help'>help</a></font></u>, Привет!",
                     148, {0, 0}, style);
    ASSERT_GE(block.GetLines().size(), 3u) << "the heading and a body wrapped over two lines or more";
    // Wrapping keeps the laid-out width within 148.
    ASSERT_LE(block.GetWidth(), 148);
    // The single <a> tag gives the one link.
    ASSERT_EQ(block.GetLinks().size(), 1u);
    const TPoint at{6, 14};

    // A backdrop of two colours, so the half-transparent red and the text's edges blend with both.
    TPicture frames[2];
    // Both frames draw the same backdrop and text, and they must come out identical.
    for (TPicture& frame : frames) {
        Begin(0xff1c3458u);
        // The lower part, from y = 60 down, gets a second colour.
        renderer->FillRect(TRect{0, 60, kWidth, kHeight}, 0xff2f6b3au);
        block.Draw(*renderer, at.x, at.y);
        frame = Finish();
    }
    EXPECT_EQ(block.GetBuildCount(), 1) << "drawing again neither lays out nor paints the text again";
    for (size_t i = 0; i < frames[0].pixels.size(); ++i)
        ASSERT_EQ(frames[0].pixels[i], frames[1].pixels[i]) << "pixel " << i << " differs between the frames";
    // Outside the text's picture the backdrop is untouched.
    EXPECT_EQ(At(frames[0], at.x - 1, at.y - 1), 0xff1c3458u);
    // The bottom-right corner lies in the lower backdrop, away from the text.
    EXPECT_EQ(At(frames[0], kWidth - 1, kHeight - 1), 0xff2f6b3au);
    ExpectMatchesGolden(frames[0], "text_paragraph", 2, kWidth * kHeight / 200);
}

TEST_F(GlFixture, LockThatOverwritesEverything_StartsFromTransparentBlack) {
    auto texture = PatternTexture();
    ASSERT_TRUE(texture);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    // The false argument asks for a lock that does not copy the old pixels, so the buffer starts
    // transparent black.
    ASSERT_TRUE(texture->Lock(pixels, pitch, false));
    EXPECT_EQ(pixels[10 * pitch + 20], 0u) << "no copy of the old pixels";
    // pitch × SurfaceHeight covers every row at its full pitch.
    std::fill(pixels, pixels + static_cast<size_t>(pitch) * texture->Data().SurfaceHeight(), 0xff00ff00u);
    texture->Unlock();
    ASSERT_TRUE(texture->Lock(pixels, pitch));
    // A normal lock now reads back the green written before the unlock.
    EXPECT_EQ(pixels[10 * pitch + 20], 0xff00ff00u);
    texture->Unlock();
}

TEST_F(GlFixture, ChangedText_LongThenShortThenLong_DrawsExactlyItsNewText) {
    fixture::TFontFolder fonts;
    fonts.CopyAsset("fonts/regular.mvec");
    TTextStyle style;
    style.font = "fonts/regular.mvec";
    style.size = 16;
    style.colour = 0xfff4f0e0u;
    // One object changed in place against a fresh object per text; each is drawn as is and scaled up
    // (filtering reads the texels next to the text's own).
    TTextBlock changed("", 0, {0, 0}, style);
    // Long, short, long, short, so the changed object must grow and shrink and leave nothing of an
    // earlier text.
    const char* texts[] = {"Score 1234567890 WWW", "7", "Level 42 of 99 MMMM", "ok"};
    for (const char* text : texts) {
        changed.SetText(text);
        TTextBlock fresh(text, 0, {0, 0}, style);
        // At 2.5 times, filtering also samples texels next to the text, so leftovers of a longer
        // earlier text would show.
        for (float scale : {1.0f, 2.5f}) {
            TDrawRecord record;
            record.position = TVec2{4, 30};
            record.scale = TVec2{scale, scale};
            Begin(0xff1c3458u);
            changed.Draw(*renderer, record);
            TPicture reused = Finish();
            Begin(0xff1c3458u);
            fresh.Draw(*renderer, record);
            TPicture expected = Finish();
            int drawn = 0;
            for (size_t i = 0; i < expected.pixels.size(); ++i) {
                // i % kWidth and i / kWidth give x and y, since frame rows are kWidth wide.
                ASSERT_EQ(reused.pixels[i], expected.pixels[i])
                    << "\"" << text << "\" at scale " << scale << ", pixel " << i % kWidth << "," << i / kWidth;
                // Pixels that differ from the backdrop count as drawn text.
                drawn += expected.pixels[i] != 0xff1c3458u;
            }
            EXPECT_GT(drawn, 10) << "\"" << text << "\" is drawn";
        }
    }
}

TEST_F(GlFixture, FullScreen_KeepsTheVirtualSizeAndTextures_AndMapsThePointerBack) {
    // Without a window manager the X server never resizes the window, so the scaled pixels themselves cannot be
    // checked here; the mode, the textures and the pointer mapping can.
    auto texture = PatternTexture();
    ASSERT_TRUE(texture);
    ASSERT_TRUE(renderer->SetFullScreen(true));
    ASSERT_TRUE(renderer->IsFullScreen());
    // The renderer keeps its 160 × 120 virtual size in full screen.
    EXPECT_EQ(renderer->GetSize(), (TPoint{kWidth, kHeight}));
    ASSERT_TRUE(texture->Data().Surface()) << "textures come back after the switch";
    ASSERT_TRUE(renderer->BeginDraw());
    renderer->EndDraw();
    // The middle of the desktop is the middle of the picture.
    TPoint desktop = backend->GetDisplay().GetDesktopSize();
    // A desktop wider than the picture means a correct mapping has to scale, not pass coordinates
    // through.
    ASSERT_GT(desktop.x, kWidth);
    // With the 160 × 120 picture, the desktop's centre must come back as (80, 60), give or take a
    // pixel.
    TPoint middle = renderer->MapPointer(TPoint{desktop.x / 2, desktop.y / 2});
    EXPECT_NEAR(middle.x, kWidth / 2, 1);
    EXPECT_NEAR(middle.y, kHeight / 2, 1);
    ASSERT_TRUE(renderer->SetFullScreen(false));
    EXPECT_FALSE(renderer->IsFullScreen());
    // Back in a window, pointer positions pass through unchanged.
    EXPECT_EQ(renderer->MapPointer(TPoint{10, 20}), (TPoint{10, 20}));
}
