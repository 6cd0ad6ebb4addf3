// The window manager's hot paths on the headless platform: one event plus a frame for a tree of 500
// windows, and hit testing in that tree.
#include "support/HeadlessPlatform.h"
#include "window/ModalWindow.h"
#include "window/Window.h"

#include <benchmark/benchmark.h>

namespace {

// A root with 20 panels of 24 windows (500 windows in all), panels overlapping so that hit tests go deep.
void BuildTree(TWindowManager& manager) {
    TModalWindow* root = manager.GetRoot();
    for (int p = 0; p < 20; ++p) {
        auto* panel = new TWindow;
        root->AddChild(panel, true);
        panel->SetPosition((p % 5) * 150, (p / 5) * 140);
        panel->SetSize(200, 180);
        for (int c = 0; c < 24; ++c) {
            auto* child = new TWindow;
            panel->AddChild(child, true);
            child->SetPosition((c % 6) * 32, (c / 6) * 44);
            child->SetSize(40, 50);
        }
    }
}

void BM_HandleEventAndRender(benchmark::State& state) {
    THeadlessPlatform headless;
    BuildTree(headless.Manager());
    int i = 0;
    for (auto _ : state) {
        headless.Advance(13); // One frame is due each time
        headless.Send(kEventMouseMove, (i * 37) % 800, (i * 53) % 600);
        headless.Manager().Invalidate();
        headless.Send(kEventIdle);
        ++i;
    }
    state.counters["frames"] = headless.Manager().FramesDrawn();
}
BENCHMARK(BM_HandleEventAndRender);

// The event half alone: hit test, dispatch and bubbling of one pointer move, no frame.
void BM_HandlePointerEvent(benchmark::State& state) {
    THeadlessPlatform headless;
    BuildTree(headless.Manager());
    int i = 0;
    for (auto _ : state) {
        headless.Send(kEventMouseMove, (i * 37) % 800, (i * 53) % 600);
        ++i;
    }
}
BENCHMARK(BM_HandlePointerEvent);

void BM_FindWindowAt(benchmark::State& state) {
    THeadlessPlatform headless;
    BuildTree(headless.Manager());
    TModalWindow* root = headless.Manager().GetRoot();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(root->FindWindowAt(TPoint{(i * 37) % 800, (i * 53) % 600}, -1));
        ++i;
    }
}
BENCHMARK(BM_FindWindowAt);

} // namespace
