// The event pump: pending state changes first, then one translated system message, else an idle tick.
// Also the application window's procedure, which turns window-level messages into pending state.
#pragma once

#include "base/PlatformEvent.h"
#include "base/Types.h"
#include "platform/SystemMessage.h"

#include <cstdint>

class TPlatformBackend;
class TAutomation;

// What the pump asks of the rest of the engine (renderer, sound, tasks, window manager).
class TEventPumpHost {
public:
    virtual ~TEventPumpHost() = default;
    virtual void PauseDisplay() = 0;
    virtual bool IsDisplayLost() = 0;
    virtual void RestoreDisplay() = 0;
    // Switches between windowed and full screen; answers the new full-screen flag.
    virtual bool ToggleFullScreen() = 0;
    virtual void ToggleFps() = 0;
    virtual bool IsDisplayFullScreen() = 0;
    virtual TPoint MapPointer(TPoint client) = 0;
    virtual void PauseSound(bool pause) = 0;
    // Sound stream refills and due tasks, run when no message is waiting.
    virtual void RunIdleWork() = 0;
    // How long the loop may wait for input before the next task, animation or frame is due.
    virtual int IdleWaitMs() { return 1; }
    virtual bool IsRenderSuspended() = 0;
    virtual bool IgnoreMouseButtons() = 0;
    virtual void DisplaySettingsChanged() = 0;
};

class TEventPump {
public:
    static constexpr uint64_t kClickSuppressionMs = 400;

    TEventPump(TPlatformBackend& backend, TEventPumpHost& host);

    // Fills the next event; when nothing waits, sleeps until input comes or the host's next work is due.
    void GetEvent(TPlatformEvent& event);

    // Queues a quit message behind whatever is waiting.
    void PostQuit(int exitCode);
    int GetExitCode() const { return mExitCode; }
    bool IsQuitPosted() const { return mQuitPosted; }

    void SetEmbedded(bool embedded) { mEmbedded = embedded; }
    // In relative-mouse mode moves report deltas from the centre and the pointer is warped back there.
    void SetRelativeMouse(bool on, TPoint centre);
    bool IsRelativeMouse() const { return mRelativeMouse; }
    void SetAutomation(TAutomation* automation) { mAutomation = automation; }

    void RequestRedraw() { mPendingRedraw = true; }
    void RequestDisplayReset() { mPendingDisplayReset = true; }

    bool IsActive() const { return mActive; }
    bool IsAppActive() const { return mAppActive; }
    bool IsMinimised() const { return mMinimised; }
    bool NeedsDisplayRestore() const { return mDisplayNeedsRestore; }

    // The translation table and the window procedure, one message each.
    TPlatformEvent Translate(const TSystemMessage& message);
    void WindowProcedure(const TSystemMessage& message);

private:
    bool SuppressButton(ESystemMessage type);
    TPlatformEvent PointerEvent(int kind, int x, int y);
    TPlatformEvent TranslateKeyDown(const TSystemMessage& message);
    TPlatformEvent TranslateSysKeyDown(const TSystemMessage& message);
    TPlatformEvent TranslateMouseMove(const TSystemMessage& message);
    TPlatformEvent TranslateButton(const TSystemMessage& message);
    void SetActivity(bool active);
    // The application gained or lost the focus: sound pauses in the background, and a full-screen display
    // is restored on return.
    void SetAppActive(bool active);

    TPlatformBackend& mBackend;
    TEventPumpHost& mHost;
    TAutomation* mAutomation = nullptr;

    bool mEmbedded = false;

    bool mActive = true;
    bool mAppActive = true;
    bool mMinimised = false;
    bool mPendingActivity = false;
    bool mPendingActivation = false;
    bool mPendingClose = false;
    bool mPendingRedraw = false;
    bool mPendingDisplayReset = false;
    bool mPendingMouseLeft = false;
    bool mDisplayNeedsRestore = false;

    bool mQuitPosted = false;
    int mExitCode = 0;

    bool mRelativeMouse = false;
    TPoint mCentre;
    bool mHoverArmed = false;
    bool mLeaveArmed = false;
    bool mSuppressClicks = false;
    uint64_t mSuppressStamp = 0;
};
