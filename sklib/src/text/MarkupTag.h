// TMarkupTag: one tag of text markup ("<font size='20' color='ff0000'>", "<br/>"), with the readers of the
// characters and attribute values around it. A malformed byte of UTF-8 stands for itself (Latin-1).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TMarkupTag {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;

    // The value of the attribute, or null when the tag has none of that name.
    const std::string* Find(const char* key) const {
        for (const auto& [k, v] : attributes) {
            if (k == key)
                return &v;
        }
        return nullptr;
    }

    // Reads a tag starting at the '<' at pos; answers false (pos unchanged) when the bracket is never closed.
    static bool Read(const std::string& text, size_t& pos, TMarkupTag& tag);
};

namespace markup {

// Decodes one UTF-8 character at pos and moves past it.
uint32_t NextCodePoint(const std::string& text, size_t& pos);
// Hexadecimal RRGGBB (alpha 255) or, when allowed, RRGGBBAA; a leading "#" is optional.
bool ParseColour(std::string value, bool allowAlpha, uint32_t& argb);
// The number the value starts with; false when there is none or it is not finite.
bool ParseNumber(const std::string& value, float& number);

} // namespace markup
