// Reading text markup: tags with their attributes, characters, colours and numbers.
#include "text/MarkupTag.h"

#include <cmath>
#include <cstdlib>

// Reads from just after the '<': the name runs to the first blank, '=' or '>', then attributes
// follow until '>'. pos moves only on success, to just past the '>'; on failure tag may already
// hold the new name.
bool TMarkupTag::Read(const std::string& text, size_t& pos, TMarkupTag& tag) {
    size_t i = pos + 1;
    auto skipBlanks = [&]() {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
            ++i;
    };
    // A word stops at '>', '=' or a blank, so "br/" in "<br/>" is read whole as the name and
    // trimmed below.
    auto readWord = [&]() {
        size_t start = i;
        while (i < text.size() && text[i] != '>' && text[i] != '=' && text[i] != ' ' && text[i] != '\t' &&
               text[i] != '\n' && text[i] != '\r')
            ++i;
        return text.substr(start, i - start);
    };
    skipBlanks();
    tag.name = readWord();
    tag.attributes.clear();
    while (true) {
        skipBlanks();
        if (i >= text.size())
            return false;
        if (text[i] == '>')
            break;
        std::string key = readWord();
        std::string value;
        skipBlanks();
        if (i < text.size() && text[i] == '=') {
            ++i;
            skipBlanks();
            // A quoted value runs to the matching quote and may hold blanks, '>' or the other
            // quote; an unclosed quote fails the whole tag.
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                char quote = text[i++];
                size_t end = text.find(quote, i);
                if (end == std::string::npos)
                    return false;
                value = text.substr(i, end - i);
                i = end + 1;
            } else {
                value = readWord();
            }
        } else if (key.empty()) {
            ++i; // A stray character such as "/" of "<br/>".
            continue;
        }
        // An attribute written without '=' is kept with an empty value; repeated keys are all
        // kept, and Find answers the first.
        if (!key.empty())
            tag.attributes.emplace_back(std::move(key), std::move(value));
    }
    // The size check keeps a lone "/" as the name rather than emptying it.
    if (tag.name.size() > 1 && tag.name.back() == '/')
        tag.name.pop_back();
    pos = i + 1;
    return true;
}

namespace markup {

uint32_t NextCodePoint(const std::string& text, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(pos);
    // The lead byte gives the count of continuation bytes: 0xC3 gives 1, 0xE2 gives 2; a stray
    // continuation byte, or 0xF8 and above, gives -1.
    int extra = lead < 0x80             ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    // A lead byte that is ASCII or invalid, or whose sequence would run past the end, is returned
    // alone and pos moves one byte.
    if (extra <= 0 || pos + extra >= text.size()) {
        ++pos;
        return lead;
    }
    // The lead keeps its low 6 - extra bits: for 0xC3 0xA9 this is 0x03 << 6 | 0x29 = 0xE9.
    uint32_t code = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        uint8_t next = byte(pos + i);
        // A byte that is not 10xxxxxx breaks the sequence, so only the lead is consumed and
        // returned as its own value.
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return lead;
        }
        code = (code << 6) | (next & 0x3F);
    }
    pos += 1 + extra;
    return code;
}

bool ParseColour(std::string value, bool allowAlpha, uint32_t& argb) {
    if (!value.empty() && value[0] == '#')
        value.erase(0, 1);
    if (value.size() != 6 && !(allowAlpha && value.size() == 8))
        return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(value.c_str(), &end, 16);
    // Any character after the hex digits fails the value.
    if (*end != '\0')
        return false;
    if (value.size() == 6) {
        argb = 0xff000000u | static_cast<uint32_t>(v);
    } else {
        // RRGGBBAA is rotated to ARGB: "ff000080" gives 0x80ff0000.
        argb = (static_cast<uint32_t>(v & 0xff) << 24) | static_cast<uint32_t>(v >> 8);
    }
    return true;
}

// Only the start of the value must be a number, so "12px" gives 12; infinities and NaN fail.
bool ParseNumber(const std::string& value, float& number) {
    char* end = nullptr;
    float v = std::strtof(value.c_str(), &end);
    if (end == value.c_str() || !std::isfinite(v))
        return false;
    number = v;
    return true;
}

} // namespace markup
