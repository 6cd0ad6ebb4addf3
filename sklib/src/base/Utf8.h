// UTF-8 encoding and decoding of one code point, shared by the text conversions of the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads the sequence at `at` into the code point and moves past it. A byte that does not start a whole, well-
// formed sequence answers false and is passed over alone (the caller decides what becomes of it).
inline bool DecodeUtf8(const std::string& text, size_t& at, uint32_t& cp) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return false;
    }
    uint32_t value = length == 1 ? c : c & (0x7fu >> length);
    for (size_t k = 1; k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xc0) != 0x80) {
            ++at;
            return false;
        }
        value = (value << 6) | (next & 0x3f);
    }
    at += length;
    cp = value;
    return true;
}

// Appends the code point as UTF-8; code points beyond U+10FFFF are dropped.
inline void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}
