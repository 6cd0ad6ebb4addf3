// The event pump's rules, its translation table and the application window's procedure.
#include "platform/EventPump.h"

#include "platform/Automation.h"
#include "platform/PlatformBackend.h"
#include "platform/VirtualKeys.h"

#include <algorithm>

namespace {
// Fields left out are zero.
TPlatformEvent Event(int kind, int data = 0, int x = 0, int y = 0, int modifiers = 0) {
    return TPlatformEvent{kind, data, x, y, modifiers};
}
// Alt is passed in explicitly: TranslateKeyDown passes false and TranslateSysKeyDown passes true.
int Modifiers(bool shift, bool control, bool alt, bool extended) {
    return (shift ? kModShift : 0) | (control ? kModControl : 0) | (alt ? kModAlt : 0) | (extended ? kModExtended : 0);
}
} // namespace

TEventPump::TEventPump(TPlatformBackend& backend, TEventPumpHost& host) : mBackend(backend), mHost(host) {}

// This only records the request. GetEvent delivers kEventQuit when the queue is otherwise empty,
// or at once while the display is lost.
void TEventPump::PostQuit(int exitCode) {
    mQuitPosted = true;
    mExitCode = exitCode;
}

namespace {

bool IsPointerMessage(ESystemMessage type) {
    using enum ESystemMessage;
    switch (type) {
    case kMouseMove:
    case kLeftDown:
    case kLeftUp:
    case kRightDown:
    case kRightUp:
    case kMiddleDown:
    case kMiddleUp:
    case kXButtonDown:
    case kWheel:
    case kCaptureChanged:
    case kMouseHover:
    case kMouseLeave:
        return true;
    default:
        return false;
    }
}

} // namespace

// Turning relative mode on warps the pointer to the centre, so the first move's delta is measured
// from there.
void TEventPump::SetRelativeMouse(bool on, TPoint centre) {
    mRelativeMouse = on;
    mCentre = centre;
    if (on)
        mBackend.WarpPointer(centre.x, centre.y);
}

// Returns exactly one event per call, taking the first that applies in this order: pending flags
// in a fixed order, replayed events, one system message, a posted quit, and lastly idle work and a
// wait. Each pending flag is cleared before it is reported, so it fires once.
void TEventPump::GetEvent(TPlatformEvent& event) {
    // The guard keeps an exit code posted earlier from being replaced by 0. The check runs on
    // every call, so the quit is posted again whenever mQuitPosted is clear and the time has
    // passed.
    if (mAutomation && mAutomation->QuitDue() && !mQuitPosted)
        PostQuit(0);

    if (mPendingActivity) {
        mPendingActivity = false;
        // The display is paused before the loss of activity is reported.
        if (!mActive)
            mHost.PauseDisplay();
        event = Event(kEventActivity, mActive ? 1 : 0);
        return;
    }
    // A lost display is not restored while a quit waits, so the quit comes first.
    if (mHost.IsDisplayLost() && mQuitPosted) {
        mQuitPosted = false;
        event = Event(kEventQuit);
        return;
    }
    // Restoring is tried only when active and not minimised. The caller sees kEventNothing and
    // simply asks again.
    if (mHost.IsDisplayLost() && mActive && !mMinimised) {
        mHost.RestoreDisplay();
        event = Event(kEventNothing);
        return;
    }
    if (mPendingDisplayReset) {
        mPendingDisplayReset = false;
        event = Event(kEventDisplayReset);
        return;
    }
    if (mPendingRedraw) {
        mPendingRedraw = false;
        // A redraw restores a lost display even when the window is inactive.
        if (mHost.IsDisplayLost())
            mHost.RestoreDisplay();
        event = Event(kEventRedraw);
        return;
    }
    if (mPendingActivation) {
        mPendingActivation = false;
        event = Event(kEventActivity, mAppActive ? 1 : 0);
        return;
    }
    if (mPendingClose) {
        mPendingClose = false;
        event = Event(kEventClose);
        return;
    }
    if (mPendingMouseLeft) {
        mPendingMouseLeft = false;
        TPoint p = mHost.MapPointer(mBackend.GetPointerPosition());
        event = Event(kEventMouseLeave, 0, p.x, p.y);
        return;
    }

    // Replayed events stand in for system input that arrives already translated.
    if (mAutomation && mAutomation->NextEvent(event)) {
        // A replayed Alt+Return switches full screen as a typed one does.
        if (event.kind == kEventKeyDown && event.data == kVkReturn && (event.modifiers & kModAlt)) {
            // An embedded window never switches and reports 0.
            bool fullScreen = mEmbedded ? false : mHost.ToggleFullScreen();
            event = Event(kEventFullScreen, fullScreen ? 1 : 0);
        }
        // A replayed activity event is the application losing (data 0) or regaining the focus.
        if (event.kind == kEventActivity)
            SetAppActive(event.data != 0);
        return;
    }

    TSystemMessage message;
    // The message is translated and then also given to WindowProcedure. The state flags that
    // WindowProcedure sets are reported by later calls.
    if (mBackend.PeekMessage(message)) {
        // While a replay drives the pointer, the real pointer (moves, buttons, hover, leaving) would mix into it.
        if (mAutomation && mAutomation->IsReplaying() && IsPointerMessage(message.type)) {
            event = Event(kEventNothing);
            return;
        }
        event = Translate(message);
        WindowProcedure(message);
        return;
    }
    // A posted quit comes only when nothing else waits, as the system's quit message does.
    if (mQuitPosted) {
        mQuitPosted = false;
        event = Event(kEventQuit);
        return;
    }

    mHost.RunIdleWork();
    // Waits at least 1 ms, even when the host's idle time is zero or negative.
    mBackend.WaitForInput(std::max(mHost.IdleWaitMs(), 1));
    event = Event(kEventIdle);
}

