// mkfont: one command that turns an outline font into a ".mvec" vector font.
//   mkfont <font.ttf> <out.mvec> [hexadecimal code ranges, e.g. 20-7E,A0-FF,400-45F]
// Without ranges it takes Basic Latin, Latin-1, Cyrillic and common punctuation.
#include "FontConverter.h"
#include "files/SafeFile.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: mkfont <font.ttf> <out.mvec> [ranges like 20-7E,A0-FF,400-45F]\n");
        return 2;
    }
    std::vector<mkfont::TCodeRange> ranges = mkfont::DefaultRanges();
    if (argc == 4 && !mkfont::ParseRanges(argv[3], ranges)) {
        std::fprintf(stderr, "mkfont: bad character ranges '%s'\n", argv[3]);
        return 2;
    }
    std::string error;
    std::vector<uint8_t> image = mkfont::ConvertFont(argv[1], ranges, error);
    if (image.empty()) {
        std::fprintf(stderr, "mkfont: %s\n", error.c_str());
        return 1;
    }
    // Written beside the target and renamed into place, so a failed run never leaves half a font.
    if (!WriteFileAtomically(argv[2], std::string(image.begin(), image.end()), 0644)) {
        std::fprintf(stderr, "mkfont: cannot write %s\n", argv[2]);
        return 1;
    }
    unsigned count = image[4] | (image[5] << 8);
    std::printf("mkfont: %s: %u glyphs, %zu bytes\n", argv[2], count, image.size());
    return 0;
}
