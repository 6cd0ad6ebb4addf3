// TPlatformHooks: how the layers below the app reach the running program. The platform registers it as the
// task, render and window host and as the asset manager lookup while it exists, and every answer comes from
// the platform's state at the time of the call (subsystems come and go during start-up and teardown).
#pragma once

#include "render/RenderHost.h"
#include "tasks/TaskHost.h"
#include "window/WindowHost.h"

class TPlatform;
struct TPlatformData;

class TPlatformHooks : public TTaskHost, public TRenderHost, public TWindowHost {
public:
    TPlatformHooks(TPlatform& platform, TPlatformData& data);
    ~TPlatformHooks() override;
    TPlatformHooks(const TPlatformHooks&) = delete;
    TPlatformHooks& operator=(const TPlatformHooks&) = delete;

    // Task and render host.
    int64_t Now() override;
    TTaskList* MainTaskList() override;
    // Render host.
    void Sleep(int milliseconds) override;
    bool IsActive() override;
    void ShowMessageBox(const std::string& title, const std::string& text) override;
    void PostQuit(int exitCode) override;
    TPoint GetPointerPosition() override;
    void RedrawAll() override;
    // Window host.
    TEventPump* FindPump() override;
    TRenderer* FindRenderer() override;
    TStringTable* FindStringTable() override;
    bool CopyToClipboard(const std::string& text) override;
    std::string GetClipboardText() override;
    void SetMovieCursor(bool moviePlaying, bool showArrow) override;

private:
    TPlatform& mPlatform;
    TPlatformData& mData;
};
