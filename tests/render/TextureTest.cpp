// Textures on the headless display: names, options and cache keys, file lookup, sizes, masks, drawing
// records, pixel access and rebuilding after the display is re-created.
#include "support/GraphicsTestSupport.h"

#include "files/AssetManager.h"
#include "platform/null/NullDisplay.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "window/Image.h"

using namespace graphicstest;
using platform::null::TNullDisplay;

namespace {

// An opaque test colour whose red byte is x * 7, whose green byte is y * 5 (both kept to their low
// byte) and whose blue byte is 0x40. For (299, 199): 2093 & 0xff = 0x2d and 995 & 0xff = 0xe3,
// giving 0xff2de340.
uint32_t Pattern(int x, int y) {
    return 0xff000000u | (uint32_t(x * 7 & 0xff) << 16) | (uint32_t(y * 5 & 0xff) << 8) | 0x40u;
}

// The same setup as the renderer tests but without a controlled clock.
struct TextureFixture : ::testing::Test {
    TScratchFolder folder;
    TLogCapture log;
    TNullDisplay display;
    std::unique_ptr<TRenderer> renderer;

    void SetUp() override {
        renderer = std::make_unique<TRenderer>(display);
        ASSERT_TRUE(renderer->SetDisplay(800, 600, false, false, true));
    }
    // Sync follows each write so that texture lookups in the scratch folder find the new file.
    void WritePicture(const std::string& name, int width, int height, uint32_t (*colour)(int, int) = Pattern) {
        ASSERT_TRUE(WritePng(folder.File(name), MakePicture(width, height, colour)));
        folder.Sync();
    }
    // Pixel (x, y) of a texture read through Lock.
    static uint32_t PixelOf(TTexture& texture, int x, int y) {
        // Pitch is counted in pixels, since it indexes a uint32_t array as y * pitch + x. A failed
        // Lock is reported by the expectation and yields 0.
        uint32_t* pixels = nullptr;
        int pitch = 0;
        EXPECT_TRUE(texture.Lock(pixels, pitch));
        uint32_t value = pixels ? pixels[static_cast<size_t>(y) * pitch + x] : 0;
        texture.Unlock();
        return value;
    }
};

} // namespace

// Each side is rounded up to a power of two: 300 becomes 512 and 200 becomes 256. Texture memory
// counts surface pixels, 512 * 256 = 131072, and the far texture coordinates are 300/512 and
// 200/256.
TEST_F(TextureFixture, Picture300x200_Gets512x256Surface_AndDrawsWithMatchingTextureCoordinates) {
    WritePicture("wide.png", 300, 200);
    auto texture = GetTexture("wide");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 300);
    EXPECT_EQ(texture->Height(), 200);
    EXPECT_EQ(texture->Data().SurfaceWidth(), 512);
    EXPECT_EQ(texture->Data().SurfaceHeight(), 256);
    EXPECT_EQ(renderer->TextureMemory(), 512 * 256);
    EXPECT_EQ(PixelOf(*texture, 299, 199), Pattern(299, 199));
    // (300, 0) lies in the surface padding beyond the picture.
    EXPECT_EQ(PixelOf(*texture, 300, 0), 0u) << "outside the picture the surface is transparent black";

    ASSERT_TRUE(renderer->BeginDraw());
    texture->DrawAt(10, 20); // Outside 2-D nothing is drawn
    EXPECT_TRUE(display.LastVertices().empty());
    ASSERT_TRUE(renderer->Begin2d());
    texture->DrawAt(10, 20);
    // FlushBatch sends the queued quad so that its vertices can be read back.
    renderer->FlushBatch();
    const auto& v = display.LastVertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].x, 10);
    EXPECT_FLOAT_EQ(v[0].y, 20);
    EXPECT_FLOAT_EQ(v[2].x, 310);
    EXPECT_FLOAT_EQ(v[2].y, 220);
    EXPECT_FLOAT_EQ(v[0].u, 0);
    EXPECT_FLOAT_EQ(v[2].u, 300.0f / 512);
    EXPECT_FLOAT_EQ(v[2].v, 200.0f / 256);
    // Quads are sent as indexed triangle lists.
    EXPECT_EQ(display.Calls().back(), "Draw 4 1 4 6");

    // A source rectangle, flipped both ways, with colour and blend mode.
    TDrawRecord record;
    // Flipping both ways puts the source's far corner (128, 96) on the first vertex and its near u
    // of 64 on the third. With no position given, the quad spans the source width, 128 - 64 = 64.
    record.flags = TDrawRecord::kSourceRect | TDrawRecord::kFlipHorizontal | TDrawRecord::kFlipVertical;
    record.source = TRect{64, 32, 128, 96};
    record.color = 0x80ff0000u;
    record.blendMode = kBlendAdditive;
    texture->Draw(record);
    renderer->FlushBatch();
    EXPECT_FLOAT_EQ(display.LastVertices()[0].u, 128.0f / 512);
    EXPECT_FLOAT_EQ(display.LastVertices()[0].v, 96.0f / 256);
    EXPECT_FLOAT_EQ(display.LastVertices()[2].u, 64.0f / 512);
    EXPECT_FLOAT_EQ(display.LastVertices()[2].x, 64);
    EXPECT_EQ(display.LastVertices()[1].color, 0x80ff0000u);
    EXPECT_EQ(renderer->GetBlendMode(), kBlendAdditive);
    renderer->End2d();
    renderer->EndDraw();
}

