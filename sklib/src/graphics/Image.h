// TImage: a picture shown at a place on the screen, drawn from its texture. The window control with its
// style keys builds on it.
#pragma once

#include "core/Types.h"

#include <memory>
#include <string>

class TTexture;

class TImage {
public:
    TImage() = default;
    explicit TImage(std::shared_ptr<TTexture> texture) : mTexture(std::move(texture)) {}

    // Loads the picture; false (with a log line) when it cannot be loaded, leaving the old one.
    bool SetImage(const std::string& name);
    void SetTexture(std::shared_ptr<TTexture> texture) { mTexture = std::move(texture); }
    const std::shared_ptr<TTexture>& GetTexture() const { return mTexture; }
    // The picture's size, or (0, 0) without one.
    TPoint GetSize() const;
    // Draws the picture with its top-left corner at `at` (in 2-D; begins and ends 2-D when needed).
    void Draw(TPoint at, uint32_t color = 0xffffffffu) const;

private:
    std::shared_ptr<TTexture> mTexture;
};
