// TPlatform: the operations the game uses, and the engine side of the event pump.
#include "app/Platform.h"
#include "base/CurrentInstance.h"

#include "app/PlatformData.h"
#include "app/PlatformHooks.h"
#include "base/Log.h"
#include "config/StringTable.h"
#include "files/AssetManager.h"
#include "platform/Automation.h"
#include "platform/InstanceGuard.h"
#include "platform/PlatformBackend.h"
#include "render/Renderer.h"
#include "sound/SoundManager.h"
#include "tasks/TaskList.h"
#include "window/ModalWindow.h"
#include "window/Screen.h"
#include "window/WindowManager.h"

#include <algorithm>

// Returns whatever the registry holds. The constructor enters this platform and the destructor
// leaves it.
TPlatform* GetPlatform() {
    return TCurrentInstance<TPlatform>::Get();
}

// The pump is built first with this platform as its host. The platform becomes current before the
// hooks are made, because the hooks register hosts whose calls come back into the platform.
TPlatform::TPlatform(TPlatformData& data) : mData(data) {
    mData.pump = std::make_unique<TEventPump>(*mData.backend, *this);
    mData.pump->SetEmbedded(mData.embedded);
    if (mData.automation)
        mData.pump->SetAutomation(mData.automation.get());
    TCurrentInstance<TPlatform>::Enter(this);
    mHooks = std::make_unique<TPlatformHooks>(*this, mData);
}

// The hooks are released while the platform is still current, so no host registration outlives it.
TPlatform::~TPlatform() {
    mHooks.reset();
    TCurrentInstance<TPlatform>::Leave(this);
}

void TPlatform::GetEvent(TPlatformEvent& event) {
    mData.pump->GetEvent(event);
    // Replayed pointer events place the drawn cursor, so screenshots do not depend on the real pointer.
    bool pointer = event.kind == kEventLeftDown || event.kind == kEventOtherButton || event.kind == kEventLeftUp ||
                   event.kind == kEventMouseMove || event.kind == kEventMouseHover;
    if (pointer && mData.automation && mData.renderer)
        mData.renderer->NoteReplayedPointer(TPoint{event.x, event.y});
}

void TPlatform::SetWindowTitle(const std::string& title) {
    mData.backend->SetWindowTitle(title);
}

std::string TPlatform::GetWindowTitle() const {
    return mData.backend->GetWindowTitle();
}

void TPlatform::SetCursor(std::shared_ptr<TTexture> image, int hotX, int hotY, bool useSystemCursor) {
    // The image is kept even when the system cursor is asked for, so SetMovieCursor can put back
    // exactly this state later. The system cursor also shows whenever there is no image.
    mCursor = std::move(image);
    mCursorHotSpot = TPoint{hotX, hotY};
    mUseSystemCursor = useSystemCursor;
    if (mData.renderer)
        mData.renderer->SetCursor(useSystemCursor ? nullptr : mCursor, mCursorHotSpot);
    mData.backend->ShowSystemCursor(useSystemCursor || !mCursor);
}

void TPlatform::SetMovieCursor(bool moviePlaying, bool showArrow) {
    if (!moviePlaying) {
        // Leaving a movie reapplies the stored image, hot spot and system-cursor choice.
        SetCursor(mCursor, mCursorHotSpot.x, mCursorHotSpot.y, mUseSystemCursor);
        return;
    }
    if (mData.renderer)
        mData.renderer->SetCursor(nullptr, mCursorHotSpot);
    mData.backend->ShowSystemCursor(showArrow);
}

bool TPlatform::SetDisplay(int width, int height, bool fullScreen) {
    // An embedded program always gets a window. The root layer is sized or created even when there
    // is no renderer, and the call then answers false.
    if (mData.embedded)
        fullScreen = false;
    // The root layer: made on first use and pushed as the bottom of the modal stack; it follows the display size.
    if (mData.windowManager) {
        if (TModalWindow* root = mData.windowManager->GetRoot())
            root->SetSize(width, height);
        else
            mData.windowManager->SetRoot(new TScreen, width, height);
    }
    if (!mData.renderer)
        return false;
    const bool ok = mData.renderer->SetDisplayMode(width, height, fullScreen);
    Log("Display %dx%d %s%s", width, height, fullScreen ? "full screen" : "in a window", ok ? "" : " failed");
    return ok;
}

bool TPlatform::IsFullScreen() const {
    return mData.renderer && mData.renderer->IsFullScreen();
}

bool TPlatform::SetFullScreen(bool fullScreen) {
    // Refused when embedded or without a renderer, which leaves the current mode unchanged.
    if (!mData.renderer || mData.embedded)
        return false;
    return mData.renderer->SetFullScreen(fullScreen);
}

