// The headless display: paints clears and rectangles into memory, keeps surfaces in memory and records
// each call.
#include "platform/null/NullDisplay.h"

#include "platform/null/NullSurface.h"

#include <algorithm>
#include <cstdio>

namespace platform::null {

namespace {
// Eight lowercase hex digits, zero-padded: 0xff00 gives "0000ff00".
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}
// Left, top, right, bottom, separated by spaces.
std::string RectText(const TRect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}
} // namespace

// The call is recorded even when it fails. A rejected size or a failure set through FailModes
// leaves the previous frame and mode untouched. Success replaces the frame with opaque black
// (0xff000000); 800 by 600 gives 480000 pixels.
bool TNullDisplay::SetMode(int width, int height, bool fullScreen) {
    Record("SetMode " + std::to_string(width) + " " + std::to_string(height) + " " +
           std::to_string(fullScreen ? 1 : 0));
    if (width <= 0 || height <= 0)
        return false;
    if ((fullScreen && mFailFullScreen) || (!fullScreen && mFailWindowed))
        return false;
    mFrame.width = width;
    mFrame.height = height;
    mFrame.pixels.assign(static_cast<size_t>(width) * height, 0xff000000u);
    mFullScreen = fullScreen;
    return true;
}

// Bumps the generation on every call, even when it fails. It succeeds only once some SetMode has
// succeeded.
bool TNullDisplay::Recreate() {
    Record("Recreate");
    ++mGeneration;
    return mFrame.width > 0;
}

void TNullDisplay::SetLowMemory(bool lowMemory) {
    Record(std::string("SetLowMemory ") + (lowMemory ? "1" : "0"));
    mLowMemory = lowMemory;
}

// False until a successful SetMode. EndFrame counts frames whether or not this succeeded.
bool TNullDisplay::BeginFrame() {
    Record("BeginFrame");
    return mFrame.width > 0;
}

void TNullDisplay::Clear(uint32_t argb) {
    Record("Clear " + Hex(argb));
    // Paints the whole frame; viewport and scissor are only recorded, so they do not limit it.
    std::fill(mFrame.pixels.begin(), mFrame.pixels.end(), argb);
}

// Clipped to the frame, with right and bottom exclusive. On an 8-wide frame, rect -5 2 10 4 fills
// x 0 to 7 in rows 2 and 3. An inverted rect fills nothing.
void TNullDisplay::FillRect(const TRect& rect, uint32_t argb) {
    Record("FillRect " + RectText(rect) + " " + Hex(argb));
    int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    int right = std::min(rect.right, mFrame.width), bottom = std::min(rect.bottom, mFrame.height);
    for (int y = top; y < bottom; ++y)
        std::fill_n(&mFrame.pixels[static_cast<size_t>(y) * mFrame.width + left], std::max(right - left, 0), argb);
}

void TNullDisplay::EndFrame() {
    Record("EndFrame");
    ++mFrames;
}

// Copies the whole frame; it fails only before any successful SetMode.
bool TNullDisplay::ReadFrame(TPicture& picture) {
    if (mFrame.width <= 0)
        return false;
    picture = mFrame;
    return true;
}

// This call and the other state calls up to BindTexture only record themselves and change nothing.
void TNullDisplay::SetDefaultState() {
    Record("SetDefaultState");
}
void TNullDisplay::Set2dState() {
    Record("Set2dState");
}
void TNullDisplay::Set3dState() {
    Record("Set3dState");
}
void TNullDisplay::SetViewport(const TRect& rect) {
    Record("SetViewport " + RectText(rect));
}

void TNullDisplay::SetScissor(const TRect* rect) {
    Record(rect ? "SetScissor " + RectText(*rect) : "SetScissor off");
}

void TNullDisplay::SetProjection2d(const TRect& visible) {
    Record("SetProjection2d " + RectText(visible));
}

// The matrix is ignored; only the number of the transform slot is recorded.
void TNullDisplay::SetTransform(ETransform which, const float[16]) {
    Record("SetTransform " + std::to_string(static_cast<int>(which)));
}

void TNullDisplay::SetBlendMode(int mode, bool alphaTarget) {
    Record("SetBlendMode " + std::to_string(mode) + (alphaTarget ? " target" : ""));
}

void TNullDisplay::SetCullMode(int mode) {
    Record("SetCullMode " + std::to_string(mode));
}
void TNullDisplay::SetTextureFilter(int mode) {
    Record("SetTextureFilter " + std::to_string(mode));
}

// Records the surface's size, not which surface it is, so two surfaces of the same size look alike
// in the record.
void TNullDisplay::BindTexture(TDisplaySurface* surface) {
    Record(surface ? "BindTexture " + std::to_string(surface->Width()) + "x" + std::to_string(surface->Height())
                   : "BindTexture none");
}

// The indices are never read. Colored and prelit lists are copied as TColorVertex; other kinds
// leave LastVertices from an earlier draw. Returns whatever FailDraws last set, kOk by default.
EDrawResult TNullDisplay::Draw(int primitive, const TVertexList& list, const uint16_t*, int indexCount) {
    Record("Draw " + std::to_string(primitive) + " " + std::to_string(list.kind) + " " + std::to_string(list.count) +
           " " + std::to_string(indexCount));
    if (list.kind == kVertexColored || list.kind == kVertexPrelit) {
        const auto* first = static_cast<const TColorVertex*>(list.vertices);
        mLastVertices.assign(first, first + list.count);
    }
    return mDrawResult;
}

// outOfMemory is cleared first. A failure forced through FailSurfaces reports the flag it was
// given, while a non-positive size fails with the flag left false.
std::unique_ptr<TDisplaySurface> TNullDisplay::CreateSurface(int width, int height, unsigned flags, bool& outOfMemory) {
    Record("CreateSurface " + std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(flags));
    outOfMemory = false;
    if (mFailSurfaces) {
        outOfMemory = mSurfacesOutOfMemory;
        return nullptr;
    }
    if (width <= 0 || height <= 0)
        return nullptr;
    return std::make_unique<TNullSurface>(width, height, flags);
}

// Succeeds only for surfaces created with kSurfaceTarget. Nothing is redirected, so drawing still
// lands in the main frame or nowhere.
bool TNullDisplay::BeginRenderTarget(TDisplaySurface& surface) {
    Record("BeginRenderTarget " + std::to_string(surface.Width()) + "x" + std::to_string(surface.Height()));
    return (surface.Flags() & kSurfaceTarget) != 0;
}

void TNullDisplay::EndRenderTarget() {
    Record("EndRenderTarget");
}

} // namespace platform::null