TEST_F(TextureFixture, AlphaOptionAndPlainName_ShareTheFileButNotTheAsset) {
    // A JPEG has no alpha of its own.
    ASSERT_TRUE(WriteJpeg(folder.File("ball.jpg"), MakePicture(16, 16, Pattern)));
    folder.Sync();
    auto plain = GetTexture("ball");
    auto withAlpha = GetTexture("ball?alpha");
    ASSERT_TRUE(plain && withAlpha);
    EXPECT_NE(plain, withAlpha);
    EXPECT_FALSE(plain->Data().HasAlpha());
    EXPECT_TRUE(withAlpha->Data().HasAlpha());
    EXPECT_EQ(PixelOf(*plain, 3, 4), PixelOf(*withAlpha, 3, 4));
    EXPECT_EQ(GetTexture("ball"), plain);
    EXPECT_EQ(plain->CacheKey(), "ball:tex");
    EXPECT_EQ(withAlpha->CacheKey(), "ball?alpha:tex");
    // Backslashes become slashes and flags append ":a" and ":m". With a mask name the alpha flag
    // adds nothing, as the next key shows.
    EXPECT_EQ(TTexture::MakeCacheKey("a\\b", TTexture::kForceAlpha | TTexture::kMipmap), "a/b:a:m:tex");
    EXPECT_EQ(TTexture::MakeCacheKey("a\\b", "c\\d", TTexture::kMipmap | TTexture::kForceAlpha), "a/b:c/d:m:tex");
    EXPECT_TRUE(GetTexture("ball", TTexture::kForceAlpha)->Data().HasAlpha());
    EXPECT_TRUE(GetTexture("ball", TTexture::kMipmap)->Data().Flags() & TTextureData::kMipmap);
}

// The PNG is expected before the JPEG of the same name. JPEG colours are lossy, so a distance of
// up to 2 is accepted.
TEST_F(TextureFixture, NameWithoutExtension_FindsPngBeforeJpg) {
    WritePicture("both.png", 8, 8, [](int, int) { return 0xff00ff00u; });
    ASSERT_TRUE(WriteJpeg(folder.File("both.jpg"), MakePicture(8, 8, [](int, int) { return 0xffff0000u; })));
    ASSERT_TRUE(WriteJpeg(folder.File("photo.jpg"), MakePicture(8, 8, [](int, int) { return 0xff0000ffu; })));
    folder.Sync();
    auto both = GetTexture("both");
    ASSERT_TRUE(both);
    EXPECT_EQ(PixelOf(*both, 2, 2), 0xff00ff00u);
    auto photo = GetTexture("photo");
    ASSERT_TRUE(photo);
    EXPECT_LE(ColourDistance(PixelOf(*photo, 2, 2), 0xff0000ffu), 2);
    EXPECT_FALSE(photo->Data().HasAlpha());

    EXPECT_FALSE(GetTexture("missing"));
    std::ofstream(folder.File("notes.txt")) << "not a picture";
    folder.Sync();
    EXPECT_FALSE(GetTexture("notes.txt"));
    EXPECT_EQ(log.Count("notes.txt is neither a PNG nor a JPEG picture"), 1);
    // Only the PNG signature is valid here, so decoding fails and no texture is made.
    std::ofstream(folder.File("broken.png")) << "\x89PNG\r\n\x1a\nnonsense";
    folder.Sync();
    EXPECT_FALSE(GetTexture("broken"));
}

