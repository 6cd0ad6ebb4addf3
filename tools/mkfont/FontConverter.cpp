// Conversion of outline fonts into ".mvec": FreeType decomposes each glyph's outline in font units; the
// contours are scaled to 128 units per em, flipped so that y grows downwards, and written as the outline
// program commands move (0x04), line (0x05), quadratic curve (0x06), fill style (0x02) and end (0x08).
#include "FontConverter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace mkfont {

namespace {

// Every glyph is scaled so that one em is 128 units. The value is also written in the file header.
constexpr double kUnitsPerEm = 128.0;
// Cubic curves are split until their quadratic stand-ins are this close, in font units of 1/128 px.
constexpr double kCubicTolerance = 0.25;

// Opcodes of the outline program. Fill style is followed by one byte; the others are followed by
// 4-byte points.
enum : uint8_t { kFillStyle = 0x02, kMoveTo = 0x04, kLineTo = 0x05, kCurveTo = 0x06, kEnd = 0x08 };

// One converted glyph: its record values and its outline program.
struct TGlyphOut {
    uint32_t code = 0;
    // Extents and advance are in 128-per-em units with y growing downwards.
    int16_t left = 0, right = 0, top = 0, bottom = 0, advance = 0;
    std::vector<uint8_t> program;
};

// Collects an outline program while FreeType walks the outline.
struct TProgramWriter {
    // Points at the glyph's own program, set by ConvertGlyph before decomposing.
    std::vector<uint8_t>* program = nullptr;
    double scale = 1.0;
    // Makes sure the fill style is written after the first move only.
    bool first = true;
    // The current pen point in output units. CubicTo needs it as the start of the cubic.
    TPointD last;
    // Once set it stays set, and ConvertGlyph rejects the glyph.
    bool overflow = false;

    int16_t ToUnit(double v) {
        // The value is rounded first and clamped only if out of range: 40000.4 becomes 32767 and
        // sets overflow.
        double r = std::round(v);
        if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max()) {
            overflow = true;
            r = std::clamp(r, -32768.0, 32767.0);
        }
        return static_cast<int16_t>(r);
    }
    void PutPoint(TPointD p) {
        for (int16_t v : {ToUnit(p.x), ToUnit(p.y)}) {
            // Little-endian x and then y, 4 bytes per point, so a move command is 5 bytes.
            program->push_back(static_cast<uint8_t>(v & 0xff));
            program->push_back(static_cast<uint8_t>((v >> 8) & 0xff));
        }
    }
    // Font units (y up) to ".mvec" units (y down).
    TPointD Map(const FT_Vector* v) const { return {v->x * scale, -v->y * scale}; }
};

// Recovers the TProgramWriter that ConvertGlyph passed to FT_Outline_Decompose as its user
// pointer.
TProgramWriter& Writer(void* user) {
    return *static_cast<TProgramWriter*>(user);
}

// Returning 0 lets FreeType continue decomposing.
int MoveTo(const FT_Vector* to, void* user) {
    TProgramWriter& w = Writer(user);
    w.program->push_back(kMoveTo);
    w.last = w.Map(to);
    w.PutPoint(w.last);
    // A program therefore begins with move, point, fill style, 1.
    if (w.first) {
        // Every glyph is filled with colour 1, which the text drawer sets to the text colour.
        w.program->push_back(kFillStyle);
        w.program->push_back(1);
        w.first = false;
    }
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    TProgramWriter& w = Writer(user);
    w.program->push_back(kLineTo);
    w.last = w.Map(to);
    w.PutPoint(w.last);
    return 0;
}

// One curve command carries the control point and the end point; its start is the previous point.
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    TProgramWriter& w = Writer(user);
    w.program->push_back(kCurveTo);
    w.PutPoint(w.Map(control));
    w.last = w.Map(to);
    w.PutPoint(w.last);
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    TProgramWriter& w = Writer(user);
    std::vector<TPointD> quads;
    // The cubic starts at last. quads holds pairs of control point and end point, each written as
    // one curve command.
    CubicToQuadratics(w.last, w.Map(c1), w.Map(c2), w.Map(to), kCubicTolerance, quads);
    for (size_t i = 0; i + 1 < quads.size(); i += 2) {
        w.program->push_back(kCurveTo);
        w.PutPoint(quads[i]);
        w.PutPoint(quads[i + 1]);
    }
    // Equals the end of the last quadratic, since the recursion always ends each segment at its
    // own end point.
    w.last = w.Map(to);
    return 0;
}

