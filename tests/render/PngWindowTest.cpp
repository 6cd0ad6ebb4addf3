// PNG files whose zlib stream declares a smaller window than its data use decode like any other.
#include "render/ImageDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

std::string Be32(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string Chunk(const std::string& type, const std::string& data) {
    std::string body = type + data;
    uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return Be32(static_cast<uint32_t>(data.size())) + body + Be32(crc);
}

// The colour of a pixel of the test picture: every row repeats the one two rows up, 514 bytes back.
uint32_t Colour(int x, int y) {
    return 0xff000000u | static_cast<uint32_t>((x * 37 + (y % 2) * 91) & 0xff) << 16 |
           static_cast<uint32_t>((x * 11) & 0xff) << 8 | static_cast<uint32_t>((x * 5 + y % 2) & 0xff);
}

// A 128 x 64 RGB picture whose zlib header claims a 256-byte window while the stream refers 514 bytes back.
std::string SmallWindowPng(int width, int height) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // No filter
        for (int x = 0; x < width; ++x) {
            uint32_t c = Colour(x, y);
            raw.push_back(static_cast<char>(c >> 16));
            raw.push_back(static_cast<char>(c >> 8));
            raw.push_back(static_cast<char>(c));
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    packed.resize(size);
    // CMF: deflate with a 2^8-byte window; FLG keeps its level and gets a new check value.
    const unsigned cmf = 0x08;
    unsigned flg = static_cast<unsigned char>(packed[1]) & 0xe0u;
    flg += 31 - (cmf * 256 + flg) % 31;
    packed[0] = static_cast<char>(cmf);
    packed[1] = static_cast<char>(flg);

    std::string header = Be32(static_cast<uint32_t>(width)) + Be32(static_cast<uint32_t>(height));
    header += std::string{8, 2, 0, 0, 0}; // 8 bits, RGB, deflate, no filter variant, not interlaced
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", packed) + Chunk("IEND", "");
}

} // namespace

TEST(PngDecoding, AStreamReachingPastItsDeclaredWindowDecodesPixelExact) {
    const int width = 128, height = 64;
    const std::string file = SmallWindowPng(width, height);
    ASSERT_EQ(static_cast<unsigned char>(file[8 + 25 + 8]), 0x08u) << "the zlib header claims a 256-byte window";
    TDecodedImage image;
    ASSERT_TRUE(DecodePng(reinterpret_cast<const uint8_t*>(file.data()), file.size(), 1024, "small window", image));
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            wrong += image.pixels[static_cast<size_t>(y) * image.side + x] != Colour(x, y);
    EXPECT_EQ(wrong, 0);
}
