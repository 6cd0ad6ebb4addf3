// Drawing a picture through its texture.
#include "graphics/Image.h"

#include "core/Log.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"

bool TImage::SetImage(const std::string& name) {
    // On failure mTexture is left untouched, so the previous picture stays.
    auto texture = ::GetTexture(name);
    if (!texture) {
        Log("ERROR: Image: cannot load %s", name.c_str());
        return false;
    }
    mTexture = std::move(texture);
    return true;
}

TPoint TImage::GetSize() const {
    return mTexture ? TPoint{mTexture->Width(), mTexture->Height()} : TPoint{};
}

void TImage::Draw(TPoint at, uint32_t color) const {
    TRenderer* renderer = TRenderer::Current();
    if (!mTexture || !renderer || !renderer->IsDrawing())
        return;
    // Begin2d is called only when not already in 2-D; began records whether this call must end it.
    // If Begin2d fails, the check below returns before drawing.
    bool began = !renderer->Is2d() && renderer->Begin2d();
    if (!renderer->Is2d())
        return;
    TDrawRecord record;
    // Integer screen coordinates become the float position of the draw record.
    record.position = TVec2{static_cast<float>(at.x), static_cast<float>(at.y)};
    record.color = color;
    mTexture->Draw(record);
    if (began)
        renderer->End2d();
}