// True swallows the message. The host's ignore setting drops buttons but never the wheel. After a
// click that activated the window, buttons and wheel within kClickSuppressionMs of it are dropped,
// and the first button-up ends suppression whether or not it is dropped. While rendering is
// suspended nothing is dropped, but the suppression flag is kept.
bool TEventPump::SuppressButton(ESystemMessage type) {
    using enum ESystemMessage;
    const bool down = type == kLeftDown || type == kRightDown || type == kMiddleDown || type == kXButtonDown;
    const bool up = type == kLeftUp || type == kRightUp || type == kMiddleUp;
    if (!down && !up && type != kWheel)
        return false;
    if (mHost.IgnoreMouseButtons() && type != kWheel)
        return true;
    if (!mSuppressClicks || mHost.IsRenderSuspended())
        return false;

    const bool recent = mBackend.GetTicks() - mSuppressStamp < kClickSuppressionMs;
    if (up) {
        mSuppressClicks = false;
        return recent;
    }
    return recent;
}

// Coordinates are cut to signed 16 bits before mapping, so an x of 65535 becomes -1.
TPlatformEvent TEventPump::PointerEvent(int kind, int x, int y) {
    TPoint p = mHost.MapPointer(TPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)});
    return Event(kind, 0, p.x, p.y);
}

TPlatformEvent TEventPump::Translate(const TSystemMessage& m) {
    using enum ESystemMessage;
    switch (m.type) {
    case kPaint:
        return Event(kEventRedraw);
    case kQuit:
        return Event(kEventQuit);
    case kKeyDown:
        return TranslateKeyDown(m);
    case kSysKeyDown:
        return TranslateSysKeyDown(m);
    case kKeyUp:
        return Event(kEventKeyUp, m.key);
    case kChar:
        return Event(kEventChar, m.key);
    case kMouseMove:
        return TranslateMouseMove(m);
    case kLeftDown:
    case kLeftUp:
    case kRightDown:
    case kRightUp:
    case kMiddleDown:
    case kMiddleUp:
    case kXButtonDown:
    case kWheel:
        return TranslateButton(m);
    case kCaptureChanged:
        // Capture taken by another window reports a leave; a change within the program's own
        // window reports nothing.
        return m.ownWindow ? Event(kEventNothing) : Event(kEventMouseLeave);
    case kMouseHover:
        // Asks the backend to watch for hover again, without touching leave tracking.
        mBackend.TrackMouse(true, false);
        return PointerEvent(kEventMouseHover, m.x, m.y);
    default:
        return Event(kEventNothing);
    }
}

TPlatformEvent TEventPump::TranslateKeyDown(const TSystemMessage& m) {
    // Insert passes only as shift+Insert (paste); alone or with other keys it is swallowed.
    if (m.key == kVkInsert && !(m.shift && !m.control))
        return Event(kEventNothing);
    return Event(kEventKeyDown, m.key, 0, 0, Modifiers(m.shift, m.control, false, m.extended));
}

// Alt+Return switches full screen and Alt+F1 toggles the frame counter and is swallowed. Other Alt
// keys become key-downs with kModAlt.
TPlatformEvent TEventPump::TranslateSysKeyDown(const TSystemMessage& m) {
    if (m.key == kVkReturn) {
        bool fullScreen = mEmbedded ? false : mHost.ToggleFullScreen();
        return Event(kEventFullScreen, fullScreen ? 1 : 0);
    }
    if (m.key == kVkF1) {
        mHost.ToggleFps();
        return Event(kEventNothing);
    }
    return Event(kEventKeyDown, m.key, 0, 0, Modifiers(m.shift, m.control, true, m.extended));
}

