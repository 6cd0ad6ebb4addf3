// TMapStyleSource: conversions between the stored kinds.
#include "window/MapStyleSource.h"

#include <cstdio>
#include <cstdlib>

std::optional<std::string> TMapStyleSource::FindString(const std::string& key) const {
    auto it = mValues.find(key);
    if (it == mValues.end())
        return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&it->second.value))
        return *text;
    if (const auto* number = std::get_if<double>(&it->second.value)) {
        char buffer[32];
        // Example: 1.0 gives "1", 0.25 gives "0.25", and 14 significant digits hide most binary
        // rounding tails.
        std::snprintf(buffer, sizeof buffer, "%.14g", *number);
        return std::string(buffer);
    }
    // Flags are never turned into text.
    return std::nullopt;
}

std::optional<double> TMapStyleSource::FindNumber(const std::string& key) const {
    auto it = mValues.find(key);
    if (it == mValues.end())
        return std::nullopt;
    if (const auto* number = std::get_if<double>(&it->second.value))
        return *number;
    if (const auto* text = std::get_if<std::string>(&it->second.value)) {
        // Refused here because strtod on "" consumes nothing, which would leave end at the
        // terminator and wrongly yield 0.
        if (text->empty())
            return std::nullopt;
        char* end = nullptr;
        double value = std::strtod(text->c_str(), &end);
        // The whole text must be read: "12" gives 12, while "12px" and "12 " give nothing. Leading
        // spaces are accepted by strtod.
        if (end && *end == '\0')
            return value;
    }
    return std::nullopt;
}

std::optional<bool> TMapStyleSource::FindBool(const std::string& key) const {
    auto it = mValues.find(key);
    if (it == mValues.end())
        return std::nullopt;
    if (const auto* flag = std::get_if<bool>(&it->second.value))
        return *flag;
    // Numbers and texts are never read as flags.
    return std::nullopt;
}
