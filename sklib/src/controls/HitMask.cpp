// Hit masks: decoded through the picture decoders from the file layer, without any display.
#include "controls/HitMask.h"
#include "base/TextCase.h"

#include "base/Log.h"
#include "render/GraphicsFiles.h"
#include "render/ImageDecoder.h"
#include "render/TextureData.h"

namespace {

// Reads the whole file, then decodes it as JPEG when the name ends in ".jpg" or ".jpeg" and as PNG
// for any other name. The decoded side is capped at TTextureData::kMaxSlowSide. A failed read or a
// failed decode gives false.
bool Decode(const std::string& file, TDecodedImage& image) {
    std::vector<uint8_t> bytes;
    if (!graphicsfiles::ReadWholeFile(file, bytes))
        return false;
    int maxSide = TTextureData::kMaxSlowSide;
    if (EndsWith(file, ".jpg") || EndsWith(file, ".jpeg"))
        return DecodeJpeg(bytes.data(), bytes.size(), maxSide, file, image);
    return DecodePng(bytes.data(), bytes.size(), maxSide, file, image);
}

} // namespace

bool THitMask::Load(const std::string& name) {
    // Everything from the first '?' on is dropped, so "mask.png?x=1" becomes "mask.png". A name
    // without '?' is kept whole.
    std::string base = name.substr(0, name.find('?'));
    std::vector<std::string> candidates;
    // A name with a picture extension is tried as it is. A bare "mask" tries "mask.png" and then
    // "mask.jpg".
    if (EndsWith(base, ".png") || EndsWith(base, ".jpg") || EndsWith(base, ".jpeg"))
        candidates = {base};
    else
        candidates = {base + ".png", base + ".jpg"};
    for (const std::string& file : candidates) {
        TDecodedImage image;
        if (!Decode(file, image))
            continue;
        // The decoded rows are `side` words apart. The copy keeps only the first `width` words of
        // each row, so the mask is tightly packed as Set requires.
        std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                pixels[static_cast<size_t>(y) * image.width + x] =
                    image.pixels[static_cast<size_t>(y) * image.side + x];
        // The first candidate that decodes wins, and the later ones are never read.
        Set(image.width, image.height, std::move(pixels));
        return true;
    }
    Log("ERROR: Cannot load the mask picture %s", name.c_str());
    return false;
}

void THitMask::Set(int width, int height, std::vector<uint32_t> pixels) {
    // Sizes that are not positive, or a pixel count that differs from width × height, empty the
    // mask instead of keeping the old pixels. IsLoaded then reports false.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) {
        mWidth = mHeight = 0;
        mPixels.clear();
        return;
    }
    mWidth = width;
    mHeight = height;
    mPixels = std::move(pixels);
}

bool THitMask::IsDarkAt(TPoint point) const {
    if (point.x < 0 || point.y < 0 || point.x >= mWidth || point.y >= mHeight)
        return false;
    // Alpha is ignored. For example, 0xFF101010 has 16 in each colour component, so it is dark;
    // 0xFF141010 has red 20, so it is not.
    uint32_t p = mPixels[static_cast<size_t>(point.y) * mWidth + point.x];
    return ((p >> 16) & 0xff) <= kDarkLimit && ((p >> 8) & 0xff) <= kDarkLimit && (p & 0xff) <= kDarkLimit;
}
