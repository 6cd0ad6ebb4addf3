// PrintableText: escapes control bytes, bytes from 127 up and backslashes.
#include "base/PrintableText.h"

#include <cstdio>

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // A backslash is doubled, so an escaped \x41 in the output can never be confused with the
        // same four characters in the input.
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 32 || c >= 127) {
            // Five bytes hold the backslash, x, two hex digits and the terminator; byte 10 becomes
            // \x0A and byte 200 becomes \xC8.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}
