// Loading pictures into display surfaces, masks, blank surfaces, locking and rebuilding after a display change.
#include "render/TextureData.h"
#include "base/TextCase.h"

#include "base/TextCase.h"

#include "base/Log.h"
#include "platform/DisplayDevice.h"
#include "render/GraphicsFiles.h"
#include "render/ImageDecoder.h"
#include "render/Renderer.h"

#include <algorithm>
#include <cctype>

namespace {

// Splits "name?options" into the name and the option text (from the "?" on).
void SplitOptions(const std::string& full, std::string& name, std::string& options) {
    // Example: "face.png?slow" gives the name "face.png" and the options "?slow". With no "?" the
    // whole text is the name and the options are empty.
    size_t mark = full.find('?');
    name = full.substr(0, mark);
    options = mark == std::string::npos ? "" : full.substr(mark);
}

// The extension may stand anywhere in the name and in any case, so "A.PNG" and "a.png.bak" both
// count. The test only decides whether LoadFile tries adding extensions.
bool HasPictureExtension(const std::string& name) {
    std::string lower = ToLowerAscii(name);
    return lower.find(".png") != std::string::npos || lower.find(".jpg") != std::string::npos;
}

bool DecodeFile(const std::string& name, int maxSide, TDecodedImage& image) {
    std::vector<uint8_t> bytes;
    if (!graphicsfiles::ReadWholeFile(name, bytes)) {
        Log("ERROR: Cannot read picture %s", name.c_str());
        return false;
    }
    // The decoder is chosen by the lower-cased ending, so ".JPEG" goes to the JPEG decoder.
    // maxSide is passed on as the largest side the decoder will accept.
    std::string lower = ToLowerAscii(name);
    if (EndsWith(lower, ".png"))
        return DecodePng(bytes.data(), bytes.size(), maxSide, name, image);
    if (EndsWith(lower, ".jpg") || EndsWith(lower, ".jpeg"))
        return DecodeJpeg(bytes.data(), bytes.size(), maxSide, name, image);
    Log("ERROR: %s is neither a PNG nor a JPEG picture", name.c_str());
    return false;
}

// Translates texture flags to display surface flags one by one. kDetectAlpha has no surface
// counterpart and is dropped.
unsigned SurfaceFlags(unsigned flags) {
    unsigned surface = 0;
    if (flags & TTextureData::kAlpha)
        surface |= kSurfaceAlpha;
    if (flags & TTextureData::kMipmap)
        surface |= kSurfaceMipmap;
    if (flags & TTextureData::kTarget)
        surface |= kSurfaceTarget;
    if (flags & TTextureData::kPlain)
        surface |= kSurfacePlain;
    if (flags & TTextureData::kSystem)
        surface |= kSurfaceSystem;
    return surface;
}

} // namespace

TTextureData::~TTextureData() {
    Release();
}

bool TTextureData::LoadFile(const std::string& name, const std::string& options, TDecodedImage& image) {
    if (!graphicsfiles::FileExists(name)) {
        // A missing name without a picture extension is tried as name.png, then as name.jpg. The
        // recursion ends because both of those names carry an extension.
        if (!HasPictureExtension(name))
            return LoadFile(name + ".png", options, image) || LoadFile(name + ".jpg", options, image);
        return false;
    }
    // Textures kept in system memory may be as large as kMaxSlowSide; all others stop at
    // kMaxSurfaceSide.
    int maxSide = (mFlags & kSystem) ? kMaxSlowSide : kMaxSurfaceSide;
    return DecodeFile(name, maxSide, image);
}

bool TTextureData::LoadMask(const std::string& name, TDecodedImage& image) {
    // Masks try .jpg before .png, the reverse of pictures, and always allow kMaxSlowSide.
    if (!graphicsfiles::FileExists(name) && !HasPictureExtension(name)) {
        if (graphicsfiles::FileExists(name + ".jpg"))
            return DecodeFile(name + ".jpg", kMaxSlowSide, image);
        return graphicsfiles::FileExists(name + ".png") && DecodeFile(name + ".png", kMaxSlowSide, image);
    }
    return graphicsfiles::FileExists(name) && DecodeFile(name, kMaxSlowSide, image);
}

