// The particle showcase on OpenGL: the game's three effects after one second of their timetable, drawn from
// a repeatable random sequence, against a stored picture.
#include "support/GraphicsTestSupport.h"

#include "game/effects/ParticleShowcase.h"
#include "particles/ParticleRandom.h"
#include "platform/PlatformBackend.h"
#include "render/Renderer.h"

#include <filesystem>

using namespace graphicstest;

TEST(ParticleShowcase, OneSecondOfTheTimetable_MatchesStoredPicture) {
    constexpr int kWidth = 320, kHeight = 240;
    TLogCapture log;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(SKERRY_SOURCE_DIR);
    ResetFileIndex();
    ScanFolder(GetFileIndex(), "assets", "");

    // CreatePlatformBackend returns nothing when no display is reachable, so the test stops here
    // with the hint.
    auto backend = CreatePlatformBackend("sdl");
    ASSERT_TRUE(backend) << "no display: run display tests under xvfb-run -a";
    TAppWindowDesc desc;
    desc.caption = "particle showcase";
    desc.width = kWidth;
    desc.height = kHeight;
    ASSERT_TRUE(backend->CreateAppWindow(desc));
    TPicture frame;
    {
        TRenderer renderer(backend->GetDisplay());
        ASSERT_TRUE(renderer.SetDisplay(kWidth, kHeight, false, false, true));
        SParticleShowcase showcase;
        showcase.SetSize(kWidth, kHeight);
        ASSERT_TRUE(showcase.LoadEffects());
        const uint32_t key[4] = {0x51, 0x52, 0x53, 0x54};
        // Seeding comes after LoadEffects and just before the ticks, so the fifty ticks draw from
        // a known point of the repeatable sequence. That is what makes the picture comparable.
        TParticleRandom::SeedForRepeat(key);
        for (int tick = 0; tick < 50; ++tick)
            showcase.Tick();
        EXPECT_GT(showcase.LiveCount(), 40);

        ASSERT_TRUE(renderer.BeginDraw());
        renderer.Clear(0xff101830u);
        ASSERT_TRUE(renderer.Begin2d());
        showcase.DrawEffects(TPoint{0, 0});
        renderer.End2d();
        renderer.EndDraw(false);
        ASSERT_TRUE(backend->GetDisplay().ReadFrame(frame));
    }
    backend->DestroyAppWindow();
    ResetFileIndex();
    std::filesystem::current_path(previous);
    // The frame is compared only after the window is gone and the working folder is restored, so a
    // mismatch does not leave the folder changed.
    ExpectMatchesGolden(frame, "particle_showcase", 3, 40);
    EXPECT_EQ(log.Count("ERROR"), 0) << log.Text();
}
