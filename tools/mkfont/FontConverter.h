// Conversion of outline fonts into ".mvec" vector fonts: glyph outlines become outline programs of
// move/line/quadratic commands in 1/128-pixel units at size 1 (y downwards, baseline at 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkfont {

struct TCodeRange {
    uint32_t first = 0;
    uint32_t last = 0;
};

struct TPointD {
    double x = 0;
    double y = 0;
};

// The characters the game needs: Basic Latin, Latin-1, Cyrillic and common punctuation.
std::vector<TCodeRange> DefaultRanges();
// Reads "20-7E,A0-FF,410" (hexadecimal codes and ranges); answers false on a malformed text.
bool ParseRanges(const std::string& text, std::vector<TCodeRange>& ranges);

// Approximates the cubic curve p0..p3 by quadratic curves within the tolerance; appends (control, end)
// pairs to out, so that out holds 2 × n points for n quadratics.
void CubicToQuadratics(TPointD p0, TPointD p1, TPointD p2, TPointD p3, double tolerance, std::vector<TPointD>& out);

// Converts the font file's characters in the ranges; missing characters are left out. The result is the
// whole ".mvec" image; error is set and the result empty on failure.
std::vector<uint8_t> ConvertFont(const std::string& fontPath, const std::vector<TCodeRange>& ranges,
                                 std::string& error);

} // namespace mkfont