bool TTextureData::Load(const std::string& fullName, const std::string& maskName) {
    std::string name, options;
    SplitOptions(fullName, name, options);
    // Options are matched as lower-cased substrings anywhere in the option text, so "?Slow,Alpha"
    // sets kPlain, kSystem and kAlpha. "alpha" also clears kDetectAlpha, so the file cannot turn
    // alpha off again.
    std::string lowerOptions = ToLowerAscii(options);
    if (lowerOptions.find("slow") != std::string::npos)
        mFlags |= kPlain | kSystem;
    if (lowerOptions.find("simple") != std::string::npos)
        mFlags |= kPlain;
    if (lowerOptions.find("alpha") != std::string::npos)
        mFlags = (mFlags | kAlpha) & ~kDetectAlpha;
    if (lowerOptions.find("mipmap") != std::string::npos)
        mFlags |= kMipmap;

    TDecodedImage image;
    if (!LoadFile(name, options, image))
        return false;
    // Only when kDetectAlpha is still set does the decoded file decide, turning kAlpha on or off.
    if (mFlags & kDetectAlpha)
        mFlags = image.hasAlpha ? (mFlags | kAlpha) : (mFlags & ~kAlpha);

    if (!maskName.empty()) {
        TDecodedImage mask;
        if (!LoadMask(maskName, mask)) {
            Log("ERROR: Cannot load the mask %s of %s", maskName.c_str(), name.c_str());
            return false;
        }
        // Bits 16 to 23 of each mask pixel become the alpha byte of the picture pixel, replacing
        // its own: a mask pixel 0x00ab0000 gives alpha 0xab. A mask of another size is logged, but
        // the picture still loads without it.
        if (mask.side == image.side) {
            for (size_t i = 0; i < image.pixels.size(); ++i)
                image.pixels[i] = (image.pixels[i] & 0x00ffffffu) | ((mask.pixels[i] & 0x00ff0000u) << 8);
            mFlags |= kAlpha;
        } else {
            Log("ERROR: The mask %s does not match the size of %s", maskName.c_str(), name.c_str());
        }
    }

    // The surface height is rounded up to a power of two. Without kSystem, either side above
    // kMaxSurfaceSide fails: a height of 600 gives 1024 and passes, while 1025 gives 2048 and
    // fails.
    int surfaceWidth = image.side;
    int surfaceHeight = NextPowerOfTwo(image.height);
    if ((surfaceWidth > kMaxSurfaceSide || surfaceHeight > kMaxSurfaceSide) && !(mFlags & kSystem)) {
        Log("ERROR: %s is larger than %d pixels", name.c_str(), kMaxSurfaceSide);
        return false;
    }
    // The old surface is released first, so its memory is taken off the renderer's count before
    // the new one is added.
    Release();
    if (!CreateSurface(surfaceWidth, surfaceHeight))
        return false;
    // The picture sits centred in the surface: a 600-pixel-high picture in a 1024-high surface has
    // a vertical margin of 212.
    mMargin = TPoint{(surfaceWidth - image.width) / 2, (surfaceHeight - image.height) / 2};
    mWidth = image.width;
    mHeight = image.height;
    if (!CopyPixels(surfaceWidth, surfaceHeight, image.pixels.data(), image.side))
        return false;
    // The names are kept only after a full success. Restore reloads from them, and an empty file
    // name marks a blank texture.
    mFileName = fullName;
    mMaskName = maskName;
    return true;
}

bool TTextureData::CreateBlank(int width, int height) {
    // Blank sizes are limited to kMaxSlowSide whatever the flags, and each side is rounded up to a
    // power of two: 300×200 gets a 512×256 surface.
    if (width <= 0 || height <= 0 || width > kMaxSlowSide || height > kMaxSlowSide) {
        Log("ERROR: CreateTexture: bad size %dx%d", width, height);
        return false;
    }
    Release();
    if (!CreateSurface(NextPowerOfTwo(width), NextPowerOfTwo(height)))
        return false;
    mWidth = width;
    mHeight = height;
    // Clearing the names makes Restore and ResizeBlank treat this as a blank texture.
    mFileName.clear();
    mMaskName.clear();
    return true; // New surfaces hold transparent black
}

