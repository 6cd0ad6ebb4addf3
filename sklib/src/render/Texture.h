// TTexture: the engine's picture asset, a PNG or JPEG picture (or a blank one to draw into) held by the
// display and drawn as a textured quad. Shared through the asset manager by its cache key.
#pragma once

#include "base/Types.h"
#include "files/Asset.h"
#include "render/DrawRecord.h"
#include "render/TextureData.h"

#include <memory>
#include <string>

class TTexture : public TAsset {
public:
    static std::shared_ptr<TAsset> ClassId() { return std::make_shared<TTexture>(TTextureData::kDetectAlpha); }

    // GetTexture options.
    enum : int { kMipmap = 1, kForceAlpha = 2, kForceNoAlpha = 4 };

    explicit TTexture(unsigned dataFlags) : mData(dataFlags) {}
    ~TTexture() override;
    TTexture(const TTexture&) = delete;
    TTexture& operator=(const TTexture&) = delete;

    const char* ClassName() const override { return "TTexture"; }
    bool IsKindOf(TAssetClassId id) const override { return id == &TTexture::ClassId || TAsset::IsKindOf(id); }
    // Drops the display surface (before the display is re-created) and rebuilds it (failures are logged).
    void Release() override { mData.Release(); }
    void Restore() override { mData.Restore(); }
    virtual void Draw(const TDrawRecord& record);
    // Draws the whole picture at (x, y), scaled and rotated (radians) about its top-left corner.
    virtual void DrawAt(float x, float y, float scaleX = 1.0f, float scaleY = 1.0f, float rotation = 0.0f,
                        int flags = 0);
    // Copies pixels of this texture (all, or the rectangle clipped to the picture) into target at (x, y).
    virtual bool CopyRect(int x, int y, const TRect* rect, TTexture& target);
    virtual int Width() const { return mData.Width(); }
    virtual int Height() const { return mData.Height(); }

    // Pixel access: ARGB words, `pitch` words per row, until Unlock; keepPixels false when every pixel
    // will be overwritten.
    bool Lock(uint32_t*& pixels, int& pitch, bool keepPixels = true) { return mData.Lock(pixels, pitch, keepPixels); }
    void Unlock() { mData.Unlock(); }

    TTextureData& Data() { return mData; }
    const TTextureData& Data() const { return mData; }
    const std::string& CacheKey() const { return mCacheKey; }
    void SetCacheKey(const std::string& key) { mCacheKey = key; }

    // The cache key of a picture name with GetTexture options (and an optional mask).
    static std::string MakeCacheKey(const std::string& name, int options);
    static std::string MakeCacheKey(const std::string& name, const std::string& maskName, int options);

private:
    TTextureData mData;
    std::string mCacheKey;
};

// The picture "name" (options after "?"), shared with every other holder of the same cache key; empty when
// it cannot be loaded.
std::shared_ptr<TTexture> GetTexture(const std::string& name, int options = 0);
// The same with a mask picture whose red channel becomes the alpha.
std::shared_ptr<TTexture> GetTexture(const std::string& name, const std::string& maskName, int options);
// A blank picture to draw into.
std::shared_ptr<TTexture> CreateTexture(int width, int height, bool alpha);
