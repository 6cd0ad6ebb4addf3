// A whole platform on the headless backend for tests and benchmarks: counter clock, recorded display,
// window manager, task list and renderer, with helpers to advance time and feed platform events.
#pragma once

#include "app/Platform.h"
#include "app/PlatformData.h"
#include "platform/EventPump.h"
#include "platform/null/NullBackend.h"
#include "render/Renderer.h"
#include "tasks/TaskList.h"
#include "window/WindowManager.h"

#include <memory>

class THeadlessPlatform {
public:
    // The display is set to width × height (which makes the root screen) unless width is 0.
    explicit THeadlessPlatform(int width = 800, int height = 600) {
        auto backend = std::make_unique<platform::null::TNullBackend>();
        mBackend = backend.get();
        mData.backend = std::move(backend);
        mData.windowManager = std::make_unique<TWindowManager>();
        mData.taskList = std::make_unique<TTaskList>();
        mData.renderer = std::make_unique<TRenderer>(mBackend->GetDisplay());
        mPlatform = std::make_unique<TPlatform>(mData);
        mBackend->CreateAppWindow(TAppWindowDesc{});
        if (width > 0)
            mPlatform->SetDisplay(width, height, false);
    }

    ~THeadlessPlatform() {
        mData.windowManager.reset();
        mData.taskList.reset();
        mData.renderer.reset();
        mPlatform.reset();
        mData.pump.reset();
    }

    TPlatform& Platform() { return *mPlatform; }
    // The platform's parts, for tests that add one the headless platform goes without (a string table).
    TPlatformData& Data() { return mData; }
    TWindowManager& Manager() { return *mData.windowManager; }
    TTaskList& Tasks() { return *mData.taskList; }
    TRenderer& Renderer() { return *mData.renderer; }
    platform::null::TNullBackend& Backend() { return *mBackend; }
    platform::null::TNullDisplay& Display() { return mBackend->Display(); }

    int64_t Now() { return static_cast<int64_t>(mPlatform->GetTime()); }
    void Advance(int64_t ms) { mBackend->SetTicks(mBackend->GetTicks() + static_cast<uint64_t>(ms)); }

    // Hands one synthetic event to the window manager.
    void Send(int kind, int x = 0, int y = 0, int data = 0, int modifiers = 0) {
        TPlatformEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        event.data = data;
        event.modifiers = modifiers;
        Manager().HandleEvent(event);
    }

private:
    TPlatformData mData;
    platform::null::TNullBackend* mBackend = nullptr;
    std::unique_ptr<TPlatform> mPlatform;
};
