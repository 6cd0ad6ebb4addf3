// The SDL platform with a real window (under a virtual X server): the close box only asks, the window
// stays; the display draws and reads back.
#include "platform/sdl/SdlBackend.h"
#include "PumpFixture.h"
#include "platform/EventPump.h"

#include <gtest/gtest.h>

namespace {
bool HaveDisplay() {
    return std::getenv("DISPLAY") != nullptr;
}
} // namespace

TEST(SdlBackend, CloseBoxYieldsCloseAndTheWindowSurvives) {
    if (!HaveDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    platform::sdl::TSdlBackend backend;
    ASSERT_TRUE(backend.IsReady());
    ASSERT_TRUE(backend.CreateAppWindow(TAppWindowDesc{"Skerryworks", 480, 360}));
    EXPECT_EQ(backend.GetWindowTitle(), "Skerryworks");

    TRecordingHost host;
    TEventPump pump(backend, host);
    TPlatformEvent event;
    // Let the window's start-up events pass.
    for (int i = 0; i < 50; ++i)
        pump.GetEvent(event);

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = 1;
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    // The window system may still be sending its own events first: read until the close arrives (the bound only
    // ends a broken run; each read waits for input, so a loaded machine takes more reads, not fewer).
    bool sawClose = false;
    for (int reads = 0; !sawClose && reads < 20000; ++reads) {
        pump.GetEvent(event);
        sawClose = event.kind == kEventClose;
    }
    EXPECT_TRUE(sawClose);
    EXPECT_TRUE(backend.HasAppWindow());
    // No quit follows on its own: the program decides.
    for (int i = 0; i < 20; ++i) {
        pump.GetEvent(event);
        EXPECT_NE(event.kind, kEventQuit);
    }
}

TEST(SdlBackend, DisplayDrawsAndReadsBackTheFrame) {
    if (!HaveDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    platform::sdl::TSdlBackend backend;
    ASSERT_TRUE(backend.CreateAppWindow(TAppWindowDesc{"Skerryworks", 480, 360}));
    TDisplayDevice& display = backend.GetDisplay();
    ASSERT_TRUE(display.SetMode(160, 120, false));
    EXPECT_EQ(display.GetSize(), (TPoint{160, 120}));
    ASSERT_TRUE(display.BeginFrame());
    display.Clear(0xff0000ffu);
    display.FillRect(TRect{10, 20, 30, 40}, 0xff00ff00u);
    TPicture picture;
    ASSERT_TRUE(display.ReadFrame(picture));
    display.EndFrame();
    ASSERT_EQ(picture.width, 160);
    ASSERT_EQ(picture.height, 120);
    auto at = [&](int x, int y) { return picture.pixels[static_cast<size_t>(y) * picture.width + x]; };
    EXPECT_EQ(at(0, 0), 0xff0000ffu);
    EXPECT_EQ(at(10, 20), 0xff00ff00u);
    EXPECT_EQ(at(29, 39), 0xff00ff00u);
    EXPECT_EQ(at(30, 39), 0xff0000ffu);
    EXPECT_EQ(at(29, 40), 0xff0000ffu);
    EXPECT_EQ(at(9, 20), 0xff0000ffu);
}

// On the wait clock, time stands still while the program works (however long a frame takes) and moves on by
// exactly the time it waits for input when nothing is waiting.
TEST(SdlBackend, TheWaitClockMovesOnlyByTheTimeWaited) {
    if (!HaveDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    platform::sdl::TSdlBackend backend;
    ASSERT_TRUE(backend.IsReady());
    ASSERT_TRUE(backend.CreateAppWindow(TAppWindowDesc{"Clock", 320, 240}));
    ASSERT_TRUE(backend.UseWaitClock());
    // The window's start-up messages first: time does not pass while they wait.
    TSystemMessage message;
    for (int i = 0; i < 1000 && backend.PeekMessage(message); ++i) {
    }
    const uint64_t start = backend.GetTicks();
    SDL_Delay(30);                        // real time passes ...
    EXPECT_EQ(backend.GetTicks(), start); // ... the clock does not
    uint64_t waited = 0;
    for (int i = 0; i < 10; ++i) {
        const uint64_t before = backend.GetTicks();
        backend.WaitForInput(25);
        if (backend.GetTicks() != before) {
            EXPECT_EQ(backend.GetTicks() - before, 25u);
            waited += 25;
        } else {
            while (backend.PeekMessage(message)) {
            }
        }
    }
    EXPECT_GT(waited, 0u);
    EXPECT_EQ(backend.GetTicks() - start, waited);
}
