// Lower-casing of names (file names, cache keys, texture options): ASCII letters only, whatever the locale,
// so the same name always gives the same key.
#pragma once

#include <string>
#include <string_view>

inline char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = ToLowerAscii(c);
    return out;
}

// Whether the text ends with the tail, letter case counting.
inline bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Whether the text ends with the tail, ASCII letter case ignored (file name extensions).
inline bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && ToLowerAscii(text.substr(text.size() - tail.size())) == ToLowerAscii(tail);
}
