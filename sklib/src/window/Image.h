// TImage: the picture window ("Bitmap" in dialog files). Shows its texture scaled, flipped and faded in its
// rectangle; an image of full opacity covers what lies below it.
#pragma once

#include "window/Window.h"

#include <memory>
#include <string>

class TTexture;

class TImage : public TWindow {
public:
    static TWindow* Create();
    TImage() = default;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // Style keys: "image", "mask", "scale", "alpha", "mipmap", "hflip", "vflip", "rotate"; without a size of its
    // own the window takes the picture's size.
    void Init(const TWindowStyle& style) override;
    void Draw() override;

    // Loads the picture (false, with a log line, when it cannot be loaded; the old one stays) and shows it at
    // that scale, sizing the window to it.
    bool SetImage(const std::string& name, float scale = 1.0f);
    void SetTexture(std::shared_ptr<TTexture> texture, float scale = 1.0f);
    const std::shared_ptr<TTexture>& GetTexture() const { return mTexture; }
    bool IsLoaded() const { return mTexture != nullptr; }
    // The picture's size at the current scale, or (0, 0) without one.
    TPoint GetSize() const;

    void SetAlpha(float alpha);
    float GetAlpha() const { return mAlpha; }
    void SetFlip(bool horizontal, bool vertical);
    // Quarter turns clockwise (0 to 3).
    void SetRotate(int quarterTurns);
    int GetRotate() const { return mRotate; }
    bool IsFlippedH() const { return mFlipH; }
    bool IsFlippedV() const { return mFlipV; }

    // Draws the picture with its top-left corner at a screen point (inside a frame).
    void DrawAt(TPoint at, uint32_t color = 0xffffffffu) const;

private:
    std::shared_ptr<TTexture> mTexture;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mAlpha = 1.0f;
    bool mFlipH = false;
    bool mFlipV = false;
    int mRotate = 0;
};
