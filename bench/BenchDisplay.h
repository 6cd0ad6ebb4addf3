// The benchmarks' one display set-up, as the game opens it: the SDL platform's 800 × 600 application window (run
// the display benchmarks under xvfb-run -a), either with a renderer alone or with the program's platform object,
// window manager and task list around it. Depends on: app, platform, render.
#pragma once

#include "app/PlatformData.h"

#include <memory>

class TPlatform;
class TPlatformBackend;
class TRenderer;

// A window and a renderer on it, without the rest of the program.
class TBenchDisplay {
public:
    explicit TBenchDisplay(const char* caption);
    ~TBenchDisplay();
    TBenchDisplay(const TBenchDisplay&) = delete;
    TBenchDisplay& operator=(const TBenchDisplay&) = delete;

    // Whether the window and the 800 × 600 display opened.
    bool Ready() const { return mReady; }
    TRenderer& Renderer() { return *mRenderer; }

private:
    std::unique_ptr<TPlatformBackend> mBackend;
    std::unique_ptr<TRenderer> mRenderer;
    bool mReady = false;
};

// The program's platform object with its window manager, task list and renderer on the window.
class TBenchProgram {
public:
    explicit TBenchProgram(const char* caption);
    ~TBenchProgram();
    TBenchProgram(const TBenchProgram&) = delete;
    TBenchProgram& operator=(const TBenchProgram&) = delete;

    // Whether the window and the 800 × 600 display opened.
    bool Ready() const { return mReady; }
    TPlatformData& Data() { return mData; }
    TPlatform& Platform() { return *mPlatform; }

private:
    TPlatformData mData;
    std::unique_ptr<TPlatform> mPlatform;
    bool mReady = false;
};