TWindowManager& TPlatform::GetWindowManager() {
    // The Get accessors dereference without a check, so the subsystem must exist. The Find
    // accessors below answer null instead.
    return *mData.windowManager;
}
TAssetManager& TPlatform::GetAssetManager() {
    return *mData.assetManager;
}
TSoundManager& TPlatform::GetSoundManager() {
    return *mData.soundManager;
}
TStringTable& TPlatform::GetStringTable() {
    return *mData.stringTable;
}
TTaskList& TPlatform::GetTaskList() {
    return *mData.taskList;
}
TRenderer& TPlatform::GetRenderer() {
    return *mData.renderer;
}
TRenderer* TPlatform::FindRenderer() {
    return mData.renderer.get();
}
TTaskList* TPlatform::FindTaskList() {
    return mData.taskList.get();
}
TAssetManager* TPlatform::FindAssetManager() {
    return mData.assetManager.get();
}
TSoundManager* TPlatform::FindSoundManager() {
    return mData.soundManager.get();
}
TStringTable* TPlatform::FindStringTable() {
    return mData.stringTable.get();
}
const TFolders& TPlatform::GetFolders() const {
    return mData.folders;
}
TEventPump& TPlatform::GetPump() {
    return *mData.pump;
}
TPlatformBackend& TPlatform::GetBackend() {
    return *mData.backend;
}

uint32_t TPlatform::GetRandom() {
    return mData.random.Next();
}

uint64_t TPlatform::GetTime() const {
    // Backend ticks minus the start time taken at start-up, so time begins near 0.
    return mData.backend->GetTicks() - mData.startTime;
}

bool TPlatform::CopyToClipboard(const std::string& text) {
    return mData.backend->SetClipboardText(text);
}

std::string TPlatform::GetClipboardText() {
    return mData.backend->GetClipboardText();
}

void TPlatform::Sleep(int milliseconds) {
    mData.backend->Delay(milliseconds);
}

void TPlatform::PostQuit(int exitCode) {
    mData.pump->PostQuit(exitCode);
}

bool TPlatform::IsActive() const {
    // Active only when the pump sees the window active and the application active.
    return mData.pump->IsActive() && mData.pump->IsAppActive();
}

void TPlatform::SetRelativeMouse(bool on, TPoint centre) {
    mData.pump->SetRelativeMouse(on, centre);
}

void TPlatform::ShowMessageBox(const std::string& title, const std::string& text) {
    // The text is always logged. Under active automation no box appears, so a replay never stops
    // on a modal dialog.
    Log("%s: %s", title.c_str(), text.c_str());
    if (mData.automation && mData.automation->IsActive())
        return;
    mData.backend->ShowMessageBox(title, text);
}

void TPlatform::PauseDisplay() {
    // Only a full-screen display is paused. A windowed display is left drawing.
    if (mData.renderer && IsFullScreen())
        mData.renderer->Pause();
}

bool TPlatform::IsDisplayLost() {
    return mData.renderer && mData.renderer->IsLost();
}

void TPlatform::RestoreDisplay() {
    if (mData.renderer)
        mData.renderer->Restore();
}

bool TPlatform::ToggleFullScreen() {
    // The answer is the state after the attempt. It stays the old state when SetFullScreen refuses
    // (embedded, no renderer).
    SetFullScreen(!IsFullScreen());
    return IsFullScreen();
}

void TPlatform::ToggleFps() {
    if (mData.renderer)
        mData.renderer->ToggleFps();
}

bool TPlatform::IsDisplayFullScreen() {
    return IsFullScreen();
}

TPoint TPlatform::MapPointer(TPoint client) {
    return mData.renderer ? mData.renderer->MapPointer(client) : client;
}

void TPlatform::PauseSound(bool pause) {
    if (mData.soundManager)
        mData.soundManager->Pause(pause);
}

void TPlatform::RunIdleWork() {
    // Sound is updated first, then tasks run at the current time, then any raise request from a
    // second copy is handled.
    if (mData.soundManager)
        mData.soundManager->Update();
    if (mData.taskList)
        mData.taskList->RunDue(GetTime());
    if (mData.instanceGuard && mData.instanceGuard->PollRaiseRequest()) {
        Log("Another copy was started; bringing this one to the front");
        mData.backend->RaiseWindow();
    }
}

// The loop sleeps until the next due task or frame; the sound thread and the single-instance check still get
// a look at least this often.
int TPlatform::IdleWaitMs() {
    // Example: no automation, a clean picture, main tasks due in 20 ms and top modal tasks due in
    // 5 ms give 5. A task already due (0 or less) gives 1, and the floor of 1 keeps the wait from
    // ever being zero.
    constexpr int64_t kLongestWaitMs = 50;
    if (mData.automation && mData.automation->IsActive())
        return 1; // Replays and screenshots keep their own timing
    int64_t wait = kLongestWaitMs;
    if (mData.taskList)
        wait = std::min(wait, mData.taskList->TimeUntilReady());
    if (TWindowManager* manager = mData.windowManager.get()) {
        // A changed picture or a movie keeps the short wait; frames are paced by the window manager.
        if (manager->IsDirty() || manager->IsRenderSuspended() || (mData.renderer && mData.renderer->IsFrameWanted()))
            return 1;
        if (TModalWindow* top = manager->GetTopModal())
            wait = std::min(wait, top->GetTaskList().TimeUntilReady());
    }
    return static_cast<int>(std::max<int64_t>(wait, 1));
}

bool TPlatform::IsRenderSuspended() {
    return mData.windowManager && mData.windowManager->IsRenderSuspended();
}

bool TPlatform::IgnoreMouseButtons() {
    return mData.windowManager && mData.windowManager->IgnoreMouseButtons();
}

void TPlatform::DisplaySettingsChanged() {
    // Reacts the same way as PauseDisplay: only a full-screen display is paused.
    if (mData.renderer && IsFullScreen())
        mData.renderer->Pause();
}
