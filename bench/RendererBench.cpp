// Drawing many textured, alpha-blended 64 × 64 quads per frame on the real display (run under xvfb-run -a):
// CPU time per frame for 1 000 and 5 000 quads, 300 frames each.
#include "BenchDisplay.h"
#include "base/Log.h"
#include "render/Renderer.h"
#include "render/Texture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

struct TScene {
    TBenchDisplay display;
    TRenderer* renderer = nullptr;
    std::shared_ptr<TTexture> sprite;
    bool ready = false;

    TScene() : display("renderer benchmark") {
        if (!display.Ready())
            return;
        renderer = &display.Renderer();
        // A soft disc: every pixel goes through blending and most through the alpha test.
        sprite = CreateTexture(64, 64, true);
        uint32_t* pixels = nullptr;
        int pitch = 0;
        if (!sprite || !sprite->Lock(pixels, pitch))
            return;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                int dx = x - 32, dy = y - 32;
                int d2 = dx * dx + dy * dy;
                uint32_t alpha = d2 >= 1024 ? 0 : static_cast<uint32_t>(255 - d2 * 255 / 1024);
                pixels[y * pitch + x] = (alpha << 24) | (uint32_t(x * 4) << 16) | (uint32_t(y * 4) << 8) | 0x80;
            }
        sprite->Unlock();
        ready = true;
    }
};

TScene& Scene() {
    static TScene scene;
    return scene;
}

void DrawQuads(benchmark::State& state) {
    TScene& scene = Scene();
    if (!scene.ready) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    std::mt19937 random(7);
    std::vector<std::pair<float, float>> places(static_cast<size_t>(count));
    for (auto& p : places)
        p = {static_cast<float>(random() % 736), static_cast<float>(random() % 536)};
    for (auto _ : state) {
        if (!scene.renderer->BeginDraw()) {
            state.SkipWithError("BeginDraw failed");
            return;
        }
        scene.renderer->Clear(0xff102030u);
        scene.renderer->Begin2d();
        for (const auto& [x, y] : places)
            scene.sprite->DrawAt(x, y);
        scene.renderer->End2d();
        scene.renderer->EndDraw();
    }
    state.counters["quads"] = count;
}

} // namespace

// The same frames with the CPU time of the whole process (the software rasteriser's threads included).
void DrawQuadsProcessCpu(benchmark::State& state) {
    DrawQuads(state);
}

BENCHMARK(DrawQuads)->Arg(1000)->Arg(5000)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawQuadsProcessCpu)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(300)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
