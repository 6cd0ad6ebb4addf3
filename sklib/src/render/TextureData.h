// The display side of a texture: loads pictures (with options and masks) into a display surface, and can
// throw the surface away and rebuild it from its files when the display is re-created.
#pragma once

#include "base/Types.h"
#include "platform/DisplaySurface.h"
#include "render/ImageDecoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TDecodedImage;

class TTextureData {
public:
    enum : unsigned {
        kTarget = 0x01,      // Can be drawn into
        kAlpha = 0x02,       // Has alpha
        kDetectAlpha = 0x04, // The file decides about alpha
        kMipmap = 0x08,
        kPlain = 0x10,  // Plain surface: not drawable as a texture
        kSystem = 0x20, // Kept in system memory; lifts the size limit
    };
    static constexpr int kMaxSurfaceSide = 1024;
    // Even "slow" pictures stop here, so a hostile header cannot ask for gigabytes.
    static constexpr int kMaxSlowSide = kMaxPictureSide;

    explicit TTextureData(unsigned flags) : mFlags(flags) {}
    ~TTextureData();
    TTextureData(const TTextureData&) = delete;
    TTextureData& operator=(const TTextureData&) = delete;

    // Loads a picture ("name?options"; ".png" then ".jpg" tried when it has no extension) with an optional mask.
    bool Load(const std::string& name, const std::string& maskName);
    // A blank picture to draw into.
    bool CreateBlank(int width, int height);

    void Release();
    bool Restore();
    bool CopyPixels(int width, int height, const uint32_t* pixels, int pitch);
    bool CreateSurface(int width, int height);
    bool CopyRect(int x, int y, const TRect* rect, TTextureData& target);
    bool Clear();
    // Pixel access until Unlock; a lock that will overwrite every pixel passes keepPixels false and gets
    // transparent black instead of a copy of the surface.
    bool Lock(uint32_t*& pixels, int& pitch, bool keepPixels = true);
    // Writes width × height pixels (rows `pitch` words apart) at (x, y) of the surface.
    bool WritePixels(int x, int y, int width, int height, const uint32_t* pixels, int pitch);
    // Gives a blank picture a new size inside its surface; false when the surface is too small.
    bool ResizeBlank(int width, int height);
    void Unlock();

    unsigned Flags() const { return mFlags; }
    bool HasAlpha() const { return (mFlags & kAlpha) != 0; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int SurfaceWidth() const { return mSurfaceWidth; }
    int SurfaceHeight() const { return mSurfaceHeight; }
    TPoint Margin() const { return mMargin; }
    const std::string& FileName() const { return mFileName; }
    const std::string& MaskName() const { return mMaskName; }
    TDisplaySurface* Surface() const { return mSurface.get(); }
    // A number that changes whenever a new surface is made (after a display change the pixels are new).
    uint64_t SurfaceGeneration() const { return mGeneration; }

private:
    bool LoadFile(const std::string& name, const std::string& options, TDecodedImage& image);
    bool LoadMask(const std::string& name, TDecodedImage& image);
    bool RestoreFailed(const std::string& name);

    unsigned mFlags;
    std::string mFileName;
    std::string mMaskName;
    int mWidth = 0;
    int mHeight = 0;
    int mSurfaceWidth = 0;
    int mSurfaceHeight = 0;
    TPoint mMargin;
    std::unique_ptr<TDisplaySurface> mSurface;
    std::vector<uint32_t> mShadow;
    bool mLocked = false;
    uint64_t mGeneration = 0;
};
