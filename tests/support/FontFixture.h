// Test helpers for fonts and text: a builder of small ".mvec" images, a scratch folder fonts are read from,
// and a log file whose lines a test can read back.
#pragma once

#include "base/Log.h"
#include "text/FontCache.h"
#include "text/FontFile.h"
#include "text/GlyphCache.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fixture {

// Builds ".mvec" images glyph by glyph (add glyphs in ascending code order unless a test wants otherwise).
class TFontBuilder {
public:
    struct TGlyph {
        uint32_t code;
        int16_t left, right, top, bottom, advance;
        std::vector<uint8_t> program;
    };

    // A filled box from (left, top) to (right, bottom), in font units.
    static std::vector<uint8_t> BoxProgram(int16_t left, int16_t top, int16_t right, int16_t bottom) {
        std::vector<uint8_t> p;
        auto point = [&](uint8_t command, int16_t x, int16_t y) {
            p.push_back(command);
            for (int16_t v : {x, y}) {
                p.push_back(static_cast<uint8_t>(v & 0xff));
                p.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
            }
        };
        point(0x04, left, top);
        p.push_back(0x02);
        p.push_back(1);
        point(0x05, right, top);
        point(0x05, right, bottom);
        point(0x05, left, bottom);
        point(0x05, left, top);
        p.push_back(0x08);
        return p;
    }

    TFontBuilder& Add(TGlyph glyph) {
        mGlyphs.push_back(std::move(glyph));
        return *this;
    }
    // A box glyph filling its extents, or the lone end command for a space.
    TFontBuilder& AddBox(uint32_t code, int16_t advance, int16_t top, int16_t bottom) {
        if (code == ' ')
            return Add({code, 0, 0, 0, 0, advance, {0x08}});
        return Add({code, 0, advance, top, bottom, advance, BoxProgram(0, top, advance, bottom)});
    }

    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> out{'M', 'V', 'C', '4'};
        Put16(out, static_cast<uint16_t>(mGlyphs.size()));
        Put16(out, 128);
        Put16(out, 0);
        Put16(out, 0);
        uint32_t offset = 12 + 18 * static_cast<uint32_t>(mGlyphs.size());
        for (const TGlyph& g : mGlyphs) {
            Put32(out, g.code);
            for (int16_t v : {g.left, g.right, g.top, g.bottom, g.advance})
                Put16(out, static_cast<uint16_t>(v));
            Put32(out, offset);
            offset += static_cast<uint32_t>(g.program.size());
        }
        for (const TGlyph& g : mGlyphs)
            out.insert(out.end(), g.program.begin(), g.program.end());
        return out;
    }

    static void Put16(std::vector<uint8_t>& out, uint16_t v) {
        out.push_back(static_cast<uint8_t>(v & 0xff));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    static void Put32(std::vector<uint8_t>& out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
    }

private:
    std::vector<TGlyph> mGlyphs;
};

// A monospaced font of boxes 10 px wide at size 20 (64 units): "<", ">", "A".."Z", "\\", "_", "a".."z" and a
// space of the same advance; ascent 90 units (the top of "W"), descent 20 units (the bottom of "y").
inline std::vector<uint8_t> MonoFont() {
    TFontBuilder builder;
    builder.AddBox(' ', 64, 0, 0);
    builder.AddBox('<', 64, -60, 0).AddBox('>', 64, -60, 0);
    for (uint32_t c = 'A'; c <= 'Z'; ++c)
        builder.AddBox(c, 64, -90, 0);
    builder.AddBox('\\', 64, -90, 0).AddBox('_', 64, 0, 10);
    for (uint32_t c = 'a'; c <= 'z'; ++c)
        builder.AddBox(c, 64, -70, c == 'y' ? 20 : 0);
    return builder.Build();
}

// A scratch folder that fonts are read from, emptied of cached fonts and glyphs, with the log going to a file.
class TFontFolder {
public:
    TFontFolder() {
        mPath = std::filesystem::temp_directory_path() /
                ("skerry_fonts_" + std::to_string(::getpid()) + "_" + std::to_string(sCounter++));
        std::filesystem::create_directories(mPath / "fonts");
        SetFontFolder(mPath.string());
        GetFontCache().Clear();
        GetGlyphCache().Clear();
        logfile::OpenFile((mPath / "log.txt").string());
    }
    ~TFontFolder() {
        logfile::Close();
        GetFontCache().Clear();
        GetGlyphCache().Clear();
        SetFontFolder("");
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream file(mPath / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Copies a font of the source tree's asset folder into this one.
    void CopyAsset(const std::string& name) const {
        std::filesystem::copy_file(std::filesystem::path(SKERRY_SOURCE_DIR) / "assets" / name, mPath / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::string ReadLog() const {
        std::ifstream file(mPath / "log.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    static inline int sCounter = 0;
    std::filesystem::path mPath;
};

} // namespace fixture
