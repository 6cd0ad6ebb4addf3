// The headless platform's recorded effects and its counter clock.
#include "platform/null/NullBackend.h"

#include "platform/PosixFolders.h"

namespace platform::null {

// A folder set through SetUserDataFolder wins. Without one, the real XDG data folder is used and
// created on disk.
std::string TNullBackend::GetUserDataFolder(const std::string& publisher, const std::string& game) {
    if (!mUserFolder.empty())
        return mUserFolder;
    return posix::DataFolder(publisher, game);
}

bool TNullBackend::CreateAppWindow(const TAppWindowDesc& desc) {
    mHasWindow = true;
    mTitle = desc.caption;
    return true;
}

// Messages come out in the order Push queued them.
bool TNullBackend::PeekMessage(TSystemMessage& message) {
    if (mMessages.empty())
        return false;
    message = mMessages.front();
    mMessages.pop_front();
    return true;
}

// The clock moves only when no message is queued, as if queued input arrived at once. A zero or
// negative wait leaves it alone, but every call is counted.
void TNullBackend::WaitForInput(int milliseconds) {
    ++mWaitCount;
    if (mMessages.empty())
        mTicks += milliseconds > 0 ? milliseconds : 0;
}

// Records the warp and also moves the pointer, so GetPointerPosition reports it afterwards.
void TNullBackend::WarpPointer(int x, int y) {
    mWarps.push_back(TPoint{x, y});
    mPointer = TPoint{x, y};
}

void TNullBackend::TrackMouse(bool hover, bool leave) {
    // Gives "hover", "leave", "hover+leave", or an empty entry when both are false; the empty
    // entry is still recorded.
    mTrackRequests.push_back(std::string(hover ? "hover" : "") + (hover && leave ? "+" : "") + (leave ? "leave" : ""));
}

bool TNullBackend::SetClipboardText(const std::string& text) {
    mClipboard = text;
    return true;
}

void TNullBackend::ShowMessageBox(const std::string& title, const std::string& text) {
    mMessageBoxes.push_back(title + ": " + text);
}

} // namespace platform::null
