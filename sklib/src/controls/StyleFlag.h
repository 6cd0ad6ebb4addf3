// Reading a yes/no style key that scripts write either as a boolean or as a number (the dialog library gives
// every window "beginGroup = 0" or 1): a number counts as yes when it is not 0.
#pragma once

#include "window/StyleSource.h"
#include "window/WindowStyle.h"

#include <optional>
#include <string>

// Nothing when the key is absent.
inline std::optional<bool> FindStyleFlag(const TWindowStyle& style, const std::string& key) {
    if (std::optional<double> number = style.GetSource().FindNumber(key))
        return *number != 0;
    return style.GetSource().FindBool(key);
}

inline bool ReadStyleFlag(const TWindowStyle& style, const std::string& key, bool defaultValue = false) {
    return FindStyleFlag(style, key).value_or(defaultValue);
}
