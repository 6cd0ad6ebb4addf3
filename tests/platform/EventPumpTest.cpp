// The event pump on the headless platform: rule order, translation table, click suppression, special keys.
#include "PumpFixture.h"

#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

using enum ESystemMessage;

namespace {

// Builds a keyboard message on top of Msg. Any modifier or extended flag not passed stays false,
// so each table row lists only what it holds.
TSystemMessage Key(ESystemMessage type, int vk, bool shift = false, bool control = false, bool extended = false) {
    TSystemMessage m = Msg(type);
    m.key = vk;
    m.shift = shift;
    m.control = control;
    m.extended = extended;
    return m;
}
// Stores x and y exactly as given, so a row can pass a raw 16-bit value such as 0xfffe to check
// that the pump reads it as signed.
TSystemMessage Pointer(ESystemMessage type, int x, int y, bool shift = false, bool control = false) {
    TSystemMessage m = Msg(type);
    m.x = x;
    m.y = y;
    m.shift = shift;
    m.control = control;
    return m;
}
// The wheel always sits at (5, 6) with control held. Only the sign of delta matters to the
// expected records: forward (1) gives code 6 and back (-2) gives code 7.
TSystemMessage Wheel(int delta) {
    TSystemMessage m = Pointer(kWheel, 5, 6, false, true);
    m.wheel = delta;
    return m;
}
// X-button press at (1, 2). Button 1 is expected as code 4 and button 2 as code 5, while 0 is
// expected to translate to nothing.
TSystemMessage XButton(int button) {
    TSystemMessage m = Pointer(kXButtonDown, 1, 2);
    m.button = button;
    return m;
}

} // namespace

// With nothing queued, one GetEvent returns idle, runs the host's idle work once and waits once.
// After that single wait the null backend's clock reads 1.
TEST(EventPump, IdleTickRunsIdleWorkAndWaitsOneMillisecond) {
    TPumpFixture f;
    EXPECT_EQ(f.Next(), (TPlatformEvent{kEventIdle, 0, 0, 0, 0}));
    EXPECT_EQ(f.host.calls, std::vector<std::string>{"Idle"});
    EXPECT_EQ(f.backend.WaitCount(), 1);
    EXPECT_EQ(f.backend.GetTicks(), 1u);
}

