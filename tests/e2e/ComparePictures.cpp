// compare_pictures ACTUAL EXPECTED [TOLERANCE [OUTLIERS [X,Y,W,H]]]: the end-to-end tests' check of a screenshot
// against a stored picture. Exit 0 when both have the same size and at most OUTLIERS pixels (default 0) have a
// colour channel further than TOLERANCE (default 2) from the stored one; 1 otherwise, with one line saying why; 2
// when a file cannot be read. With a rectangle only the pixels inside it count.
#include "render/ImageDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool Load(const std::string& path, TDecodedImage& image) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in.is_open() && DecodePng(bytes.data(), bytes.size(), 4096, path, image);
}

// Largest difference of the red, green and blue channels.
int Distance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 16; shift >= 0; shift -= 8)
        worst =
            std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    return worst;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: compare_pictures ACTUAL EXPECTED [TOLERANCE [OUTLIERS [X,Y,W,H]]]\n");
        return 2;
    }
    const int tolerance = argc > 3 ? std::atoi(argv[3]) : 2;
    const int outliers = argc > 4 ? std::atoi(argv[4]) : 0;
    int left = 0, top = 0, width = 1 << 20, height = 1 << 20;
    if (argc > 5 && std::sscanf(argv[5], "%d,%d,%d,%d", &left, &top, &width, &height) != 4) {
        std::fprintf(stderr, "the rectangle is X,Y,W,H\n");
        return 2;
    }
    TDecodedImage actual, expected;
    if (!Load(argv[1], actual) || !Load(argv[2], expected)) {
        std::fprintf(stderr, "cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    if (actual.width != expected.width || actual.height != expected.height) {
        std::printf("size %dx%d, expected %dx%d\n", actual.width, actual.height, expected.width, expected.height);
        return 1;
    }
    int bad = 0;
    for (int y = std::max(top, 0); y < std::min(actual.height, top + height); ++y)
        for (int x = std::max(left, 0); x < std::min(actual.width, left + width); ++x) {
            const size_t at = static_cast<size_t>(y) * actual.side + x;
            const size_t want = static_cast<size_t>(y) * expected.side + x;
            if (Distance(actual.pixels[at], expected.pixels[want]) > tolerance)
                ++bad;
        }
    if (bad > outliers) {
        std::printf("%d pixels differ by more than %d (at most %d may)\n", bad, tolerance, outliers);
        return 1;
    }
    return 0;
}
