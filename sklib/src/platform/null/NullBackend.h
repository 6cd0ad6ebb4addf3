// The headless platform: messages come from a queue the caller fills, the clock is a counter that waiting
// advances, and every effect on the window or the mouse is recorded.
#pragma once

#include "platform/PlatformBackend.h"
#include "platform/null/NullDisplay.h"

#include <deque>
#include <string>
#include <vector>

namespace platform::null {

// All state lives in memory and only the setters below change it. The clock starts at 0 and moves
// only through Delay, WaitForInput or SetTicks.
class TNullBackend : public TPlatformBackend {
public:
    const char* Name() const override { return "null"; }

    uint64_t GetTicks() override { return mTicks; }
    bool UseWaitClock() override { return true; } // its clock always is one
    // Advances the counter at once by the delay, clamped at zero, without any real waiting.
    void Delay(int milliseconds) override { mTicks += milliseconds > 0 ? milliseconds : 0; }

    std::string GetUserDataFolder(const std::string& publisher, const std::string& game) override;
    // Empty until SetDesktopFolder is called.
    std::string GetDesktopFolder() override { return mDesktopFolder; }

    bool CreateAppWindow(const TAppWindowDesc& desc) override;
    // The title stays, so GetWindowTitle still returns it after the window is gone.
    void DestroyAppWindow() override { mHasWindow = false; }
    bool HasAppWindow() const override { return mHasWindow; }
    void SetWindowTitle(const std::string& title) override { mTitle = title; }
    std::string GetWindowTitle() const override { return mTitle; }
    void RaiseWindow() override { ++mRaiseCount; }

    bool PeekMessage(TSystemMessage& message) override;
    void WaitForInput(int milliseconds) override;

    void SetMouseCapture(bool capture) override { mCaptured = capture; }
    // Returns the last WarpPointer or SetPointer position, or a default TPoint before either.
    TPoint GetPointerPosition() override { return mPointer; }
    void WarpPointer(int x, int y) override;
    void TrackMouse(bool hover, bool leave) override;
    void ShowSystemCursor(bool show) override { mSystemCursorShown = show; }
    // Not part of the backend interface; it starts true, so the cursor counts as shown until
    // hidden.
    bool IsSystemCursorShown() const { return mSystemCursorShown; }

    bool SetClipboardText(const std::string& text) override;
    std::string GetClipboardText() override { return mClipboard; }

    void ShowMessageBox(const std::string& title, const std::string& text) override;

    // Display() below returns this same object, so tests observe exactly what the engine drew.
    TDisplayDevice& GetDisplay() override { return mDisplay; }

    // Test controls and observations.
    void Push(const TSystemMessage& message) { mMessages.push_back(message); }
    // Sets the counter outright, so a test may move the clock backwards.
    void SetTicks(uint64_t ticks) { mTicks = ticks; }
    void SetPointer(TPoint p) { mPointer = p; }
    void SetUserDataFolder(const std::string& folder) { mUserFolder = folder; }
    void SetDesktopFolder(const std::string& folder) { mDesktopFolder = folder; }
    bool IsCaptured() const { return mCaptured; }
    int RaiseCount() const { return mRaiseCount; }
    int WaitCount() const { return mWaitCount; }
    const std::vector<TPoint>& Warps() const { return mWarps; }
    const std::vector<std::string>& TrackRequests() const { return mTrackRequests; }
    const std::vector<std::string>& MessageBoxes() const { return mMessageBoxes; }
    TNullDisplay& Display() { return mDisplay; }
    // Messages pushed but not yet taken by PeekMessage.
    size_t PendingMessages() const { return mMessages.size(); }

private:
    uint64_t mTicks = 0;
    std::deque<TSystemMessage> mMessages;
    TNullDisplay mDisplay;
    bool mHasWindow = false;
    std::string mTitle;
    int mRaiseCount = 0;
    int mWaitCount = 0;
    bool mCaptured = false;
    bool mSystemCursorShown = true;
    TPoint mPointer;
    std::vector<TPoint> mWarps;
    std::vector<std::string> mTrackRequests;
    std::vector<std::string> mMessageBoxes;
    // SetClipboardText always succeeds; the text reads back unchanged and is empty at first.
    std::string mClipboard;
    std::string mUserFolder;
    std::string mDesktopFolder;
};

} // namespace platform::null