TPointD Lerp(TPointD a, TPointD b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}

int16_t ScaledExtent(FT_Pos v, double scale, bool roundUp) {
    double s = v * scale;
    double r = roundUp ? std::ceil(s) : std::floor(s);
    return static_cast<int16_t>(std::clamp(r, -32768.0, 32767.0));
}

// Converts one character; answers false when the face has no glyph for it.
bool ConvertGlyph(FT_Face face, uint32_t code, double scale, TGlyphOut& glyph, std::string& error) {
    // Index 0 means the face has no glyph. error stays empty, so ConvertFont skips the code
    // instead of stopping.
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0)
        return false;
    // NO_SCALE keeps the outline in font units; the scaling happens here instead.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        char text[64];
        std::snprintf(text, sizeof text, "cannot load the outline of U+%04X", code);
        error = text;
        return false;
    }
    glyph.code = code;
    glyph.advance = static_cast<int16_t>(std::lround(face->glyph->metrics.horiAdvance * scale));
    FT_Outline* outline = &face->glyph->outline;
    // A glyph without contours, such as a space, keeps zero extents and a program of just the end
    // command.
    if (outline->n_contours > 0) {
        FT_BBox box;
        FT_Outline_Get_BBox(outline, &box);
        glyph.left = ScaledExtent(box.xMin, scale, false);
        glyph.right = ScaledExtent(box.xMax, scale, true);
        // y is negated, so the top comes from yMax and the bottom from yMin.
        glyph.top = ScaledExtent(-box.yMax, scale, false);
        glyph.bottom = ScaledExtent(-box.yMin, scale, true);
        TProgramWriter writer;
        writer.program = &glyph.program;
        writer.scale = scale;
        FT_Outline_Funcs funcs{};
        funcs.move_to = MoveTo;
        funcs.line_to = LineTo;
        funcs.conic_to = ConicTo;
        funcs.cubic_to = CubicTo;
        // Fails either on a FreeType error or when any point did not fit in 16 bits.
        if (FT_Outline_Decompose(outline, &funcs, &writer) != 0 || writer.overflow) {
            char text[64];
            std::snprintf(text, sizeof text, "cannot convert the outline of U+%04X", code);
            error = text;
            return false;
        }
    }
    glyph.program.push_back(kEnd);
    return true;
}

} // namespace

// The ranges are inclusive at both ends.
std::vector<TCodeRange> DefaultRanges() {
    return {{0x20, 0x7E},     {0xA0, 0xFF},     {0x400, 0x45F},   {0x490, 0x491},   {0x2013, 0x2014}, {0x2018, 0x201E},
            {0x2022, 0x2022}, {0x2026, 0x2026}, {0x2039, 0x203A}, {0x20AC, 0x20AC}, {0x2116, 0x2116}, {0x2122, 0x2122}};
}

bool ParseRanges(const std::string& text, std::vector<TCodeRange>& ranges) {
    ranges.clear();
    std::stringstream stream(text);
    std::string part;
    // Reads a comma-separated list of hex codes and ranges: "20-7E,A0" gives {0x20,0x7E} and
    // {0xA0,0xA0}. Empty text yields no parts and returns false.
    while (std::getline(stream, part, ',')) {
        size_t dash = part.find('-');
        std::string a = part.substr(0, dash);
        std::string b = dash == std::string::npos ? a : part.substr(dash + 1);
        char* endA = nullptr;
        char* endB = nullptr;
        unsigned long first = std::strtoul(a.c_str(), &endA, 16);
        unsigned long last = std::strtoul(b.c_str(), &endB, 16);
        // A non-zero *endA or *endB means trailing characters, as in "20x", which rejects the
        // whole list.
        if (a.empty() || b.empty() || *endA || *endB || first > last || last > 0x10FFFF)
            return false;
        ranges.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(last)});
    }
    return !ranges.empty();
}