// Each row gets a fresh fixture, so state left by one message (capture, tracking, click
// suppression) cannot change the next row's result.
TEST(EventPump, TranslationTable) {
    struct TCase {
        const char* what;
        TSystemMessage message;
        TPlatformEvent expected;
    };
    // Only the down rows expect modifiers: key up, left up and right up all hold shift yet expect
    // 0. The right, middle, X and wheel buttons share one kind and differ by code: right 0/1
    // (up/down), middle 2/3, X 4/5, wheel 6/7. The alt row gets its alt bit from kSysKeyDown,
    // since no alt flag is set on the message.
    const TCase cases[] = {
        {"paint", Msg(kPaint), {kEventRedraw, 0, 0, 0, 0}},
        {"quit", Msg(kQuit), {kEventQuit, 0, 0, 0, 0}},
        {"key down", Key(kKeyDown, 'A', true, true), {kEventKeyDown, 'A', 0, 0, kModShift | kModControl}},
        {"extended key", Key(kKeyDown, kVkLeft, false, false, true), {kEventKeyDown, kVkLeft, 0, 0, kModExtended}},
        {"alt key", Key(kSysKeyDown, 'X', true, true), {kEventKeyDown, 'X', 0, 0, kModShift | kModControl | kModAlt}},
        {"key up", Key(kKeyUp, kVkEscape, true), {kEventKeyUp, kVkEscape, 0, 0, 0}},
        {"character", Key(kChar, 0xe0), {kEventChar, 0xe0, 0, 0, 0}},
        {"move", Pointer(kMouseMove, 10, 20, true), {kEventMouseMove, 0, 10, 20, 0}},
        {"negative 16-bit x", Pointer(kMouseMove, 0xfffe, 3), {kEventMouseMove, 0, -2, 3, 0}},
        {"left down", Pointer(kLeftDown, 1, 2, true, true), {kEventLeftDown, 0, 1, 2, kModShift | kModControl}},
        {"left up", Pointer(kLeftUp, 1, 2, true), {kEventLeftUp, 0, 1, 2, 0}},
        {"right down", Pointer(kRightDown, 3, 4, false, true), {kEventOtherButton, 1, 3, 4, kModControl}},
        {"right up", Pointer(kRightUp, 3, 4, true), {kEventOtherButton, 0, 3, 4, 0}},
        {"middle down", Pointer(kMiddleDown, 3, 4, true), {kEventOtherButton, 3, 3, 4, kModShift}},
        {"middle up", Pointer(kMiddleUp, 3, 4), {kEventOtherButton, 2, 3, 4, 0}},
        {"first X button", XButton(1), {kEventOtherButton, 4, 1, 2, 0}},
        {"second X button", XButton(2), {kEventOtherButton, 5, 1, 2, 0}},
        {"unflagged X button", XButton(0), {kEventNothing, 0, 0, 0, 0}},
        {"wheel forward", Wheel(1), {kEventOtherButton, 6, 5, 6, kModControl}},
        {"wheel back", Wheel(-2), {kEventOtherButton, 7, 5, 6, kModControl}},
        {"capture lost", Msg(kCaptureChanged), {kEventMouseLeave, 0, 0, 0, 0}},
        {"capture to us",
         [] {
             // ownWindow marks capture moving to this window, so no mouse-leave is expected,
             // unlike the plain capture-lost row above.
             TSystemMessage m = Msg(kCaptureChanged);
             m.ownWindow = true;
             return m;
         }(),
         {kEventNothing, 0, 0, 0, 0}},
        {"hover", Pointer(kMouseHover, 7, 8), {kEventMouseHover, 0, 7, 8, 0}},
        {"other", Msg(kOther), {kEventNothing, 0, 0, 0, 0}},
        {"close", Msg(kClose), {kEventNothing, 0, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        TPumpFixture f;
        // Streaming the row name makes a failure say which case broke.
        EXPECT_EQ(f.Send(c.message), c.expected) << c.what;
    }
}

// Messages handed straight to WindowProcedure only set pending states. Next then delivers all of
// them, in a fixed order, before it reads the paint waiting in the backend queue.
TEST(EventPump, PendingStatesComeFirstInTheirFixedOrder) {
    TPumpFixture f;
    // Minimise (activity off), lose focus (activation change), close, leave: all pending at once.
    TSystemMessage minimise = Msg(kSize);
    minimise.minimised = true;
    TSystemMessage deactivate = Msg(kActivateApp);
    deactivate.active = false;
    // These go to WindowProcedure directly, not through the backend queue, so no message is left
    // behind and only pending state remains.
    for (const TSystemMessage& m : {minimise, deactivate, Msg(kClose), Msg(kMouseLeave)})
        f.pump.WindowProcedure(m);
    f.pump.RequestRedraw();
    f.pump.RequestDisplayReset();
    // The leave record takes its coordinates from where the pointer is when the record is
    // delivered, here (33, 44), not from the message.
    f.backend.SetPointer(TPoint{33, 44});
    f.backend.Push(Msg(kPaint));

    // Expected order: an activity record, the display reset, the redraw request, a second activity
    // record, close and leave. Only then comes the queued paint, and then idle.
    EXPECT_EQ(f.Next(), (TPlatformEvent{kEventActivity, 0, 0, 0, 0}));
    EXPECT_EQ(f.Next().kind, kEventDisplayReset);
    EXPECT_EQ(f.Next().kind, kEventRedraw);
    EXPECT_EQ(f.Next(), (TPlatformEvent{kEventActivity, 0, 0, 0, 0}));
    EXPECT_EQ(f.Next().kind, kEventClose);
    EXPECT_EQ(f.Next(), (TPlatformEvent{kEventMouseLeave, 0, 33, 44, 0}));
    EXPECT_EQ(f.Next().kind, kEventRedraw); // Only now the waiting paint message
    EXPECT_EQ(f.Next().kind, kEventIdle);
    // Becoming inactive paused the display once and the sound on each change.
    EXPECT_EQ(std::count(f.host.calls.begin(), f.host.calls.end(), "PauseDisplay"), 1);
    EXPECT_EQ(std::count(f.host.calls.begin(), f.host.calls.end(), "PauseSound"), 2);
}

// The host reports a lost display while a quit is pending. The quit comes out first. The next call
// restores the display and returns nothing rather than idle.
TEST(EventPump, LostDisplayRules) {
    TPumpFixture f;
    f.host.lost = true;
    // The value passed to PostQuit is read back later as the exit code.
    f.pump.PostQuit(3);
    EXPECT_EQ(f.Next().kind, kEventQuit); // A waiting quit wins over the restore
    EXPECT_EQ(f.Next().kind, kEventNothing);
    // Only RestoreDisplay was called, so neither call ran the idle work.
    EXPECT_EQ(f.host.calls, std::vector<std::string>{"RestoreDisplay"});
    EXPECT_EQ(f.pump.GetExitCode(), 3);

    // Minimised, the lost display is left alone until the window comes back.
    TSystemMessage minimise = Msg(kSize);
    minimise.minimised = true;
    f.pump.WindowProcedure(minimise);
    // Clearing the log here means only restore attempts made while minimised are counted below.
    f.host.calls.clear();
    EXPECT_EQ(f.Next().kind, kEventActivity);
    EXPECT_EQ(f.Next().kind, kEventIdle);
    // The display is still reported lost, but while minimised the pump reaches idle without trying
    // to restore it.
    EXPECT_EQ(std::count(f.host.calls.begin(), f.host.calls.end(), "RestoreDisplay"), 0);
}

// The quit posted after the paint is already queued comes out second, so PostQuit does not jump
// the backend queue.
TEST(EventPump, PostedQuitWaitsBehindOtherMessages) {
    TPumpFixture f;
    f.backend.Push(Msg(kPaint));
    f.pump.PostQuit(0);
    EXPECT_EQ(f.Next().kind, kEventRedraw);
    EXPECT_EQ(f.Next().kind, kEventQuit);
    EXPECT_EQ(f.Next().kind, kEventIdle);
}

// The close message itself yields nothing. The close record arrives on the following call, and the
// window is not destroyed.
TEST(EventPump, CloseBoxOnlyAsksAndTheWindowStays) {
    TPumpFixture f;
    f.backend.CreateAppWindow(TAppWindowDesc{});
    EXPECT_EQ(f.Send(Msg(kClose)).kind, kEventNothing);
    EXPECT_EQ(f.Next().kind, kEventClose);
    EXPECT_TRUE(f.backend.HasAppWindow());
    EXPECT_EQ(f.Next().kind, kEventIdle);
}

// The activation moment is pinned at tick 1000 on the null backend. A press 399 ms later is
// swallowed and one 401 ms later passes, which puts the boundary at 400.
TEST(EventPump, ActivationClickIsSuppressedFor400Milliseconds) {
    struct TCase {
        uint64_t delay;
        int downKind;
        int upKind;
    };
    for (TCase c : {TCase{399, kEventNothing, kEventNothing}, TCase{401, kEventLeftDown, kEventLeftUp}}) {
        TPumpFixture f;
        f.backend.SetTicks(1000);
        f.Send(Msg(kMouseActivate));
        f.backend.SetTicks(1000 + c.delay);
        EXPECT_EQ(f.Send(Pointer(kLeftDown, 5, 5)).kind, c.downKind) << c.delay;
        // Inside the window the button-up is swallowed together with the press.
        EXPECT_EQ(f.Send(Pointer(kLeftUp, 5, 5)).kind, c.upKind) << c.delay;
        // The button-up ended the suppression: the next click always passes.
        EXPECT_EQ(f.Send(Pointer(kLeftDown, 5, 5)).kind, kEventLeftDown) << c.delay;
    }
}

// After an activation the wheel and the right button are dropped too. While the host reports
// rendering suspended, a middle press passes. With ignoreButtons set, a left press is still
// dropped even at tick 5000.
TEST(EventPump, SuppressionCoversOtherButtonsAndWheelButNotWhileAMoviePlays) {
    TPumpFixture f;
    f.Send(Msg(kMouseActivate));
    EXPECT_EQ(f.Send(Wheel(1)).kind, kEventNothing);
    EXPECT_EQ(f.Send(Pointer(kRightDown, 1, 1)).kind, kEventNothing);
    f.host.renderSuspended = true;
    EXPECT_EQ(f.Send(Pointer(kMiddleDown, 1, 1)).kind, kEventOtherButton);
    f.host.renderSuspended = false;
    f.host.ignoreButtons = true;
    f.backend.SetTicks(5000);
    EXPECT_EQ(f.Send(Pointer(kLeftDown, 1, 1)).kind, kEventNothing);
}

// Insert is sent as an extended key. Only shift on its own lets it through, with the extended bit
// kept. Insert alone, with control, or with shift and control yields nothing.
TEST(EventPump, InsertPassesOnlyWithExactlyShift) {
    struct TCase {
        bool shift, control;
        TPlatformEvent expected;
    };
    const TCase cases[] = {
        {false, false, {kEventNothing, 0, 0, 0, 0}},
        {true, false, {kEventKeyDown, kVkInsert, 0, 0, kModShift | kModExtended}},
        {false, true, {kEventNothing, 0, 0, 0, 0}},
        {true, true, {kEventNothing, 0, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        TPumpFixture f;
        EXPECT_EQ(f.Send(Key(kKeyDown, kVkInsert, c.shift, c.control, true)), c.expected) << c.shift << c.control;
    }
}

// Alt+Return calls ToggleFullScreen and reports the state it returns (1, then 0). Alt+F1 toggles
// the frame counter and reports nothing. An embedded pump reports full screen 0 and asks nothing
// of the host.
TEST(EventPump, AltReturnTogglesFullScreenAndAltF1TheBanner) {
    TPumpFixture f;
    EXPECT_EQ(f.Send(Key(kSysKeyDown, kVkReturn)), (TPlatformEvent{kEventFullScreen, 1, 0, 0, 0}));
    EXPECT_EQ(f.Send(Key(kSysKeyDown, kVkReturn)), (TPlatformEvent{kEventFullScreen, 0, 0, 0, 0}));
    EXPECT_EQ(f.Send(Key(kSysKeyDown, kVkF1)).kind, kEventNothing);
    EXPECT_EQ(f.host.calls, (std::vector<std::string>{"ToggleFullScreen", "ToggleFullScreen", "ToggleFps"}));

    TPumpFixture embedded;
    embedded.pump.SetEmbedded(true);
    EXPECT_EQ(embedded.Send(Key(kSysKeyDown, kVkReturn)), (TPlatformEvent{kEventFullScreen, 0, 0, 0, 0}));
    EXPECT_TRUE(embedded.host.calls.empty());
}

// A press of either button takes mouse capture, and its release gives it back.
TEST(EventPump, ButtonsCaptureAndReleaseTheMouse) {
    TPumpFixture f;
    f.Send(Pointer(kLeftDown, 1, 1));
    EXPECT_TRUE(f.backend.IsCaptured());
    f.Send(Pointer(kLeftUp, 1, 1));
    EXPECT_FALSE(f.backend.IsCaptured());
    f.Send(Pointer(kRightDown, 1, 1));
    EXPECT_TRUE(f.backend.IsCaptured());
    f.Send(Pointer(kRightUp, 1, 1));
    EXPECT_FALSE(f.backend.IsCaptured());
}

// The first move asks for hover and leave tracking, and the second move asks for nothing. After a
// leave, the next move asks for leave only, and a hover then asks for hover.
TEST(EventPump, MovesArmTrackingOnceAndLeaveRearmsIt) {
    TPumpFixture f;
    f.Send(Pointer(kMouseMove, 1, 1));
    f.Send(Pointer(kMouseMove, 2, 2));
    EXPECT_EQ(f.backend.TrackRequests(), std::vector<std::string>{"hover+leave"});
    f.Send(Msg(kMouseLeave));
    EXPECT_EQ(f.Next().kind, kEventMouseLeave);
    f.Send(Pointer(kMouseMove, 3, 3));
    EXPECT_EQ(f.backend.TrackRequests(), (std::vector<std::string>{"hover+leave", "leave"}));
    f.Send(Pointer(kMouseHover, 3, 3));
    EXPECT_EQ(f.backend.TrackRequests().back(), "hover");
}

TEST(EventPump, RelativeMouseReportsDeltasAndWarpsBack) {
    TPumpFixture f;
    f.pump.SetRelativeMouse(true, TPoint{400, 300});
    // In relative mode a move reports its offset from the centre: 410-400 gives 10 and 295-300
    // gives -5. The pointer is then warped back to (400, 300).
    EXPECT_EQ(f.Send(Pointer(kMouseMove, 410, 295)), (TPlatformEvent{kEventMouseMove, 0, 10, -5, 0}));
    ASSERT_FALSE(f.backend.Warps().empty());
    EXPECT_EQ(f.backend.Warps().back(), (TPoint{400, 300}));
    // Leaving the window in relative mode pulls the pointer back instead of reporting a leave.
    f.Send(Msg(kMouseLeave));
    // A leave in relative mode produces no record, so the very next call is idle.
    EXPECT_EQ(f.Next().kind, kEventIdle);
}

// Losing activation in full screen reports activity 0 and marks the display for restore. Regaining
// it reports activity 1, clears the mark and calls RestoreDisplay exactly once.
TEST(EventPump, DeactivatedFullScreenDisplayIsRestoredOnReturn) {
    TPumpFixture f;
    f.host.fullScreen = true;
    TSystemMessage message = Msg(kActivateApp);
    message.active = false;
    EXPECT_EQ(f.Send(message).kind, kEventNothing);
    EXPECT_EQ(f.Next(), (TPlatformEvent{kEventActivity, 0, 0, 0, 0}));
    EXPECT_TRUE(f.pump.NeedsDisplayRestore());
    message.active = true;
    f.Send(message);
    EXPECT_EQ(f.Next(), (TPlatformEvent{kEventActivity, 1, 0, 0, 0}));
    EXPECT_FALSE(f.pump.NeedsDisplayRestore());
    EXPECT_EQ(std::count(f.host.calls.begin(), f.host.calls.end(), "RestoreDisplay"), 1);
}
