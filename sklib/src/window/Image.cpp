// The picture window: style keys, sizing to the picture, drawing through its texture.
#include "window/Image.h"

#include "base/Log.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "window/WindowManager.h"
#include "window/WindowStyle.h"

#include <cmath>
#include <numbers>

TWindow* TImage::Create() {
    return new TImage();
}

const char* TImage::GetClassName() const {
    return "TImage";
}

bool TImage::IsKindOf(ClassId classId) const {
    // Each class is identified by its Create function's address; other ids are passed up to the
    // base class.
    return classId == &TImage::Create || TWindow::IsKindOf(classId);
}

void TImage::Init(const TWindowStyle& style) {
    // One scale factor is used for both axes.
    float scale = static_cast<float>(style.GetNumber("scale", 1.0));
    std::string image = style.GetString("image", "");
    std::string mask = style.GetString("mask", "");
    // The turn first: a quarter turn swaps the size the window takes from the picture.
    mFlipH = style.GetBool("hflip", false);
    mFlipV = style.GetBool("vflip", false);
    // Masking keeps the turn within 0..3: 5 becomes 1 and -1 becomes 3.
    mRotate = style.GetInt("rotate", 0) & 3;
    if (!image.empty()) {
        int options = style.GetBool("mipmap", false) ? TTexture::kMipmap : 0;
        // The picture is loaded with a separate mask image when "mask" is given.
        auto texture = mask.empty() ? ::GetTexture(image, options) : ::GetTexture(image, mask, options);
        if (texture)
            SetTexture(texture, scale);
        else
            Log("ERROR: Bitmap %s: cannot load %s", style.GetString("name", "").c_str(), image.c_str());
    }
    SetAlpha(static_cast<float>(style.GetNumber("alpha", 1.0)));
    TWindow::Init(style);
}

bool TImage::SetImage(const std::string& name, float scale) {
    auto texture = ::GetTexture(name);
    if (!texture) {
        Log("ERROR: Image: cannot load %s", name.c_str());
        return false;
    }
    SetTexture(std::move(texture), scale);
    return true;
}

void TImage::SetTexture(std::shared_ptr<TTexture> texture, float scale) {
    // A null texture clears the picture but leaves the window's size as it was, because SetSize is
    // called only with a texture.
    mTexture = std::move(texture);
    mScaleX = mScaleY = scale;
    TPoint size = GetSize();
    if (mTexture)
        SetSize(size.x, size.y);
}

TPoint TImage::GetSize() const {
    if (!mTexture)
        return TPoint{};
    bool sideways = (mRotate & 1) != 0;
    // Sizes are rounded to whole pixels. Example: width 100 at scale 1.5 gives 150, and for odd
    // turns width and height are swapped.
    int w = static_cast<int>(std::lround(mTexture->Width() * mScaleX));
    int h = static_cast<int>(std::lround(mTexture->Height() * mScaleY));
    return sideways ? TPoint{h, w} : TPoint{w, h};
}

void TImage::SetAlpha(float alpha) {
    mAlpha = alpha;
    // A manager is asked to redraw because an alpha change does not change the window's size.
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
    // Only a fully opaque picture hides what lies below it.
    SetFlags(alpha == 1.0f ? GetFlags() | kWindowOpaque : GetFlags() & ~kWindowOpaque);
}

void TImage::SetFlip(bool horizontal, bool vertical) {
    mFlipH = horizontal;
    mFlipV = vertical;
    if (TWindowManager* manager = CurrentWindowManager())
        manager->Invalidate();
}

// A quarter turn swaps the window's width and height around the picture.
void TImage::SetRotate(int quarterTurns) {
    mRotate = quarterTurns & 3;
    if (mTexture) {
        TPoint size = GetSize();
        SetSize(size.x, size.y);
    }
}

void TImage::Draw() {
    if (!mTexture)
        return;
    // Alpha is clamped and truncated: 0.5 gives 127 (from 127.5).
    uint32_t alpha = static_cast<uint32_t>(std::clamp(mAlpha, 0.0f, 1.0f) * 255.0f);
    const TRect screen = GetScreenRect();
    DrawAt(TPoint{screen.left, screen.top}, (alpha << 24) | 0x00ffffffu);
}

void TImage::DrawAt(TPoint at, uint32_t color) const {
    TRenderer* renderer = TRenderer::Current();
    if (!mTexture || !renderer || !renderer->IsDrawing())
        return;
    bool began = !renderer->Is2d() && renderer->Begin2d();
    // If 2D mode could not be entered, nothing is drawn.
    if (!renderer->Is2d())
        return;
    TDrawRecord record;
    record.scale = TVec2{mScaleX, mScaleY};
    record.color = color;
    record.flags = (mFlipH ? TDrawRecord::kFlipHorizontal : 0) | (mFlipV ? TDrawRecord::kFlipVertical : 0);
    // A quarter turn about the top-left corner moves the picture back into the window's rectangle.
    TPoint size = GetSize();
    float x = static_cast<float>(at.x), y = static_cast<float>(at.y);
    // With y pointing down, a quarter turn maps (x, y) to (-y, x), so the picture would lie left
    // of the anchor; shifting x by the window width (the picture's height) brings it back. A half
    // turn shifts both axes, and three quarters shift y.
    switch (mRotate) {
    case 1:
        x += static_cast<float>(size.x);
        break;
    case 2:
        x += static_cast<float>(size.x);
        y += static_cast<float>(size.y);
        break;
    case 3:
        y += static_cast<float>(size.y);
        break;
    default:
        break;
    }
    record.position = TVec2{x, y};
    // Quarter turns are converted to radians.
    record.rotation = static_cast<float>(mRotate * std::numbers::pi / 2);
    mTexture->Draw(record);
    if (began)
        renderer->End2d();
}
