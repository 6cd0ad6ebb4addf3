// The frames-per-second banner's text and drawing.
#include "text/FpsBanner.h"

#include "render/Renderer.h"

#include <cstdio>

// %f prints six decimals, e.g. a rate of 59.94 gives "59.940000"; snprintf cuts anything past the
// 160-byte buffer.
std::string TFpsBanner::FormatText(double framesPerSecond) {
    char text[160];
    std::snprintf(text, sizeof text, "Skerry Version %d.%d.%d.%d<br>FPS<tab pos='200'>%f<br>", kVersion[0], kVersion[1],
                  kVersion[2], kVersion[3], framesPerSecond);
    return text;
}

void TFpsBanner::Draw(TRenderer& renderer, double framesPerSecond) {
    std::string text = FormatText(framesPerSecond);
    // The text object is made once, as wide as the strip; later frames only replace its text.
    if (!mText) {
        TTextStyle style;
        style.size = 16;
        mText = std::make_shared<TTextBlock>(text, kStrip.Width(), TPoint{kTextureSide, kTextureSide}, style);
    }
    mText->SetText(text);
    // The strip is filled before the text is drawn so that the text lands on black.
    renderer.FillRect(kStrip, 0xff000000);
    mText->Draw(renderer, kStrip.left, kStrip.top);
}
