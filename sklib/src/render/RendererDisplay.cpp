// The renderer's display life: creating and re-creating the display with its fallbacks, recovering a
// broken display, the low-memory setting kept in "common:display.xml", and rebuilding textures.
#include "render/Renderer.h"

#include "base/Log.h"
#include "files/AssetManager.h"
#include "files/XmlNode.h"
#include "platform/DisplayDevice.h"
#include "render/GraphicsFiles.h"
#include "render/RenderHost.h"
#include "render/SystemCursor.h"

#include <cstdlib>
#include <string>
#include <thread>

namespace {

// The settings file holds one Settings element; only its LowMemoryVideo attribute is read, by
// ReadDisplaySettings, and written, by OutOfVideoMemory.
const char* const kDisplaySettings = "common:display.xml";

// Waits through the render host when there is one, else blocks the calling thread; SetDisplay and
// Restore use it to back off when they cannot proceed now.
void Wait(int milliseconds) {
    if (TRenderHost* host = TRenderHost::Current())
        host->Sleep(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// With no render host the application counts as active, so nothing holds back for want of one.
bool IsActive() {
    TRenderHost* host = TRenderHost::Current();
    return !host || host->IsActive();
}

} // namespace

bool TRenderer::IsFullScreen() const {
    return mDisplay.IsFullScreen();
}

TPoint TRenderer::GetSize() const {
    return TPoint{mWidth, mHeight};
}

TPoint TRenderer::MapPointer(TPoint client) const {
    return mDisplay.MapPointer(client);
}

// When quiet is set the message is neither shown nor logged; without a host it is logged as
// "title: text".
void TRenderer::ShowMessage(const std::string& title, const std::string& text, bool quiet) {
    if (quiet)
        return;
    if (TRenderHost* host = TRenderHost::Current())
        host->ShowMessageBox(title, text);
    else
        Log("%s: %s", title.c_str(), text.c_str());
}

void TRenderer::ReadDisplaySettings() {
    // The file is read at most once per renderer, because the flag is set before the read: a
    // missing or unparsable file is not retried, and the setting can only turn on here, never off.
    if (mSettingsRead)
        return;
    mSettingsRead = true;
    std::vector<uint8_t> bytes;
    if (!graphicsfiles::ReadWholeFile(kDisplaySettings, bytes))
        return;
    TXmlNode document;
    document.ParseText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const TXmlNode* settings = document.FindChild("Settings");
    // Any value that parses to a nonzero integer enables it: "1" does, while "0" or non-numeric
    // text does not.
    if (settings && std::strtol(settings->GetAttribute("LowMemoryVideo").c_str(), nullptr, 10) != 0) {
        Log("Low memory video card setting enabled!");
        mLowMemoryVideo = true;
    }
}

bool TRenderer::SetFullScreen(bool fullScreen) {
    // Nothing happens before a display size exists or when the display is already in the wanted
    // mode, and the call answers true.
    if (mWidth <= 0 || fullScreen == IsFullScreen())
        return true;
    // Leaving full screen is refused when SetDisplay would force full screen anyway: low-memory
    // video, a desktop of 8 bits or less, or a window as wide or tall as the desktop, such as
    // 1920x1080 on a 1920x1080 desktop.
    if (!fullScreen) {
        TPoint desktop = mDisplay.GetDesktopSize();
        if (mLowMemoryVideo || mDisplay.GetDesktopBitsPerPixel() <= 8 ||
            (desktop.x > 0 && (mWidth >= desktop.x || mHeight >= desktop.y)))
            return false;
    }
    return SetDisplay(mWidth, mHeight, fullScreen, false, false);
}

bool TRenderer::SetDisplay(int width, int height, bool fullScreen, bool force, bool quiet) {
    // A call made while CreateDevice is still running waits briefly and answers false.
    if (mInSetDisplay) {
        Wait(50);
        return false;
    }
    if (mDisplay.IsMinimised()) {
        Wait(100);
        return false;
    }
    ReadDisplaySettings();
    // The forced modes are applied before the change check, so a windowed request under low-memory
    // video can match the current full screen and answer true with nothing done.
    if (mLowMemoryVideo && !fullScreen) {
        Log("SetDisplay Forcing Fullscreen (MEMORY)");
        fullScreen = true;
    }
    // While the application is inactive, only force re-creates an existing display; the first
    // creation always goes ahead.
    if (!force && !IsActive() && mCreated)
        return false;
    if (!fullScreen && mDisplay.GetDesktopBitsPerPixel() <= 8) {
        Log("SetDisplay Forcing Fullscreen (PALLETTED)");
        fullScreen = true;
    }
    // force re-creates even an identical mode, which Restore relies on.
    bool changed = !mCreated || force || fullScreen != IsFullScreen() || width != mWidth || height != mHeight;
    if (!changed)
        return true;
    if (!fullScreen) {
        TPoint desktop = mDisplay.GetDesktopSize();
        // A window must be strictly smaller than the desktop in both dimensions; a desktop size of
        // 0 skips the check.
        if (desktop.x > 0 && desktop.y > 0 && (width >= desktop.x || height >= desktop.y)) {
            Log("SetDisplay Forcing Fullscreen (SMALL)");
            fullScreen = true;
        }
    }

    // The old display's data is dropped before the mode changes: the cursor memory file is
    // registered, textures are released, and the viewport is reset to the full display with an
    // empty stack.
    mInSetDisplay = true;
    RegisterSystemCursor();
    ReleaseAssets();
    mWidth = width;
    mHeight = height;
    mViewport = mSavedViewport = TRect{0, 0, width, height};
    mViewportStack.clear();
    // The notice queued by OutOfVideoMemory is shown once, even on a quiet call, before the
    // smaller re-creation.
    if (mLowMemoryNotice) {
        ShowMessage("Reconfiguring",
                    "Your video card doesn't have enough memory in the current mode. Changing to another mode. This "
                    "setting will be saved so you won't see this box again. This will take less than a minute. "
                    "Press OK to continue.",
                    false);
        mLowMemoryNotice = false;
    }
    bool ok = CreateDevice(width, height, fullScreen, force);
    // Cleared before failure handling, because SetDisplayFailed calls SetDisplay again for its
    // fallback.
    mInSetDisplay = false;
    if (!ok)
        return SetDisplayFailed(width, height, fullScreen, quiet);

    mCreated = true;
    mBroken = false;
    mPaused = false;
    if (fullScreen)
        mWasFullScreen = true;
    // On a new device nothing can be assumed to be bound or set: defaults are applied, the
    // bound-surface and clean-2-D flags are cleared, and the viewport and scissor are sent again
    // before the textures are rebuilt.
    mDisplay.SetDefaultState();
    mBound = false;
    m2dStateClean = false;
    ApplyViewport();
    ApplyClipNow();
    RestoreAssets();
    return true;
}

bool TRenderer::CreateDevice(int width, int height, bool fullScreen, bool force) {
    // The bit count is only logged; the depth choice reaches the device through SetLowMemory.
    int bits = mLowMemoryVideo ? 16 : 32;
    mDisplay.SetLowMemory(mLowMemoryVideo);
    bool ok = mDisplay.SetMode(width, height, fullScreen);
    // When forcing on an existing display, the device is re-created after the mode is set, even
    // when the mode is unchanged.
    if (ok && force && mCreated)
        ok = mDisplay.Recreate();
    if (!ok) {
        Log("Failed to create screen at %d bpp.", bits);
        return false;
    }
    // A device without 1024x1024 textures counts as a failure and goes through the same fallbacks.
    if (mDisplay.GetMaxTextureSize() < 1024) {
        Log("TDXContext::Create - context does not support 1024x1024 textures! Failing!");
        return false;
    }
    Log("Created screen at %d bpp.", bits);
    Log("Device identifier: %s", mDisplay.Describe().c_str());
    return true;
}

bool TRenderer::SetDisplayFailed(int width, int height, bool fullScreen, bool quiet) {
    // The incompatibility message appears only when no display was ever created, and it ignores
    // quiet.
    if (!mCreated) {
        ShowMessage("Error",
                    "Sorry, but this product isn't compatible with your display. Try using a different display, "
                    "if you have the option.",
                    false);
    }
    // Full screen has worked before in this run, so the failure is handled by marking the display
    // broken for a later Restore, without using up the single fallback.
    if (fullScreen && mWasFullScreen) {
        MarkBroken();
        Wait(150);
        return false;
    }
    // Only one fallback is allowed per renderer: a second failure is fatal, marks the display
    // broken and asks the host to quit with -1.
    if (mFallbackTried) {
        Log("ERROR FALLBACK FAILED");
        ShowMessage("Error",
                    "Failed to initialize window. Please try running the game again. If that doesn't help, try "
                    "changing the screen resolution and color depth. If that fails, then your video card does not "
                    "support this game.",
                    false);
        mFatal = true;
        MarkBroken();
        if (TRenderHost* host = TRenderHost::Current())
            host->PostQuit(-1);
        return false;
    }
    mFallbackTried = true;
    // A windowed failure retries as forced full screen; if that also fails, this function runs
    // again with the fallback used.
    if (!fullScreen) {
        ShowMessage("Error", "Failed to initialize windowed mode. Trying full screen.", quiet);
        return SetDisplay(width, height, true, true, quiet);
    }
    // A full-screen failure retries in a window; the message comes after the attempt, so it is
    // shown whether or not the retry worked.
    bool ok = SetDisplay(width, height, false, true, quiet);
    ShowMessage("Error",
                "Failed to initialize full screen mode. Your video card is not supported. Trying to run in a window.",
                quiet);
    return ok;
}

void TRenderer::MarkBroken(uint64_t throttleMs) {
    uint64_t now = Now();
    // While the display is already broken, a throttled mark inside the window keeps the first
    // time: with throttleMs 500, a mark 200 ms later is ignored. A mark with 0 always records the
    // time.
    if (throttleMs > 0 && mBroken && now - mBrokenTime < throttleMs)
        return;
    mBroken = true;
    mBrokenTime = now;
}

bool TRenderer::Restore() {
    // A nested Restore leaves the display marked broken, so a later call retries.
    if (mInRestore) {
        MarkBroken();
        Wait(50);
        return false;
    }
    if (mDisplay.IsMinimised()) {
        Wait(50);
        return false;
    }
    if (mWidth <= 0)
        return false;
    mInRestore = true;
    // Assets are released before any branch, so each path below either rebuilds them or leaves the
    // display broken.
    ReleaseAssets();
    bool ok;
    // With no device yet, or a pending low-memory change, the display is re-created quietly at the
    // current size and mode.
    if (!mCreated || mLowMemoryNotice) {
        Log("TPlatformData::Restore: mDirectDraw NULL. Calling SetDisplay()");
        ok = SetDisplay(mWidth, mHeight, IsFullScreen(), true, true);
    } else if (mWorkingCount < 3 && IsActive()) {
        Log("TPlatformData::Restore: Working count too small (%d). Calling SetDisplay()", mWorkingCount);
        ok = SetDisplay(mWidth, mHeight, IsFullScreen(), true, false);
    } else if (mWorkingCount < 3) {
        MarkBroken();
        ok = false;
    } else {
        // A GL display keeps its surfaces: nothing was lost but our own released data.
        mWorkingCount = 0;
        mBroken = false;
        mPaused = false;
        RestoreAssets();
        ok = true;
    }
    // After a success the working count starts again from zero.
    if (ok)
        mWorkingCount = 0;
    mInRestore = false;
    return ok;
}

void TRenderer::ReleaseAssets() {
    // Pending quads are sent first because they use textures that are about to lose their
    // surfaces; the current texture is dropped so that the next draw binds again.
    FlushBatch();
    mTexture.reset();
    GetAssetManager().ReleaseAssets();
}

void TRenderer::RestoreAssets() {
    // Every live asset rebuilds its display data, then everything on the screen is drawn again.
    TAssetManager& assets = GetAssetManager();
    // The first hook tells assets whether the display is usable now (created and not broken); the
    // second asks the host to redraw everything.
    assets.SetDisplayHooks([this] { return mCreated && !mBroken; },
                           [] {
                               if (TRenderHost* host = TRenderHost::Current())
                                   host->RedrawAll();
                           });
    assets.RestoreAssets();
}

void TRenderer::OutOfVideoMemory() {
    // Runs once per renderer, and later calls do nothing. It turns on 16-bit forced full screen,
    // queues the notice and marks the display broken, so recovery goes through the SetDisplay
    // branch of Restore; the file write makes later runs start in low memory.
    if (mOutOfMemoryDone)
        return;
    mOutOfMemoryDone = true;
    Log("OutOfVideoMemory triggered!");
    mLowMemoryVideo = true;
    mLowMemoryNotice = true;
    MarkBroken();
    graphicsfiles::WriteWholeFile(kDisplaySettings, "<Settings LowMemoryVideo=\"1\"/>\n");
}