// The mask's red byte, x * 8, becomes each pixel's alpha: 0 at x = 0, 40 at x = 5 and 248 at x =
// 31. The colour still comes from the JPEG.
TEST_F(TextureFixture, JpegWithPngMaskOfSameSide_TakesAlphaFromMaskRed) {
    ASSERT_TRUE(WriteJpeg(folder.File("photo.jpg"), MakePicture(32, 32, [](int, int) { return 0xff3366ccu; })));
    folder.Sync();
    WritePicture("photo_mask.png", 32, 32,
                 [](int x, int) { return 0xff000000u | (uint32_t(x * 8) << 16) | 0x00ffffu; });
    auto masked = GetTexture("photo", "photo_mask", 0);
    ASSERT_TRUE(masked);
    EXPECT_TRUE(masked->Data().HasAlpha());
    EXPECT_EQ(masked->CacheKey(), "photo:photo_mask:tex");
    for (int x : {0, 5, 31}) {
        uint32_t p = PixelOf(*masked, x, 7);
        EXPECT_EQ(p >> 24, uint32_t(x * 8)) << "x=" << x;
        EXPECT_LE(ColourDistance(p, 0xff3366ccu), 2);
    }
}

// Without "?slow" a 2048-wide picture is refused. With it the picture loads into a plain system
// surface, which drawing skips.
TEST_F(TextureFixture, OversizePicture_FailsWithoutSlow_LoadsWithIt) {
    WritePicture("strip.png", 2048, 16, [](int x, int) { return 0xff000000u | uint32_t(x & 0xff); });
    EXPECT_FALSE(GetTexture("strip"));
    auto slow = GetTexture("strip?slow");
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->Width(), 2048);
    EXPECT_EQ(slow->Data().Flags() & (TTextureData::kPlain | TTextureData::kSystem),
              TTextureData::kPlain | TTextureData::kSystem);
    // A plain surface is not drawn as a texture.
    ASSERT_TRUE(renderer->BeginDraw());
    ASSERT_TRUE(renderer->Begin2d());
    slow->DrawAt(0, 0);
    renderer->FlushBatch();
    EXPECT_TRUE(display.LastVertices().empty());
    renderer->End2d();
    renderer->EndDraw();
}

// A blank texture's key is its address in hex followed by ":tex:r", and 100 x 60 rounds up to 128
// x 64. The asset leaves the manager, and its memory is freed, when the last shared pointer goes.
TEST_F(TextureFixture, BlankTexture_KeyFromAddress_GoneWithItsLastHolder) {
    auto blank = CreateTexture(100, 60, true);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->Width(), 100);
    EXPECT_EQ(blank->Data().SurfaceWidth(), 128);
    EXPECT_EQ(blank->Data().SurfaceHeight(), 64);
    char key[40];
    std::snprintf(key, sizeof key, "%lx:tex:r", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(blank.get())));
    EXPECT_EQ(blank->CacheKey(), key);
    EXPECT_EQ(AssetCast<TTexture>(GetAssetManager().Find(key)), blank);
    EXPECT_TRUE(blank->IsKindOf(&TAsset::ClassId));
    EXPECT_STREQ(blank->ClassName(), "TTexture");
    blank.reset();
    EXPECT_FALSE(GetAssetManager().Find(key));
    EXPECT_EQ(renderer->TextureMemory(), 0);
}

TEST_F(TextureFixture, CopyRect_ClipsToPicture_RefusedWhileDrawing) {
    WritePicture("source.png", 20, 10);
    auto source = GetTexture("source");
    auto target = CreateTexture(32, 32, true);
    ASSERT_TRUE(source && target);
    // The rect is cut to the 20 x 10 picture as {15,5,20,10}, so only 5 x 5 pixels land at (2,3)
    // through (6,7).
    TRect rect{15, 5, 40, 40}; // Reaches past the picture
    EXPECT_TRUE(source->CopyRect(2, 3, &rect, *target));
    EXPECT_EQ(PixelOf(*target, 2, 3), Pattern(15, 5));
    EXPECT_EQ(PixelOf(*target, 6, 7), Pattern(19, 9));
    EXPECT_EQ(PixelOf(*target, 7, 7), 0u);
    EXPECT_EQ(PixelOf(*target, 6, 8), 0u);
    ASSERT_TRUE(renderer->BeginDraw());
    EXPECT_FALSE(source->CopyRect(0, 0, nullptr, *target));
    renderer->EndDraw();
}

