// SDL2 window, events, mouse, clipboard and message boxes.
#include "platform/sdl/SdlBackend.h"

#include "base/Log.h"
#include "platform/PosixFolders.h"
#include "platform/sdl/SdlEventTranslation.h"

#include <algorithm>

namespace platform::sdl {

TSdlBackend::TSdlBackend() {
    // The close box must only ask; the program decides when to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The click that activates the window is delivered, so that it can be suppressed the designed way.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A full-screen window stays up when focus moves to another window.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // On failure mReady stays false: CreateAppWindow then refuses, and the destructor quits the
    // subsystems only when they were started.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log("ERROR: SDL video could not start: %s", SDL_GetError());
        return;
    }
    mReady = true;
}

TSdlBackend::~TSdlBackend() {
    // The display's context is torn down before the window it was made on.
    DestroyAppWindow();
    if (mReady)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

std::string TSdlBackend::GetUserDataFolder(const std::string& publisher, const std::string& game) {
    char* path = SDL_GetPrefPath(publisher.c_str(), game.c_str());
    // When SDL gives no path, the POSIX helper supplies the folder.
    if (!path)
        return posix::DataFolder(publisher, game);
    std::string folder = path;
    SDL_free(path);
    // Trailing slashes are removed but a lone "/" is kept; "/a/b/" becomes "/a/b".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string TSdlBackend::GetDesktopFolder() {
    return posix::DesktopFolder();
}

bool TSdlBackend::CreateAppWindow(const TAppWindowDesc& desc) {
    if (!mReady)
        return false;
    // Requests a 2.1 context with a double buffer, 16-bit depth and 8-bit stencil; these
    // attributes are set before the window and its context are made.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    mWindow = SDL_CreateWindow(desc.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width,
                               desc.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!mWindow) {
        Log("ERROR: Cannot create the application window: %s", SDL_GetError());
        return false;
    }
    // The display only keeps the window here; its GL context is made later, by SetMode.
    mDisplay.SetWindow(mWindow);
    SDL_RaiseWindow(mWindow);
    return true;
}

void TSdlBackend::DestroyAppWindow() {
    mDisplay.Shutdown();
    if (mWindow) {
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
    }
}

void TSdlBackend::SetWindowTitle(const std::string& title) {
    if (mWindow)
        SDL_SetWindowTitle(mWindow, title.c_str());
}

std::string TSdlBackend::GetWindowTitle() const {
    return mWindow ? SDL_GetWindowTitle(mWindow) : "";
}

void TSdlBackend::RaiseWindow() {
    if (!mWindow)
        return;
    SDL_RestoreWindow(mWindow);
    SDL_ShowWindow(mWindow);
    SDL_RaiseWindow(mWindow);
}

void TSdlBackend::FillQueue() {
    SDL_Event event;
    // Polls until the queue holds something or SDL has no more events; events that translate to
    // nothing are consumed but still update the pointer and capture state below.
    while (mQueue.empty() && SDL_PollEvent(&event)) {
        TTranslationContext context;
        // Modifiers and buttons are read at the time of polling, not at the time the event was
        // queued.
        context.modifiers = SDL_GetModState();
        context.buttonHeld = SDL_GetGlobalMouseState(nullptr, nullptr) != 0;
        context.captured = mCaptured;
        mScratch.clear();
        TranslateSdlEvent(event, context, mScratch);
        for (const TSystemMessage& m : mScratch)
            mQueue.push_back(m);

        if (event.type == SDL_MOUSEMOTION) {
            // Every motion restarts the rest timer, so a hover needs the pointer still for
            // kHoverMs.
            mRestSince = GetTicks();
            mPointerInside = true;
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE) {
            mPointerInside = false;
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Losing focus clears the recorded capture without calling SDL, so a later
            // SetMouseCapture(true) is not skipped as a repeat.
            mCaptured = false;
        }
    }
}

// The pointer has rested inside the window for the hover time since it last moved or tracking was armed.
bool TSdlBackend::HoverDue() {
    if (!mHoverArmed || !mPointerInside)
        return false;
    // E.g. resting since tick 1000, the hover becomes due at tick 1400, when the difference
    // reaches kHoverMs (400).
    return GetTicks() - mRestSince >= kHoverMs;
}

