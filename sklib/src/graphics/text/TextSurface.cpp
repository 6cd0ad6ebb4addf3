// The text's drawable surface: the painted pixels kept on the CPU side and copied into a texture when needed.
#include "graphics/text/TextSurface.h"

#include "graphics/render/Renderer.h"
#include "graphics/render/Texture.h"

#include <algorithm>
#include <utility>

// Only stores the picture and marks it stale; the copy into a texture waits for the next Prepare.
void TTextSurface::Upload(TPicture picture) {
    mPicture = std::move(picture);
    mStale = true;
}

bool TTextSurface::Prepare() const {
    if (mPicture.width <= 0 || mPicture.height <= 0)
        return false;
    // The texture is recreated whenever it is missing or its size differs from the picture's, and
    // a new texture is always refilled.
    if (!mTexture || mTexture->Width() != mPicture.width || mTexture->Height() != mPicture.height) {
        mTexture = CreateTexture(mPicture.width, mPicture.height, true);
        if (!mTexture)
            return false;
        mStale = true;
    }
    // The copy is skipped only when there is no new picture and the texture's surface generation
    // still matches the one recorded at the last fill. When the generation moves, the same pixels
    // are copied again.
    if (!mStale && mFilledGeneration == mTexture->Data().SurfaceGeneration())
        return true;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!mTexture->Lock(pixels, pitch))
        return false;
    // Rows are copied one at a time because the locked pitch is counted in pixels and may exceed
    // the width. For example, with width 100 and pitch 128, row 2 reads from source index 200 and
    // writes at pixel 256.
    for (int y = 0; y < mPicture.height; ++y)
        std::copy_n(&mPicture.pixels[static_cast<size_t>(y) * mPicture.width], mPicture.width,
                    pixels + static_cast<size_t>(y) * pitch);
    mTexture->Unlock();
    mFilledGeneration = mTexture->Data().SurfaceGeneration();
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
    // Nothing is drawn outside a renderer frame, or when the picture is empty or cannot be
    // uploaded.
    if (!renderer.IsDrawing() || !Prepare())
        return;
    // 2D mode is entered only when it is not already on, and ended only if it was entered here, so
    // a caller's 2D batch is left open. If Begin2d fails, nothing is drawn.
    bool began = !renderer.Is2d() && renderer.Begin2d();
    if (!renderer.Is2d())
        return;
    mTexture->Draw(record);
    if (began)
        renderer.End2d();
}