// Forcing a new display rebuilds every surface. File textures reload their pixels, while blank
// ones return cleared, so the written pixel reads 0.
TEST_F(TextureFixture, ForcedDisplayRecreation_FileTexturesComeBack_BlankOnesComeBackBlank) {
    WritePicture("keep.png", 16, 16);
    auto file = GetTexture("keep");
    auto blank = CreateTexture(16, 16, true);
    ASSERT_TRUE(file && blank);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(blank->Lock(pixels, pitch));
    pixels[0] = 0xffabcdefu;
    blank->Unlock();
    EXPECT_EQ(PixelOf(*blank, 0, 0), 0xffabcdefu);

    ASSERT_TRUE(renderer->SetDisplay(800, 600, false, true, true));
    EXPECT_EQ(display.Generation(), 1);
    ASSERT_TRUE(file->Data().Surface() && blank->Data().Surface());
    EXPECT_EQ(PixelOf(*file, 5, 6), Pattern(5, 6));
    EXPECT_EQ(PixelOf(*blank, 0, 0), 0u);
    EXPECT_EQ(renderer->TextureMemory(), 2 * 16 * 16);

    // A file that disappeared cannot come back; the texture stays empty without breaking the display.
    folder.Remove("keep.png");
    file->Release();
    EXPECT_FALSE(file->Data().Restore());
    EXPECT_EQ(log.Count("TDxTextureData::Restore: Failed to restore from file keep."), 1);
    EXPECT_FALSE(renderer->IsBroken());
}

// TImage opens and closes its own 2-D scope, which is why Is2d is false afterwards. Its quad still
// waits in the batch until EndDraw; the far corner is 5 + 40 = 45 and 6 + 30 = 36.
TEST_F(TextureFixture, Image_DrawsItsTexture) {
    WritePicture("logo.png", 40, 30);
    TImage image;
    EXPECT_FALSE(image.SetImage("nothing-here"));
    ASSERT_TRUE(image.SetImage("logo"));
    EXPECT_EQ(image.GetSize(), (TPoint{40, 30}));
    ASSERT_TRUE(renderer->BeginDraw());
    image.DrawAt(TPoint{5, 6});
    EXPECT_FALSE(renderer->Is2d());
    renderer->EndDraw(); // The quad goes out by the end of the frame
    ASSERT_EQ(display.LastVertices().size(), 4u);
    EXPECT_FLOAT_EQ(display.LastVertices()[2].x, 45);
    EXPECT_FLOAT_EQ(display.LastVertices()[2].y, 36);
}

// The reserved name needs no file in the folder and gives a 32-wide texture with alpha.
TEST_F(TextureFixture, BuiltInPointer_IsAMemoryFile) {
    auto pointer = GetTexture("__systemcursor__.png");
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->Width(), 32);
    EXPECT_TRUE(pointer->Data().HasAlpha());
}

// Three quads of a share one draw, 12 vertices and 18 indices. Switching to b rebinds, and since
// both textures are 8 x 8 both binds read "8x8". The clip that cuts b's third quad adds a scissor
// and a draw of its own.
TEST_F(TextureFixture, QuadsInOneState_GoOutAsOneDraw_AStateChangeSplitsTheBatch) {
    WritePicture("a.png", 8, 8);
    WritePicture("b.png", 8, 8, [](int, int) { return 0xff00ff00u; });
    auto a = GetTexture("a");
    auto b = GetTexture("b");
    ASSERT_TRUE(renderer->BeginDraw());
    ASSERT_TRUE(renderer->Begin2d());
    display.ClearCalls();
    for (int i = 0; i < 3; ++i)
        a->DrawAt(i * 10.0f, 0);
    b->DrawAt(0, 20);
    b->DrawAt(10, 20);
    renderer->PushClipRect(TRect{0, 0, 5, 5});
    b->DrawAt(20, 20);
    renderer->End2d();
    // End2d keeps the batch pending, so FlushBatch is needed to record its last draw.
    renderer->FlushBatch();
    std::vector<std::string> draws;
    for (const auto& call : display.Calls())
        if (call.rfind("Draw ", 0) == 0 || call.rfind("BindTexture", 0) == 0 || call.rfind("SetScissor", 0) == 0)
            draws.push_back(call);
    const std::vector<std::string> expected = {"BindTexture 8x8", "Draw 4 1 12 18",     "BindTexture 8x8",
                                               "Draw 4 1 8 12",   "SetScissor 0 0 5 5", "Draw 4 1 4 6"};
    EXPECT_EQ(draws, expected);
    // Changing a texture's pixels sends what was drawn with the old ones first.
    ASSERT_TRUE(renderer->Begin2d());
    a->DrawAt(0, 0);
    display.ClearCalls();
    uint32_t* pixels = nullptr;
    int pitch = 0;
    // Locking a texture with quads still queued sends those quads before its pixels can change.
    ASSERT_TRUE(a->Lock(pixels, pitch));
    a->Unlock();
    EXPECT_NE(std::find(display.Calls().begin(), display.Calls().end(), "Draw 4 1 4 6"), display.Calls().end());
    renderer->End2d();
    renderer->EndDraw();
}

