// Decoding PNG and JPEG data straight into the square power-of-two buffer that textures upload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A decoded picture: a square buffer whose side is the smallest power of two not below the larger of width
// and height, 32-bit ARGB words (blue, green, red, alpha bytes in memory), the picture in the top-left
// corner, rows one side apart; the rest is transparent black.
struct TDecodedImage {
    int width = 0;
    int height = 0;
    int side = 0;
    bool hasAlpha = false; // The file carries an alpha channel or transparency
    std::vector<uint32_t> pixels;
};

// The largest side any picture may have: the limit of pictures loaded with the "slow" option.
constexpr int kMaxPictureSide = 4096;

// Smallest power of two not below value (at least 1).
int NextPowerOfTwo(int value);

// Decoders: 16-bit channels stripped to 8, palettes and grey expanded, transparency made alpha, missing alpha
// filled with 255, gamma corrected for a screen gamma of 2.2 when the file states its gamma. Pictures whose
// side would exceed maxSide are refused before any pixel buffer is made. Failures log one line naming `what`.
bool DecodePng(const uint8_t* data, size_t size, int maxSide, const std::string& what, TDecodedImage& image);
bool DecodeJpeg(const uint8_t* data, size_t size, int maxSide, const std::string& what, TDecodedImage& image);
