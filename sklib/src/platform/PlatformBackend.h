// The short list of operations the engine needs from the operating system's window and input system.
// Implemented by sdl/ (SDL2, a real window) and null/ (headless: scripted messages, a settable clock).
#pragma once

#include "base/Types.h"
#include "platform/SystemMessage.h"

#include <cstdint>
#include <memory>
#include <string>

class TDisplayDevice;

struct TAppWindowDesc {
    std::string caption;
    int width = 480;
    int height = 360;
};

class TPlatformBackend {
public:
    virtual ~TPlatformBackend() = default;

    virtual const char* Name() const = 0;
    // The drivers in use, for the log ("video x11, audio pulseaudio").
    virtual std::string DriverInfo() const { return Name(); }
    // The window's icon, from 32-bit ARGB pixels, row by row (does nothing where there is no window system).
    virtual void SetWindowIcon(const uint32_t* argb, int width, int height) {}

    // Monotonic milliseconds.
    virtual uint64_t GetTicks() = 0;
    // From now on the ticks advance only by the time the program waits for input, so that replayed input meets
    // the program at the same point however long drawing takes. False where the backend cannot.
    virtual bool UseWaitClock() { return false; }
    virtual void Delay(int milliseconds) = 0;

    // Folders: the per-user data folder for this publisher and game (created), and the desktop folder
    // (empty when the system has none).
    virtual std::string GetUserDataFolder(const std::string& publisher, const std::string& game) = 0;
    virtual std::string GetDesktopFolder() = 0;

    // The application window. Closing it with its close box only sends a close message.
    virtual bool CreateAppWindow(const TAppWindowDesc& desc) = 0;
    virtual void DestroyAppWindow() = 0;
    virtual bool HasAppWindow() const = 0;
    virtual void SetWindowTitle(const std::string& title) = 0;
    virtual std::string GetWindowTitle() const = 0;
    virtual void RaiseWindow() = 0;

    // Messages: take the next waiting one; wait for input at most this long.
    virtual bool PeekMessage(TSystemMessage& message) = 0;
    virtual void WaitForInput(int milliseconds) = 0;

    // Mouse: capture, pointer position in client coordinates, warping, hover and leave tracking.
    virtual void SetMouseCapture(bool capture) = 0;
    virtual TPoint GetPointerPosition() = 0;
    virtual void WarpPointer(int x, int y) = 0;
    virtual void TrackMouse(bool hover, bool leave) = 0;
    virtual void ShowSystemCursor(bool show) = 0;

    // Clipboard as plain text.
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual std::string GetClipboardText() = 0;

    // A failure the player must see; also logged by the caller.
    virtual void ShowMessageBox(const std::string& title, const std::string& text) = 0;

    // The drawing surface of the application window.
    virtual TDisplayDevice& GetDisplay() = 0;
};

// Makes the backend the settings ask for: "null" (or the SKERRY_PLATFORM environment variable set to "null")
// gives the headless one, anything else SDL2; empty when SDL cannot start (the reason is logged).
std::unique_ptr<TPlatformBackend> CreatePlatformBackend(const std::string& name);