// Each quad in its own 2-D scope and clip, as windows draw: only a quad its clip would cut, or one whose place
// the renderer cannot see (a transform), needs the scissor and a batch of its own.
TEST_F(TextureFixture, QuadsInsideTheirClips_ShareOneBatch_OnlyACutOrMovedQuadGetsTheScissor) {
    // Four quads lie fully inside their clips and share the first draw, 16 and 24. The cut quad
    // needs its scissor. The quad at 50, 50 is drawn after it with the scissor off, because
    // joining the earlier batch would change the order. The shifted quad gets the scissor because
    // the renderer cannot see where it lands.
    WritePicture("a.png", 8, 8);
    auto a = GetTexture("a");
    ASSERT_TRUE(renderer->BeginDraw());
    display.ClearCalls();
    auto drawClipped = [&](TRect clip, float x, float y, const float* world = nullptr) {
        renderer->PushClipRect(clip);
        ASSERT_TRUE(renderer->Begin2d());
        if (world)
            renderer->SetTransform(kTransformWorld, world);
        a->DrawAt(x, y);
        renderer->End2d();
        renderer->PopClipRect();
    };
    for (int i = 0; i < 4; ++i)
        drawClipped(TRect{i * 20, 0, i * 20 + 8, 8}, i * 20.0f, 0);
    drawClipped(TRect{0, 20, 4, 24}, 0, 20); // Cut by its clip
    drawClipped(TRect{50, 50, 60, 60}, 50, 50);
    // The last four values put an x offset of 100 in the world transform.
    const float shifted[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1};
    drawClipped(TRect{0, 0, 8, 8}, 0, 0, shifted); // Drawn 100 pixels to the right of its clip
    renderer->EndDraw();
    std::vector<std::string> draws;
    for (const auto& call : display.Calls())
        if (call.rfind("Draw ", 0) == 0 || call.rfind("BindTexture", 0) == 0 || call.rfind("SetScissor", 0) == 0)
            draws.push_back(call);
    const std::vector<std::string> expected = {"BindTexture 8x8",    "Draw 4 1 16 24", "SetScissor 0 20 4 24",
                                               "Draw 4 1 4 6",       "SetScissor off", "Draw 4 1 4 6",
                                               "SetScissor 0 0 8 8", "Draw 4 1 4 6",   "BindTexture none"};
    EXPECT_EQ(draws, expected);
}

// Release and Restore rebuild the surface, so the next draw must bind the texture again before
// drawing.
TEST_F(TextureFixture, TextureRebuiltMidFrame_IsBoundAgainBeforeItsNextDraw) {
    WritePicture("c.png", 8, 8);
    auto c = GetTexture("c");
    ASSERT_TRUE(renderer->BeginDraw());
    ASSERT_TRUE(renderer->Begin2d());
    c->DrawAt(0, 0);
    c->Release();
    ASSERT_TRUE(c->Data().Restore());
    display.ClearCalls();
    c->DrawAt(0, 0);
    renderer->FlushBatch();
    ASSERT_GE(display.Calls().size(), 2u);
    EXPECT_EQ(display.Calls()[0], "BindTexture 8x8");
    EXPECT_EQ(display.Calls().back(), "Draw 4 1 4 6");
    renderer->End2d();
    renderer->EndDraw();
}
