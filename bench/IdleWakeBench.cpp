// A still screen on the real display (run under xvfb-run -a): how often the event loop wakes and how much of
// a core it takes, with the loop sleeping until the next due work and, beside it, with a fixed 1 ms wait.
#include "BenchDisplay.h"
#include "app/Platform.h"
#include "app/PlatformData.h"
#include "base/Log.h"
#include "platform/EventPump.h"
#include "platform/PlatformBackend.h"
#include "render/Renderer.h"
#include "tasks/TaskList.h"
#include "window/WindowManager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Passes everything to the platform but always waits 1 ms when idle.
class TFixedWaitHost : public TEventPumpHost {
public:
    explicit TFixedWaitHost(TEventPumpHost& inner) : mInner(inner) {}
    void PauseDisplay() override { mInner.PauseDisplay(); }
    bool IsDisplayLost() override { return mInner.IsDisplayLost(); }
    void RestoreDisplay() override { mInner.RestoreDisplay(); }
    bool ToggleFullScreen() override { return mInner.ToggleFullScreen(); }
    void ToggleFps() override { mInner.ToggleFps(); }
    bool IsDisplayFullScreen() override { return mInner.IsDisplayFullScreen(); }
    TPoint MapPointer(TPoint client) override { return mInner.MapPointer(client); }
    void PauseSound(bool pause) override { mInner.PauseSound(pause); }
    void RunIdleWork() override { mInner.RunIdleWork(); }
    int IdleWaitMs() override { return 1; }
    bool IsRenderSuspended() override { return mInner.IsRenderSuspended(); }
    bool IgnoreMouseButtons() override { return mInner.IgnoreMouseButtons(); }
    void DisplaySettingsChanged() override { mInner.DisplaySettingsChanged(); }

private:
    TEventPumpHost& mInner;
};

struct TStillScreen {
    TBenchProgram program{"idle benchmark"};
    TPlatformData& data = program.Data();
    TPlatform* platform = program.Ready() ? &program.Platform() : nullptr;
    bool ready = program.Ready();
};

// Each iteration runs the loop for 250 ms of real time; arg 1 uses the fixed 1 ms wait.
void BM_StillScreenWakeUps(benchmark::State& state) {
    TStillScreen screen;
    if (!screen.ready) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    TFixedWaitHost fixedHost(*screen.platform);
    TEventPump fixedPump(*screen.data.backend, fixedHost);
    const bool fixed = state.range(0) == 1;
    TPlatformEvent event;
    int64_t wakeUps = 0;
    for (auto _ : state) {
        const uint64_t end = screen.data.backend->GetTicks() + 250;
        while (screen.data.backend->GetTicks() < end) {
            if (fixed)
                fixedPump.GetEvent(event);
            else
                screen.platform->GetEvent(event);
            screen.data.windowManager->HandleEvent(event);
            wakeUps += event.kind == kEventIdle;
        }
    }
    state.counters["wakeups_per_s"] = benchmark::Counter(static_cast<double>(wakeUps), benchmark::Counter::kIsRate);
    state.counters["frames"] = screen.data.windowManager->FramesDrawn();
}

} // namespace

BENCHMARK(BM_StillScreenWakeUps)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(8)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