void CubicToQuadratics(TPointD p0, TPointD p1, TPointD p2, TPointD p3, double tolerance, std::vector<TPointD>& out) {
    // The single quadratic whose control point is the average of the cubic's two extrapolated ones differs
    // from the cubic by at most sqrt(3)/36 × |p3 − 3 p2 + 3 p1 − p0|; halve the cubic until that is small.
    double dx = p3.x - 3 * p2.x + 3 * p1.x - p0.x;
    double dy = p3.y - 3 * p2.y + 3 * p1.y - p0.y;
    double error = std::sqrt(3.0) / 36.0 * std::hypot(dx, dy);
    if (error <= tolerance) {
        // The average of the two extrapolated controls, (3p1 - p0)/2 and (3p2 - p3)/2.
        TPointD control{(3 * (p1.x + p2.x) - p0.x - p3.x) / 4, (3 * (p1.y + p2.y) - p0.y - p3.y) / 4};
        out.push_back(control);
        out.push_back(p3);
        return;
    }
    // Splits at t = 0.5. Each half has a third difference one eighth the size, so the recursion
    // ends.
    TPointD p01 = Lerp(p0, p1, 0.5), p12 = Lerp(p1, p2, 0.5), p23 = Lerp(p2, p3, 0.5);
    TPointD p012 = Lerp(p01, p12, 0.5), p123 = Lerp(p12, p23, 0.5);
    TPointD mid = Lerp(p012, p123, 0.5);
    CubicToQuadratics(p0, p01, p012, mid, tolerance, out);
    CubicToQuadratics(mid, p123, p23, p3, tolerance, out);
}

std::vector<uint8_t> ConvertFont(const std::string& fontPath, const std::vector<TCodeRange>& ranges,
                                 std::string& error) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "cannot start FreeType";
        return {};
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0 || !FT_IS_SCALABLE(face)) {
        error = "cannot open the outline font " + fontPath;
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
        return {};
    }
    // units_per_EM = 2048 gives a scale of 0.0625.
    double scale = kUnitsPerEm / face->units_per_EM;

    std::vector<uint32_t> codes;
    for (const TCodeRange& r : ranges) {
        for (uint32_t c = r.first; c <= r.last; ++c)
            codes.push_back(c);
    }
    std::sort(codes.begin(), codes.end());
    // Overlapping ranges yield each code once, in ascending order.
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());

    std::vector<TGlyphOut> glyphs;
    for (uint32_t code : codes) {
        TGlyphOut glyph;
        // A missing glyph returns false with error empty and is skipped. A real failure sets error
        // and stops the loop.
        if (ConvertGlyph(face, code, scale, glyph, error)) {
            glyphs.push_back(std::move(glyph));
        } else if (!error.empty()) {
            break;
        }
    }
    // The three header values: units per pixel at size 1, and the font's own ascender and descender.
    int ascender = static_cast<int>(std::lround(face->ascender * scale));
    int descender = static_cast<int>(std::lround(-face->descender * scale));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // Checked after the face and library are released, so every path frees them.
    if (!error.empty())
        return {};
    if (glyphs.empty() || glyphs.size() > 0xffff) {
        error = "no characters of the chosen ranges in " + fontPath;
        return {};
    }

    // The header is 12 bytes: magic, glyph count, units per em, ascender, descender.
    std::vector<uint8_t> out{'M', 'V', 'C', '4'};
    PutU16(out, static_cast<uint16_t>(glyphs.size()));
    PutU16(out, static_cast<uint16_t>(kUnitsPerEm));
    PutU16(out, static_cast<uint16_t>(ascender));
    PutU16(out, static_cast<uint16_t>(descender));
    // Each record is 18 bytes (code 4, five values 2 each, offset 4), so the first program starts
    // at 12 + 18 × count: 95 glyphs give 1722.
    uint32_t programOffset = 12 + 18 * static_cast<uint32_t>(glyphs.size());
    for (const TGlyphOut& g : glyphs) {
        PutU32(out, g.code);
        for (int16_t v : {g.left, g.right, g.top, g.bottom, g.advance})
            PutU16(out, static_cast<uint16_t>(v));
        // The offset is counted from the start of the file.
        PutU32(out, programOffset);
        programOffset += static_cast<uint32_t>(g.program.size());
    }
    // Programs follow in record order, matching the offsets just written.
    for (const TGlyphOut& g : glyphs)
        out.insert(out.end(), g.program.begin(), g.program.end());
    return out;
}

} // namespace mkfont
