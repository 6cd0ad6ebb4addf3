// A small sprite tree drawn by OpenGL (Mesa's software renderer under a virtual X server) and compared with a
// stored picture: a turned parent picture with an animated child below it (mirrored, half transparent, its
// frame placed by its registration point) and one above it (scaled, with a frame xform and a frame alpha).
#include "support/GraphicsTestSupport.h"

#include "platform/PlatformBackend.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "sprites/AnimatedSprite.h"
#include "sprites/AnimatedTexture.h"

#include <fstream>
#include <numbers>

using namespace graphicstest;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A parent picture with a marked corner, so turns and flips show.
uint32_t Panel(int x, int y) {
    if (x < 6 && y < 6)
        return 0xffffffffu;
    return 0xff000000u | (uint32_t(40 + x * 3) << 16) | (uint32_t(60 + y * 4) << 8) | 0xa0u;
}

// Three 16 × 16 frames: a red, a green and a blue arrow pointing right, with soft alpha towards the tip.
uint32_t Arrows(int x, int y) {
    int frame = x / 16, fx = x % 16;
    bool inside = y >= 4 + fx / 4 && y < 12 - fx / 4;
    if (!inside && !(fx < 4 && y >= 2 && y < 14))
        return 0;
    uint32_t alpha = 255 - static_cast<uint32_t>(fx * 8);
    const uint32_t colours[3] = {0xe02020u, 0x20c040u, 0x3050f0u};
    return (alpha << 24) | colours[frame];
}

} // namespace

TEST(SpriteGl, TreeWithTurnFlipAlphaAndFrameXformMatchesTheStoredPicture) {
    TScratchFolder folder;
    TLogCapture log;
    auto backend = CreatePlatformBackend("sdl");
    if (!backend)
        GTEST_SKIP() << "no display: run display tests under xvfb-run -a";
    TAppWindowDesc desc;
    desc.caption = "sprite test";
    desc.width = kWidth;
    desc.height = kHeight;
    ASSERT_TRUE(backend->CreateAppWindow(desc));
    {
        TRenderer renderer(backend->GetDisplay());
        ASSERT_TRUE(renderer.SetDisplay(kWidth, kHeight, false, false, true));
        ASSERT_TRUE(WritePng(folder.File("panel.png"), MakePicture(40, 30, Panel)));
        std::filesystem::create_directories(folder.File("anim"));
        ASSERT_TRUE(WritePng(folder.File("anim/arrows.png"), MakePicture(48, 16, Arrows)));
        std::ofstream(folder.File("anim/arrows.xml"))
            << R"(<sequence name="arrows"><img name="arrows.png" w="48" h="16"/><framelist>)"
               R"(<frame x="0" y="0" w="16" h="16" regx="2" regy="8"/>)"
               R"(<frame x="16" y="0" w="16" h="16"/>)"
               R"(<frame x="32" y="0" w="16" h="16" alpha="0.75" xform="0 1 -1 0 4 0"/>)"
               R"(</framelist></sequence>)";
        folder.Sync();

        auto panel = GetTexture("panel");
        ASSERT_TRUE(panel);
        auto parent = CreateSprite(0, panel);
        parent->SetPosition(60, 30);
        parent->SetRotation(static_cast<float>(std::numbers::pi / 9)); // 20 degrees clockwise

        auto below = CreateAnimatedSprite(-1);
        ASSERT_TRUE(below->Load("anim/arrows"));
        below->SetCurrentFrame(0);
        below->SetPosition(0, 15);
        below->SetScale(2, 2);
        below->SetFlip(true, false);
        below->SetAlpha(0.5f);
        parent->AddChild(below);

        auto above = CreateAnimatedSprite(2);
        ASSERT_TRUE(above->Load("anim/arrows"));
        above->SetCurrentFrame(2);
        above->SetPosition(40, 30);
        above->SetScale(1.5f, 1.5f);
        parent->AddChild(above);

        auto beside = CreateAnimatedSprite(0); // The same texture, its own frame
        ASSERT_TRUE(beside->Load("anim/arrows"));
        beside->SetCurrentFrame(1);
        beside->SetPosition(120, 90);
        beside->SetBlendMode(-1);

        ASSERT_TRUE(renderer.BeginDraw());
        renderer.Clear(0xff202020u);
        ASSERT_TRUE(renderer.Begin2d());
        parent->DrawSprite(TDrawRecord{}, 4);
        beside->DrawSprite(TDrawRecord{}, 4);
        renderer.End2d();
        renderer.EndDraw(false);
        TPicture frame;
        ASSERT_TRUE(backend->GetDisplay().ReadFrame(frame));
        ExpectMatchesGolden(frame, "sprite_tree", 2, kWidth * kHeight / 200);
    }
    backend->DestroyAppWindow();
}