TPlatformEvent TEventPump::TranslateMouseMove(const TSystemMessage& m) {
    // Re-arms hover and leave tracking if either has lapsed; kMouseLeave in WindowProcedure clears
    // mLeaveArmed.
    if (!mHoverArmed || !mLeaveArmed) {
        mBackend.TrackMouse(!mHoverArmed, !mLeaveArmed);
        mHoverArmed = mLeaveArmed = true;
    }
    // The pointer is warped back to the centre after each move: with centre (400, 300), a move to
    // (410, 295) gives dx 10 and dy -5.
    if (mRelativeMouse) {
        int dx = m.x - mCentre.x;
        int dy = m.y - mCentre.y;
        mBackend.WarpPointer(mCentre.x, mCentre.y);
        return Event(kEventMouseMove, 0, dx, dy);
    }
    return PointerEvent(kEventMouseMove, m.x, m.y);
}

TPlatformEvent TEventPump::TranslateButton(const TSystemMessage& m) {
    using enum ESystemMessage;
    if (SuppressButton(m.type))
        return Event(kEventNothing);

    // Only down and wheel events carry Shift and Control; up events and the X buttons carry none.
    const int mods = Modifiers(m.shift, m.control, false, false);
    auto button = [&](int kind, int data, int modifiers) {
        TPlatformEvent e = PointerEvent(kind, m.x, m.y);
        e.data = data;
        e.modifiers = modifiers;
        return e;
    };
    switch (m.type) {
    case kLeftDown:
        // The mouse is captured from left or right down until the matching up, so a release
        // outside the window still arrives.
        mBackend.SetMouseCapture(true);
        return button(kEventLeftDown, 0, mods);
    case kLeftUp:
        mBackend.SetMouseCapture(false);
        return button(kEventLeftUp, 0, 0);
    case kRightDown:
        mBackend.SetMouseCapture(true);
        return button(kEventOtherButton, kOtherRightDown, mods);
    case kRightUp:
        mBackend.SetMouseCapture(false);
        return button(kEventOtherButton, kOtherRightUp, 0);
    case kMiddleDown:
        return button(kEventOtherButton, kOtherMiddleDown, mods);
    case kMiddleUp:
        return button(kEventOtherButton, kOtherMiddleUp, 0);
    case kXButtonDown:
        // Only X buttons 1 and 2 are reported; any other button number is dropped.
        if (m.button == 1)
            return button(kEventOtherButton, kOtherX1Down, 0);
        if (m.button == 2)
            return button(kEventOtherButton, kOtherX2Down, 0);
        return Event(kEventNothing);
    case kWheel:
        // A zero wheel delta is dropped; its sign picks forward or back.
        if (m.wheel == 0)
            return Event(kEventNothing);
        return button(kEventOtherButton, m.wheel > 0 ? kOtherWheelForward : kOtherWheelBack, mods);
    default:
        return Event(kEventNothing);
    }
}

// Only a real change queues an activity event and pauses or resumes sound.
void TEventPump::SetActivity(bool active) {
    if (active == mActive)
        return;
    mActive = active;
    mPendingActivity = true;
    mHost.PauseSound(!active);
}

// There is no check for an unchanged state, so setting the same value again still pauses or
// resumes sound.
void TEventPump::SetAppActive(bool active) {
    mAppActive = active;
    mHost.PauseSound(!active);
    // A full-screen display left in the background is restored when the application comes back.
    if (!active && mHost.IsDisplayFullScreen())
        mDisplayNeedsRestore = true;
    if (active && mDisplayNeedsRestore) {
        mDisplayNeedsRestore = false;
        mHost.RestoreDisplay();
    }
}

// Only updates state and pending flags. The events those flags stand for come from later GetEvent
// calls.
void TEventPump::WindowProcedure(const TSystemMessage& m) {
    using enum ESystemMessage;
    switch (m.type) {
    case kDestroy:
        PostQuit(0);
        break;
    case kClose:
        mPendingClose = true;
        break;
    case kSize:
        mMinimised = m.minimised;
        // Minimising makes the pump inactive, and any other size message makes it active.
        SetActivity(!m.minimised);
        break;
    case kActivateApp:
        SetAppActive(m.active);
        // Activation is reported even when the state did not change.
        mPendingActivation = true;
        break;
    case kMouseActivate:
        if (!mEmbedded) {
            // Clicks that activate the window are stamped for SuppressButton; an embedded window
            // never suppresses clicks.
            mSuppressClicks = true;
            mSuppressStamp = mBackend.GetTicks();
        }
        break;
    case kDisplayChange:
        // Display changes are passed to the host only while the application is in the background.
        if (!mAppActive)
            mHost.DisplaySettingsChanged();
        break;
    case kMouseLeave:
        // In relative mode, leaving the window is undone by warping the pointer back. Leave
        // tracking lapses either way and is re-armed on the next move.
        if (mRelativeMouse) {
            mBackend.WarpPointer(mCentre.x, mCentre.y);
        } else {
            mPendingMouseLeft = true;
        }
        mLeaveArmed = false;
        break;
    default:
        break;
    }
}