bool TTextureData::CreateSurface(int width, int height) {
    TRenderer* renderer = TRenderer::Current();
    if (!renderer) {
        Log("ERROR: CreateSurface: there is no display");
        return false;
    }
    bool outOfMemory = false;
    // The device sets outOfMemory to tell running out of video memory apart from other failures.
    // Only the former reaches the renderer's out-of-memory handling, and it is logged only when
    // the renderer is not already in low-memory video mode.
    mSurface = renderer->Device().CreateSurface(width, height, SurfaceFlags(mFlags), outOfMemory);
    if (!mSurface) {
        if (outOfMemory) {
            if (!renderer->IsLowMemoryVideo())
                Log("TDxTextureData::CreateSurface: Out of Memory in 32 bit mode. Tagging to restart.");
            renderer->OutOfVideoMemory();
        } else {
            Log("ERROR: CreateSurface: cannot make a %dx%d surface", width, height);
        }
        return false;
    }
    // One counter is shared by every texture, so each new surface gets a generation not seen
    // before, and 0 only ever means no surface was made.
    static uint64_t generations = 0;
    mGeneration = ++generations;
    mSurfaceWidth = width;
    mSurfaceHeight = height;
    // Texture memory is counted in pixels, in 64 bits so that a large surface cannot overflow.
    // Release subtracts the same product.
    renderer->AddTextureMemory(static_cast<int64_t>(width) * height);
    return true;
}

void TTextureData::Release() {
    if (!mSurface)
        return;
    // The renderer forgets the surface before it is destroyed. The texture and surface sizes and
    // the names are kept, and Restore rebuilds from them.
    if (TRenderer* renderer = TRenderer::Current())
        renderer->ForgetSurface(mSurface.get());
    mSurface.reset();
    mShadow.clear();
    mLocked = false;
    if (TRenderer* renderer = TRenderer::Current())
        renderer->AddTextureMemory(-static_cast<int64_t>(mSurfaceWidth) * mSurfaceHeight);
}

bool TTextureData::RestoreFailed(const std::string& fullName) {
    std::string name, options;
    SplitOptions(fullName, name, options);
    // When neither the name nor its .png or .jpg form exists, the failure is a missing file and
    // nothing more happens. Either way the result is false.
    if (!graphicsfiles::FileExists(name) && !graphicsfiles::FileExists(name + ".png") &&
        !graphicsfiles::FileExists(name + ".jpg"))
        return false;
    // The file is there: the display itself must be failing, so the whole restore runs again.
    if (TRenderer* renderer = TRenderer::Current())
        renderer->MarkBroken(250);
    return false;
}

bool TTextureData::Restore() {
    // A texture that still has its surface needs nothing; the rebuild only happens after Release.
    if (mSurface)
        return true;
    if (!mFileName.empty()) {
        // Load runs the same option, alpha and mask handling as the first load, so the rebuilt
        // surface matches it.
        std::string file = mFileName, mask = mMaskName;
        if (Load(file, mask))
            return true;
        if (!mask.empty())
            Log("TDxTextureData::Restore: Failed to restore from file %s and %s.", file.c_str(), mask.c_str());
        else
            Log("TDxTextureData::Restore: Failed to restore from file %s.", file.c_str());
        return RestoreFailed(file);
    }
    // Surface sizes of zero mean no surface was ever made, so there is nothing to rebuild.
    if (mSurfaceWidth <= 0 || mSurfaceHeight <= 0)
        return false;
    // A blank texture comes back blank (new surfaces hold transparent black).
    if (!CreateSurface(mSurfaceWidth, mSurfaceHeight)) {
        // A blank texture that cannot be rebuilt also marks the display broken, as RestoreFailed
        // does for a picture whose file exists.
        Log("TDxTextureData::Restore: Failed to restore %dx%d texture (%d,%d)", mWidth, mHeight, mSurfaceWidth,
            mSurfaceHeight);
        if (TRenderer* renderer = TRenderer::Current())
            renderer->MarkBroken(250);
        return false;
    }
    return true;
}

bool TTextureData::CopyPixels(int width, int height, const uint32_t* pixels, int pitch) {
    if (!mSurface)
        return false;
    // Queued draws are flushed first, so they use the pixels from before the upload.
    if (TRenderer* renderer = TRenderer::Current())
        renderer->FlushBatch();
    // The copy is clipped to the surface, never grown past it; the source rows stay pitch pixels
    // apart.
    width = std::min(width, mSurfaceWidth);
    height = std::min(height, mSurfaceHeight);
    return mSurface->Upload(0, 0, width, height, pixels, pitch);
}

