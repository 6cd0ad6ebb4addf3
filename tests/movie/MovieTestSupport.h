// Helpers for the movie tests: fixture movies made with the movie tool at test time, in a scratch folder.
#pragma once

#include "MovieEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace movietest {

// Picture i of a fixture movie: four quadrants whose colours change from picture to picture, so a wrong
// order, a wrong orientation or swapped channels all show.
inline std::vector<uint32_t> QuadrantPicture(int width, int height, int i) {
    static const uint32_t kColours[] = {0xffe04030u, 0xff30c050u, 0xff3050e0u, 0xfff0d020u, 0xff808080u, 0xffffffffu};
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int quadrant = (y >= height / 2) * 2 + (x >= width / 2);
            pixels[static_cast<size_t>(y) * width + x] = kColours[(quadrant + i) % 6];
        }
    return pixels;
}

// Writes a movie of `count` quadrant pictures; fails the test when the tool fails.
inline void WriteMovie(const std::string& path, int count, TMovieEncoderOptions options = {}, int width = 64,
                       int height = 48) {
    std::vector<std::vector<uint32_t>> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(QuadrantPicture(width, height, i));
    options.quality = 63;
    std::string error;
    ASSERT_TRUE(EncodeMovie(path, width, height, frames, options, error)) << error;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace movietest
