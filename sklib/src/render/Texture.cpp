// Texture creation through the cache, and drawing as a triangle fan of four vertices.
#include "render/Texture.h"

#include "base/Log.h"
#include "files/AssetManager.h"
#include "platform/DrawTypes.h"
#include "render/Renderer.h"

#include <cmath>
#include <cstdio>

namespace {

// Backslashes become forward slashes, so "ui\a.png" and "ui/a.png" give one cache key and one file
// name.
std::string Slashes(std::string name) {
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

// By default the data detects alpha. kForceAlpha takes precedence over kForceNoAlpha, and kMipmap
// is added to either: kMipmap|kForceNoAlpha gives just the mipmap flag.
unsigned DataFlags(int options) {
    unsigned flags = TTextureData::kDetectAlpha;
    if (options & TTexture::kForceAlpha)
        flags = TTextureData::kAlpha;
    else if (options & TTexture::kForceNoAlpha)
        flags = 0;
    if (options & TTexture::kMipmap)
        flags |= TTextureData::kMipmap;
    return flags;
}

// A texture already registered under the key is returned without loading. Otherwise the texture is
// registered only after a successful load, so a failed load answers null and is tried again on the
// next call.
std::shared_ptr<TTexture> LoadShared(const std::string& key, const std::string& name, const std::string& mask,
                                     int options) {
    TAssetManager& cache = GetAssetManager();
    if (auto texture = AssetCast<TTexture>(cache.Find(key)))
        return texture;
    auto texture = std::make_shared<TTexture>(DataFlags(options));
    if (!texture->Data().Load(name, mask))
        return nullptr;
    texture->SetCacheKey(key);
    cache.Register(key, texture);
    return texture;
}

} // namespace

// Only textures with no file name and a key, the blank ones, leave the cache here, passing
// themselves along with the key.
TTexture::~TTexture() {
    // A blank texture's key is made from its address; nobody can find it again.
    if (mData.FileName().empty() && !mCacheKey.empty())
        GetAssetManager().Forget(mCacheKey, this);
}

// The key adds ":a" for kForceAlpha and ":m" for kMipmap: "ui\a.png" with both gives
// "ui/a.png:a:m:tex".
std::string TTexture::MakeCacheKey(const std::string& name, int options) {
    std::string key = Slashes(name);
    if (options & kForceAlpha)
        key += ":a";
    if (options & kMipmap)
        key += ":m";
    return key + ":tex";
}

// With a mask only kMipmap enters the key: "a.png", "m.png" and kMipmap give "a.png:m.png:m:tex".
std::string TTexture::MakeCacheKey(const std::string& name, const std::string& maskName, int options) {
    std::string key = Slashes(name) + ":" + Slashes(maskName);
    if (options & kMipmap)
        key += ":m";
    return key + ":tex";
}

std::shared_ptr<TTexture> GetTexture(const std::string& name, int options) {
    return LoadShared(TTexture::MakeCacheKey(name, options), Slashes(name), "", options);
}

std::shared_ptr<TTexture> GetTexture(const std::string& name, const std::string& maskName, int options) {
    return LoadShared(TTexture::MakeCacheKey(name, maskName, options), Slashes(name), Slashes(maskName), options);
}

// kTarget makes it a texture to draw into; its key is its address in hex plus ":tex:r", unique
// while it lives, and the destructor removes it.
std::shared_ptr<TTexture> CreateTexture(int width, int height, bool alpha) {
    auto texture = std::make_shared<TTexture>(TTextureData::kTarget | (alpha ? TTextureData::kAlpha : 0u));
    if (!texture->Data().CreateBlank(width, height))
        return nullptr;
    char key[40];
    std::snprintf(key, sizeof key, "%lx:tex:r", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(texture.get())));
    texture->SetCacheKey(key);
    GetAssetManager().Register(key, texture);
    return texture;
}

