// Fuzz target: picture decoding, PNG and JPEG, through the engine's decoders; a picture they accept must fill
// exactly the square buffer its size promises.
#include "render/ImageDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
void Check(const TDecodedImage& image) {
    if (image.width <= 0 || image.height <= 0 || image.side > kMaxPictureSide || image.width > image.side ||
        image.height > image.side || image.pixels.size() != static_cast<size_t>(image.side) * image.side)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TDecodedImage image;
    if (DecodePng(data, size, kMaxPictureSide, "fuzz.png", image))
        Check(image);
    if (DecodeJpeg(data, size, kMaxPictureSide, "fuzz.jpg", image))
        Check(image);
    return 0;
}
