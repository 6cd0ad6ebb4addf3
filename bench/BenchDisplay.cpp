// The benchmarks' one display set-up.
#include "BenchDisplay.h"

#include "app/Platform.h"
#include "base/Log.h"
#include "platform/EventPump.h"
#include "platform/PlatformBackend.h"
#include "render/Renderer.h"
#include "tasks/TaskList.h"
#include "window/WindowManager.h"

#include <cstdio>

namespace {

// Asks the backend for an 800 × 600 window with the caption as its title. On failure it prints a
// hint naming the caption and returns false, which leaves the caller's mReady false.
bool OpenWindow(TPlatformBackend& backend, const char* caption) {
    TAppWindowDesc desc;
    desc.caption = caption;
    desc.width = 800;
    desc.height = 600;
    if (backend.CreateAppWindow(desc))
        return true;
    std::fprintf(stderr, "%s: no display (run under xvfb-run -a)\n", caption);
    return false;
}

} // namespace

// The log file is closed first. If there is no backend or no window, the constructor returns early
// with mRenderer null, so Renderer() may only be called once Ready() is true.
TBenchDisplay::TBenchDisplay(const char* caption) {
    logfile::Close();
    mBackend = CreatePlatformBackend("sdl");
    if (!mBackend || !OpenWindow(*mBackend, caption))
        return;
    mRenderer = std::make_unique<TRenderer>(mBackend->GetDisplay());
    mReady = mRenderer->SetDisplay(800, 600, false, false, true);
}

TBenchDisplay::~TBenchDisplay() = default;

// The window manager, task list and renderer are put into mData before TPlatform is built from it.
// The window is opened and the display set only after that.
TBenchProgram::TBenchProgram(const char* caption) {
    logfile::Close();
    mData.backend = CreatePlatformBackend("sdl");
    if (!mData.backend)
        return;
    mData.windowManager = std::make_unique<TWindowManager>();
    mData.taskList = std::make_unique<TTaskList>();
    mData.renderer = std::make_unique<TRenderer>(mData.backend->GetDisplay());
    mPlatform = std::make_unique<TPlatform>(mData);
    mReady = OpenWindow(*mData.backend, caption) && mPlatform->SetDisplay(800, 600, false);
}

// The window manager, task list and renderer are reset before the platform and the pump. The
// backend's window is destroyed last, and the backend itself goes with mData afterwards.
TBenchProgram::~TBenchProgram() {
    mData.windowManager.reset();
    mData.taskList.reset();
    mData.renderer.reset();
    mPlatform.reset();
    mData.pump.reset();
    if (mData.backend)
        mData.backend->DestroyAppWindow();
}
