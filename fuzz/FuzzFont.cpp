// Fuzz target: the ".mvec" vector-font reader, and the layout and painting of a marked-up text in that font, so
// that glyph outline programs run through the drawer and the rasteriser at several sizes and in every style.
#include "platform/DisplayDevice.h"
#include "text/FontCache.h"
#include "text/FontFile.h"
#include "text/GlyphCache.h"
#include "text/TextLayout.h"
#include "text/TextPainter.h"
#include "text/VectorFont.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr const char* kFontName = "fuzz.mvec";

// Sizes, bold, italic, underline, outline, a tab, a line break, a Cyrillic "Ж" and a Latin-1 "é".
constexpr const char* kText =
    "Wy <b>Bold</b> <i>it\xC3\xA9</i>\n"
    "<font size=7>small <b><i>x_</i></b></font><tab pos=90><u>u</u>"
    "<font size=40><outline size=2>O\xD0\x96</outline></font>"
    "<br pad=3><font size=24 color=#ff8040><outline>\xD0\x96\xC3\xA9<b>g</b></outline></font>";

std::string gFolder;

// Removes the scratch folder when the run ends.
void RemoveFolder() {
    std::remove((gFolder + kFontName).c_str());
    ::rmdir(gFolder.c_str());
}

// A scratch folder fonts are read from, made once for the whole run.
const std::string& FontFolder() {
    if (gFolder.empty()) {
        char pattern[] = "/tmp/skerry_fuzzfont_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made)
            std::abort();
        gFolder = std::string(made) + "/";
        std::atexit(RemoveFolder);
    }
    return gFolder;
}

// Writes the input as the font file the text is laid out in.
void WriteFont(const uint8_t* data, size_t size) {
    std::string path = FontFolder() + kFontName;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader alone: codes come out sorted and every program lies inside the bytes (ASan checks the reads).
    std::shared_ptr<TVectorFont> direct = TVectorFont::FromBytes(std::vector<uint8_t>(data, data + size), "fuzz");
    uint32_t sum = 0;
    for (int i = 0; i < direct->GetGlyphCount(); ++i) {
        if (i > 0 && direct->GetCode(i - 1) > direct->GetCode(i))
            std::abort();
        if (direct->FindGlyph(direct->GetCode(i)) < 0)
            std::abort();
        for (uint8_t byte : direct->GetProgram(i))
            sum += byte;
    }
    if (sum == 0xFFFFFFFFu) // Keeps the reads from being optimised away.
        std::abort();

    // Through the font cache, as the game reads it: laid out with markup and painted.
    WriteFont(data, size);
    SetFontFolder(FontFolder());
    GetFontCache().Clear();
    GetGlyphCache().Clear();
    TTextLayout layout;
    TTextStyle style;
    style.font = kFontName;
    style.size = 16;
    layout.Layout(kText, 160, style);
    TPicture picture;
    picture.width = std::clamp(layout.GetWidth(), 1, 512);
    picture.height = std::clamp(layout.GetHeight(), 1, 256);
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    TTextPainter::Paint(layout, picture);
    // Half off the picture's top-left corner too, so clipping on both sides runs.
    TTextPainter::Paint(layout, picture, -picture.width / 2, -picture.height / 2);
    return 0;
}
