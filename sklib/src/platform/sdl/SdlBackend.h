// The platform on SDL2: one application window with an OpenGL display, SDL events as system messages,
// hover detection (SDL has none), capture, clipboard and message boxes.
#pragma once

#include "platform/PlatformBackend.h"
#include "platform/sdl/SdlDisplay.h"

#include <SDL.h>

#include <deque>
#include <vector>

namespace platform::sdl {

// SDL events are translated into a queue that PeekMessage drains one at a time, with a hover
// message added when the pointer rests; ticks come either from SDL or from the wait clock.
class TSdlBackend : public TPlatformBackend {
public:
    // Milliseconds the pointer must rest inside the window before a hover message is made.
    static constexpr uint64_t kHoverMs = 400;

    TSdlBackend();
    ~TSdlBackend() override;

    bool IsReady() const { return mReady; }
    // Why the backend is not ready, in words for the person who started the program.
    const std::string& FailureReason() const { return mFailure; }

    const char* Name() const override { return "sdl"; }
    std::string DriverInfo() const override;
    void SetWindowIcon(const uint32_t* argb, int width, int height) override;
    // Once UseWaitClock has run, ticks stop following real time and advance only through
    // WaitForInput.
    uint64_t GetTicks() override { return mWaitClock ? mWaitTicks : SDL_GetTicks64(); }
    bool UseWaitClock() override;
    // A negative delay becomes zero.
    void Delay(int milliseconds) override { SDL_Delay(milliseconds > 0 ? milliseconds : 0); }

    std::string GetUserDataFolder(const std::string& publisher, const std::string& game) override;
    std::string GetDesktopFolder() override;

    bool CreateAppWindow(const TAppWindowDesc& desc) override;
    void DestroyAppWindow() override;
    bool HasAppWindow() const override { return mWindow != nullptr; }
    void SetWindowTitle(const std::string& title) override;
    std::string GetWindowTitle() const override;
    void RaiseWindow() override;

    bool PeekMessage(TSystemMessage& message) override;
    void WaitForInput(int milliseconds) override;

    void SetMouseCapture(bool capture) override;
    TPoint GetPointerPosition() override;
    void WarpPointer(int x, int y) override;
    void TrackMouse(bool hover, bool leave) override;
    void ShowSystemCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

    bool SetClipboardText(const std::string& text) override;
    std::string GetClipboardText() override;

    void ShowMessageBox(const std::string& title, const std::string& text) override;

    TDisplayDevice& GetDisplay() override { return mDisplay; }

private:
    void FillQueue();
    bool HoverDue();

    bool mReady = false;
    std::string mFailure;
    SDL_Window* mWindow = nullptr;
    TSdlDisplay mDisplay;
    // Messages translated from SDL events, waiting for PeekMessage.
    std::deque<TSystemMessage> mQueue;
    // Reused buffer for the translations of one event; cleared before each.
    std::vector<TSystemMessage> mScratch;
    bool mCaptured = false;
    // Set by TrackMouse with hover; cleared once a hover message has been made.
    bool mHoverArmed = false;
    bool mWaitClock = false;
    uint64_t mWaitTicks = 0; // the wait clock's time
    // Tick at which the pointer last moved or hover tracking was armed.
    uint64_t mRestSince = 0;
    // Set by motion and cleared when SDL reports the pointer leaving the window.
    bool mPointerInside = false;
};

} // namespace platform::sdl