bool TTextureData::CopyRect(int x, int y, const TRect* rect, TTextureData& target) {
    TRenderer* renderer = TRenderer::Current();
    if (renderer && renderer->IsDrawing()) {
        Log("CopyRect refused while a frame is being drawn");
        return false;
    }
    if (!mSurface || !target.mSurface)
        return false;
    // Without a rectangle the whole picture is copied. A given rectangle is clipped to the
    // picture, not to the larger surface.
    TRect source{0, 0, mWidth, mHeight};
    if (rect)
        source = TRect{std::max(rect->left, 0), std::max(rect->top, 0), std::min(rect->right, mWidth),
                       std::min(rect->bottom, mHeight)};
    // Keep to the target's surface.
    if (x < 0)
        source.left -= x, x = 0;
    if (y < 0)
        source.top -= y, y = 0;
    // A negative x or y moves the source start right or down instead, so x = −5 skips 5 source
    // columns. The right and bottom edges are then cut to the target surface: with a target width
    // of 256, x = 200 and a source 100 wide, the right edge becomes 56.
    source.right = std::min(source.right, source.left + target.mSurfaceWidth - x);
    source.bottom = std::min(source.bottom, source.top + target.mSurfaceHeight - y);
    if (source.IsEmpty())
        return true;
    std::vector<uint32_t> pixels;
    // The whole source surface is read back, and the rectangle's first pixel is found at row
    // source.top, with rows mSurfaceWidth pixels apart.
    if (!mSurface->Download(pixels))
        return false;
    const uint32_t* start = &pixels[static_cast<size_t>(source.top) * mSurfaceWidth + source.left];
    return target.mSurface->Upload(x, y, source.Width(), source.Height(), start, mSurfaceWidth);
}

bool TTextureData::Clear() {
    if (TRenderer* renderer = TRenderer::Current())
        renderer->FlushBatch();
    // False without a surface. The flush comes first so queued draws see the old pixels.
    return mSurface && mSurface->Clear();
}

bool TTextureData::Lock(uint32_t*& pixels, int& pitch, bool keepPixels) {
    // Display memory cannot be mapped here: a shadow copy stands in and goes back on Unlock.
    if (!mSurface || mLocked)
        return false;
    if (TRenderer* renderer = TRenderer::Current())
        renderer->FlushBatch();
    // The shadow has the surface's full size, with a pitch of the surface width in pixels whatever
    // the picture size. A second Lock before Unlock fails.
    if (!keepPixels)
        mShadow.assign(static_cast<size_t>(mSurfaceWidth) * mSurfaceHeight, 0u);
    else if (!mSurface->Download(mShadow))
        return false;
    mLocked = true;
    pixels = mShadow.data();
    pitch = mSurfaceWidth;
    return true;
}

void TTextureData::Unlock() {
    if (!mLocked)
        return;
    // The flag is cleared before the upload, and the whole shadow goes back even if only part was
    // written. shrink_to_fit then gives its memory back.
    mLocked = false;
    if (mSurface)
        mSurface->Upload(0, 0, mSurfaceWidth, mSurfaceHeight, mShadow.data(), mSurfaceWidth);
    mShadow.clear();
    mShadow.shrink_to_fit();
}

bool TTextureData::WritePixels(int x, int y, int width, int height, const uint32_t* pixels, int pitch) {
    // Writes are refused while locked, since Unlock would upload the shadow over them.
    if (!mSurface || mLocked)
        return false;
    // Quads already batched with the old pixels are drawn first.
    if (TRenderer* renderer = TRenderer::Current())
        renderer->FlushBatch();
    return mSurface->Upload(x, y, width, height, pixels, pitch);
}

bool TTextureData::ResizeBlank(int width, int height) {
    // Only blank textures (no file name) can change size, and only within the surface they already
    // have. No pixel is touched, and the margin and surface stay as they were.
    if (!mSurface || !mFileName.empty() || width <= 0 || height <= 0 || width > mSurfaceWidth ||
        height > mSurfaceHeight)
        return false;
    mWidth = width;
    mHeight = height;
    return true;
}
