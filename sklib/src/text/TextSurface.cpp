// The text's drawable surface: the painted pixels kept on the CPU side and copied into a texture when needed.
#include "text/TextSurface.h"

#include "render/Renderer.h"
#include "render/Texture.h"

#include <algorithm>
#include <utility>

void TTextSurface::Upload(TPicture picture) {
    mPicture = std::move(picture);
    mStale = true;
}

TPicture& TTextSurface::Repaint(int width, int height) {
    // Negative sizes become 0, which gives an empty picture that Prepare then refuses to draw.
    mPicture.width = std::max(width, 0);
    mPicture.height = std::max(height, 0);
    // assign clears every pixel to 0 and keeps the vector's capacity, so shrinking or same-size
    // repaints do not reallocate.
    mPicture.pixels.assign(static_cast<size_t>(mPicture.width) * mPicture.height, 0u);
    mStale = true;
    return mPicture;
}

bool TTextSurface::Prepare() const {
    const int width = mPicture.width, height = mPicture.height;
    if (width <= 0 || height <= 0)
        return false;
    // A new texture is made when there is none, it has lost its surface, or the current one cannot
    // be resized blank to this size. A fresh texture always needs a full fill.
    if (!mTexture || !mTexture->Data().Surface() || !mTexture->Data().ResizeBlank(width, height)) {
        mTexture = CreateTexture(width, height, true);
        if (!mTexture)
            return false;
        mStale = true;
    }
    TTextureData& data = mTexture->Data();
    // Upload is skipped only if the pixels are unchanged and the surface generation matches the
    // last fill. A new generation means the surface was re-created blank.
    if (!mStale && mFilledGeneration == data.SurfaceGeneration())
        return true;
    if (!data.WritePixels(0, 0, width, height, mPicture.pixels.data(), width))
        return false;
    // Example: a 100×20 picture in a 128×32 surface gets a zero column at x 100 over rows 0..20
    // and a zero row at y 20 over columns 0..100, covering the corner pixel.
    const int right = std::min(width + 1, data.SurfaceWidth()), bottom = std::min(height + 1, data.SurfaceHeight());
    // Sized to the longer surface side so the column write and the row write both read only zeros
    // from this buffer.
    mEdge.resize(static_cast<size_t>(std::max(data.SurfaceWidth(), data.SurfaceHeight())), 0u);
    if (width < data.SurfaceWidth())
        data.WritePixels(width, 0, 1, bottom, mEdge.data(), 1);
    if (height < data.SurfaceHeight())
        data.WritePixels(0, height, right, 1, mEdge.data(), right);
    mFilledGeneration = data.SurfaceGeneration();
    mStale = false;
    return true;
}

void TTextSurface::Draw(TRenderer& renderer, int x, int y, uint32_t argb) const {
    TDrawRecord record;
    record.position = TVec2{static_cast<float>(x), static_cast<float>(y)};
    record.color = argb;
    Draw(renderer, record);
}

void TTextSurface::Draw(TRenderer& renderer, const TDrawRecord& record) const {
    if (!renderer.IsDrawing() || !Prepare())
        return;
    // 2D mode is begun only if it is not already active, and only what was begun here is ended. If
    // it cannot be entered, nothing is drawn.
    bool began = !renderer.Is2d() && renderer.Begin2d();
    if (!renderer.Is2d())
        return;
    mTexture->Draw(record);
    if (began)
        renderer.End2d();
}