bool TSdlBackend::PeekMessage(TSystemMessage& message) {
    FillQueue();
    // A hover is made only when no real message waits, and it disarms tracking so it fires once
    // until TrackMouse arms it again.
    if (mQueue.empty() && HoverDue()) {
        mHoverArmed = false;
        TSystemMessage hover;
        hover.type = ESystemMessage::kMouseHover;
        TPoint p = GetPointerPosition();
        hover.x = p.x;
        hover.y = p.y;
        mQueue.push_back(hover);
    }
    if (mQueue.empty())
        return false;
    message = mQueue.front();
    mQueue.pop_front();
    return true;
}

// Sleeps until an event comes or the time is up; a pending hover shortens the wait to its own due time.
bool TSdlBackend::UseWaitClock() {
    // From the first call on, GetTicks returns mWaitTicks, which starts from the real clock at the
    // switch and then advances only in WaitForInput; the call always returns true.
    if (!mWaitClock) {
        mWaitTicks = SDL_GetTicks64();
        mWaitClock = true;
    }
    return true;
}

void TSdlBackend::WaitForInput(int milliseconds) {
    if (mWaitClock) {
        // The window system's own messages are taken as they come; time passes only when none is waiting.
        FillQueue();
        // With the wait clock nothing sleeps: the clock moves by the requested time, at least 1
        // ms, and only when no message arrived, so WaitForInput(0) on an empty queue adds 1.
        if (mQueue.empty())
            mWaitTicks += static_cast<uint64_t>(std::max(milliseconds, 1));
        return;
    }
    // A pending hover caps the sleep at its due time: rested 150 of 400 ms leaves 250, so a 1000
    // ms wait becomes 250; a hover already due gives 0, which the max below raises to 1 ms.
    if (mHoverArmed && mPointerInside) {
        uint64_t rested = GetTicks() - mRestSince;
        uint64_t left = rested >= kHoverMs ? 0 : kHoverMs - rested;
        milliseconds = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(std::max(milliseconds, 1)), left));
    }
    SDL_WaitEventTimeout(nullptr, std::max(milliseconds, 1));
}

void TSdlBackend::SetMouseCapture(bool capture) {
    if (capture == mCaptured)
        return;
    // The flag changes only when SDL accepts the call, so a failed capture leaves the recorded
    // state as it was.
    if (SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE) == 0)
        mCaptured = capture;
}

TPoint TSdlBackend::GetPointerPosition() {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return TPoint{x, y};
}

void TSdlBackend::WarpPointer(int x, int y) {
    if (mWindow)
        SDL_WarpMouseInWindow(mWindow, x, y);
}

void TSdlBackend::TrackMouse(bool hover, bool leave) {
    // SDL reports leaving the window by itself; hover is timed here.
    if (hover) {
        mHoverArmed = true;
        // Arming restarts the rest period from now, so the hover comes kHoverMs after arming even
        // if the pointer had been still longer.
        mRestSince = std::max(mRestSince, GetTicks());
    }
}

bool TSdlBackend::SetClipboardText(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string TSdlBackend::GetClipboardText() {
    // An empty string when SDL reports no text; the returned copy is freed with SDL_free.
    if (!SDL_HasClipboardText())
        return "";
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void TSdlBackend::ShowMessageBox(const std::string& title, const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), mWindow);
}

std::string TSdlBackend::DriverInfo() const {
    const char* video = SDL_GetCurrentVideoDriver();
    const char* audio = SDL_GetCurrentAudioDriver();
    // The version numbers are those of the SDL headers compiled against, not of the library loaded
    // at run time.
    return std::string("SDL ") + std::to_string(SDL_MAJOR_VERSION) + "." + std::to_string(SDL_MINOR_VERSION) +
           ", video " + (video ? video : "none") + ", audio " + (audio ? audio : "not started");
}

void TSdlBackend::SetWindowIcon(const uint32_t* argb, int width, int height) {
    if (!mWindow || !argb || width <= 0 || height <= 0)
        return;
    // Wraps the caller's ARGB pixels in a surface with a pitch of width * 4 bytes; the wrapper is
    // freed right after the icon is set.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon) {
        Log("The window icon could not be set: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(mWindow, icon);
    SDL_FreeSurface(icon);
}

} // namespace platform::sdl
