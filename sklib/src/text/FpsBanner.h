// The frames-per-second banner: the engine's version and the frame rate in a text object on a black strip at
// the top-left corner. The renderer draws it at the end of a frame while the banner is switched on; the program
// hands it to the renderer.
#pragma once

#include "render/FrameOverlay.h"
#include "text/TextBlock.h"

#include <memory>
#include <string>

class TRenderer;

class TFpsBanner : public TFrameOverlay {
public:
    static constexpr int kVersion[4] = {4, 0, 10, 3};
    static constexpr int kTextureSide = 512;
    static constexpr TRect kStrip{0, 0, 300, 40};

    // The banner's text for a frame rate.
    static std::string FormatText(double framesPerSecond);
    // Draws the strip and the text; the text object is made on first use and rebuilt when the rate changes.
    void Draw(TRenderer& renderer, double framesPerSecond) override;
    // The text object (empty before the first Draw).
    const std::shared_ptr<TTextBlock>& GetText() const { return mText; }

private:
    std::shared_ptr<TTextBlock> mText;
};
