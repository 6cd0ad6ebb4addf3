// TPlatformHooks: the answers the lower layers get from the running program.
#include "app/PlatformHooks.h"

#include "app/Platform.h"
#include "app/PlatformData.h"
#include "base/CurrentInstance.h"
#include "files/AssetManager.h"
#include "platform/PlatformBackend.h"
#include "window/WindowManager.h"

// The task, render and window host registrations all point at this one object. The asset manager
// is registered only if it already exists at this point.
TPlatformHooks::TPlatformHooks(TPlatform& platform, TPlatformData& data) : mPlatform(platform), mData(data) {
    TCurrentInstance<TTaskHost>::Enter(this);
    TCurrentInstance<TRenderHost>::Enter(this);
    TCurrentInstance<TWindowHost>::Enter(this);
    if (data.assetManager)
        TCurrentInstance<TAssetManager>::Enter(data.assetManager.get());
}

TPlatformHooks::~TPlatformHooks() {
    // Leaves the three hosts in the order they entered.
    TCurrentInstance<TTaskHost>::Leave(this);
    TCurrentInstance<TRenderHost>::Leave(this);
    TCurrentInstance<TWindowHost>::Leave(this);
    // The program's asset manager leaves by itself when it goes; one still here leaves with the hooks.
    if (mData.assetManager)
        TCurrentInstance<TAssetManager>::Leave(mData.assetManager.get());
}

int64_t TPlatformHooks::Now() {
    // Platform milliseconds as a signed count, which is what the task host's interface expects.
    return static_cast<int64_t>(mPlatform.GetTime());
}

TTaskList* TPlatformHooks::MainTaskList() {
    // Read at each call, so it is null before the task list is made and after it goes.
    return mData.taskList.get();
}

void TPlatformHooks::Sleep(int milliseconds) {
    mPlatform.Sleep(milliseconds);
}

bool TPlatformHooks::IsActive() {
    return mPlatform.IsActive();
}

void TPlatformHooks::ShowMessageBox(const std::string& title, const std::string& text) {
    mPlatform.ShowMessageBox(title, text);
}

void TPlatformHooks::PostQuit(int exitCode) {
    mPlatform.PostQuit(exitCode);
}

TPoint TPlatformHooks::GetPointerPosition() {
    // The backend's raw position, not passed through the renderer's MapPointer.
    return mData.backend->GetPointerPosition();
}

void TPlatformHooks::RedrawAll() {
    // Without a window manager nothing is redrawn.
    if (mData.windowManager)
        mData.windowManager->Invalidate();
}

TEventPump* TPlatformHooks::FindPump() {
    // These answer null while the subsystem is absent. Callers must check.
    return mData.pump.get();
}

TRenderer* TPlatformHooks::FindRenderer() {
    return mData.renderer.get();
}

TStringTable* TPlatformHooks::FindStringTable() {
    return mData.stringTable.get();
}

bool TPlatformHooks::CopyToClipboard(const std::string& text) {
    return mPlatform.CopyToClipboard(text);
}

std::string TPlatformHooks::GetClipboardText() {
    return mPlatform.GetClipboardText();
}

void TPlatformHooks::SetMovieCursor(bool moviePlaying, bool showArrow) {
    // Goes through the platform, so the cursor it restores is the one its SetCursor stored.
    mPlatform.SetMovieCursor(moviePlaying, showArrow);
}
