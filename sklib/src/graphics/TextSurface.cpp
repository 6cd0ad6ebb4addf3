// The text's drawable surface (pixels kept on the CPU side for now).
#include "graphics/TextSurface.h"

#include <utility>

void TTextSurface::Upload(TPicture picture) {
    mPicture = std::move(picture);
}

void TTextSurface::Draw(TRenderer& renderer, int x, int y, uint32_t argb) const {
    // Drawing needs the engine's textures; nothing is drawn until the surface is one.
}
