// A screen of 1 000 picture windows drawn by the window manager on the real display (run under xvfb-run -a),
// beside the same 1 000 pictures drawn straight through the renderer's batch: CPU time per frame, 300 frames
// each. The pictures are soft 64 × 64 discs in four panels of 250, at the same places in both benchmarks.
#include "BenchDisplay.h"
#include "app/Platform.h"
#include "app/PlatformData.h"
#include "base/Log.h"
#include "platform/EventPump.h"
#include "platform/PlatformBackend.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "tasks/TaskList.h"
#include "window/Image.h"
#include "window/ModalWindow.h"
#include "window/WindowManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kPanels = 4;
constexpr int kPerPanel = 250;
constexpr int kSide = 64;

struct TPictureScreen {
    TBenchProgram program{"picture window benchmark"};
    TPlatformData& data = program.Data();
    TPlatform* platform = program.Ready() ? &program.Platform() : nullptr;
    std::shared_ptr<TTexture> disc;
    std::vector<TPoint> places; // Screen positions of the pictures, panel by panel
    bool ready = false;

    TPictureScreen() {
        if (!program.Ready())
            return;
        disc = MakeDisc();
        if (!disc)
            return;
        BuildTree();
        ready = true;
    }
    ~TPictureScreen() { disc.reset(); }

    // Every pixel goes through blending and most through the alpha test.
    static std::shared_ptr<TTexture> MakeDisc() {
        auto texture = CreateTexture(kSide, kSide, true);
        uint32_t* pixels = nullptr;
        int pitch = 0;
        if (!texture || !texture->Lock(pixels, pitch))
            return nullptr;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                int dx = x - kSide / 2, dy = y - kSide / 2;
                int d2 = dx * dx + dy * dy;
                uint32_t alpha = d2 >= 1024 ? 0 : static_cast<uint32_t>(255 - d2 * 255 / 1024);
                pixels[y * pitch + x] = (alpha << 24) | (uint32_t(x * 4) << 16) | (uint32_t(y * 4) << 8) | 0x80;
            }
        texture->Unlock();
        return texture;
    }

    // Four 400 × 300 panels, each holding 250 pictures that lie wholly inside it.
    void BuildTree() {
        std::mt19937 random(7);
        TModalWindow* root = data.windowManager->GetRoot();
        for (int p = 0; p < kPanels; ++p) {
            auto* panel = new TWindow;
            root->AddChild(panel, true);
            const TPoint origin{(p % 2) * 400, (p / 2) * 300};
            panel->SetPosition(origin.x, origin.y);
            panel->SetSize(400, 300);
            for (int i = 0; i < kPerPanel; ++i) {
                auto* picture = new TImage;
                panel->AddChild(picture, true);
                picture->SetTexture(disc);
                const TPoint at{static_cast<int>(random() % (400 - kSide)), static_cast<int>(random() % (300 - kSide))};
                picture->SetPosition(at.x, at.y);
                places.push_back(TPoint{origin.x + at.x, origin.y + at.y});
            }
        }
    }
};

TPictureScreen& Screen() {
    static TPictureScreen screen;
    return screen;
}

// One frame of the whole window tree, as the main loop paints it.
void BM_PictureWindows(benchmark::State& state) {
    TPictureScreen& screen = Screen();
    if (!screen.ready) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    TWindowManager& manager = *screen.data.windowManager;
    const int before = manager.FramesDrawn();
    for (auto _ : state) {
        manager.Invalidate();
        manager.Render(true);
    }
    if (manager.FramesDrawn() - before != static_cast<int>(state.iterations()))
        state.SkipWithError("the window manager skipped frames");
    state.counters["pictures"] = kPanels * kPerPanel;
}

// The reference: the same pictures in one 2-D scope, straight through the renderer's batch.
void BM_BatchedSprites(benchmark::State& state) {
    TPictureScreen& screen = Screen();
    if (!screen.ready) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    TRenderer& renderer = *screen.data.renderer;
    for (auto _ : state) {
        if (!renderer.BeginDraw()) {
            state.SkipWithError("BeginDraw failed");
            return;
        }
        renderer.Clear(0xff000000u);
        renderer.Begin2d();
        for (const TPoint& at : screen.places)
            screen.disc->DrawAt(static_cast<float>(at.x), static_cast<float>(at.y));
        renderer.End2d();
        renderer.EndDraw();
    }
    state.counters["pictures"] = static_cast<double>(screen.places.size());
}

} // namespace

BENCHMARK(BM_BatchedSprites)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureWindows)->Iterations(300)->Unit(benchmark::kMillisecond);
// The same frames with the CPU time of the whole process (the software rasteriser's threads included).
BENCHMARK(BM_BatchedSprites)->Iterations(300)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureWindows)->Iterations(300)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