void TTexture::Draw(const TDrawRecord& record) {
    TRenderer* renderer = TRenderer::Current();
    // Nothing is drawn outside a 2-D scope, without a surface, or for plain data.
    if (!renderer || !renderer->Is2d() || !mData.Surface() || (mData.Flags() & TTextureData::kPlain))
        return;

    TRect source{0, 0, Width(), Height()};
    if (record.flags & TDrawRecord::kSourceRect)
        source = record.source;
    // The quad is the source size in pixels before the transform.
    float w = static_cast<float>(source.Width()), h = static_cast<float>(source.Height());

    // The transform: an explicit matrix, or scale, then rotation, then position.
    float a, b, c, d, tx, ty;
    // A 2x3 affine map, x' = a*x + c*y + tx and y' = b*x + d*y + ty. Rotation pi/2 at scale 1
    // gives a=0, b=1, c=-1, d=0, so corner (w, 0) lands at (tx, ty + w).
    if (record.flags & TDrawRecord::kMatrix) {
        a = record.matrix[0], b = record.matrix[1], c = record.matrix[2], d = record.matrix[3];
        tx = record.matrix[4], ty = record.matrix[5];
    } else {
        float cosR = 1.0f, sinR = 0.0f;
        if (record.rotation != 0.0f)
            cosR = std::cos(record.rotation), sinR = std::sin(record.rotation);
        a = cosR * record.scale.x, b = sinR * record.scale.x;
        c = -sinR * record.scale.y, d = cosR * record.scale.y;
        tx = record.position.x, ty = record.position.y;
    }

    float sw = static_cast<float>(mData.SurfaceWidth()), sh = static_cast<float>(mData.SurfaceHeight());
    // The coordinates are relative to the surface size, not the picture's: a source 100 wide on a
    // 128-wide surface ends at u1 = 0.78125.
    float u0 = source.left / sw, u1 = source.right / sw, v0 = source.top / sh, v1 = source.bottom / sh;
    // Flipping swaps the texture coordinates, so the quad stays in place and the picture is
    // mirrored inside it.
    if (record.flags & TDrawRecord::kFlipHorizontal)
        std::swap(u0, u1);
    if (record.flags & TDrawRecord::kFlipVertical)
        std::swap(v0, v1);

    // The corners run clockwise from the top-left, as the triangle fan expects.
    const float corners[4][4] = {{0, 0, u0, v0}, {w, 0, u1, v0}, {w, h, u1, v1}, {0, h, u0, v1}};
    TColorVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        float x = corners[i][0], y = corners[i][1];
        vertices[i] = TColorVertex{a * x + c * y + tx, b * x + d * y + ty, record.depth, 0u, record.color, 0u,
                                   corners[i][2],      corners[i][3]};
    }
    // A texture rebuilt since it was bound has a new surface to bind.
    if (renderer->GetTexture().get() != this || !renderer->IsSurfaceBound(mData.Surface()))
        renderer->SetTexture(std::static_pointer_cast<TTexture>(shared_from_this()));
    // A blend mode of -1 leaves the renderer's current mode in place.
    if (record.blendMode != -1)
        renderer->SetBlendMode(record.blendMode);
    renderer->DrawVertices(kPrimTriangleFan, TVertexList{kVertexColored, vertices, 4});
}

void TTexture::DrawAt(float x, float y, float scaleX, float scaleY, float rotation, int flags) {
    TDrawRecord record;
    record.position = TVec2{x, y};
    record.scale = TVec2{scaleX, scaleY};
    record.rotation = rotation;
    // The matrix and source-rectangle flags are stripped so that the whole picture takes the
    // scale, rotation and position path; the flip flags pass through.
    record.flags = flags & ~(TDrawRecord::kMatrix | TDrawRecord::kSourceRect);
    Draw(record);
}

bool TTexture::CopyRect(int x, int y, const TRect* rect, TTexture& target) {
    return mData.CopyRect(x, y, rect, target.Data());
}
