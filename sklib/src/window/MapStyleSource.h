// TMapStyleSource: a window style held in a plain map of numbers, texts and flags (built-in windows, tests).
#pragma once

#include "window/StyleSource.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <variant>

class TMapStyleSource : public TStyleSource {
public:
    // One stored value; plain numbers, texts and flags convert to it.
    struct TValue {
        TValue(int number) : value(static_cast<double>(number)) {}
        TValue(double number) : value(number) {}
        TValue(bool flag) : value(flag) {}
        TValue(const char* text) : value(std::string(text)) {}
        TValue(std::string text) : value(std::move(text)) {}
        std::variant<bool, double, std::string> value;
    };

    TMapStyleSource() = default;
    TMapStyleSource(std::initializer_list<std::pair<const std::string, TValue>> values) : mValues(values) {}

    void Set(const std::string& key, TValue value) { mValues.insert_or_assign(key, std::move(value)); }

    // Texts as they are, numbers in their shortest form (as a script would turn them into text).
    std::optional<std::string> FindString(const std::string& key) const override;
    // Numbers, and texts that read wholly as a number.
    std::optional<double> FindNumber(const std::string& key) const override;
    // Flags only.
    std::optional<bool> FindBool(const std::string& key) const override;

private:
    std::map<std::string, TValue> mValues;
};
