// TWindowStyle: typed reads with the caller's defaults.
#include "window/WindowStyle.h"

#include "window/StyleSource.h"

#include <cmath>
#include <limits>

// An absent key yields defaultValue instead of an empty optional.
std::string TWindowStyle::GetString(const std::string& key, const std::string& defaultValue) const {
    return mSource.FindString(key).value_or(defaultValue);
}

// Numbers are truncated toward zero; values beyond the int range are clamped.
int TWindowStyle::GetInt(const std::string& key, int defaultValue) const {
    std::optional<double> value = mSource.FindNumber(key);
    // NaN is tested first because every comparison with NaN is false, so it would slip past both
    // clamps into the cast.
    if (!value || std::isnan(*value))
        return defaultValue;
    // The clamps run before the cast because converting a double outside the int range is
    // undefined; for example 3e9 returns the int maximum, while -2.7 reaches the cast and becomes
    // -2.
    if (*value >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (*value <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(*value);
}

double TWindowStyle::GetNumber(const std::string& key, double defaultValue) const {
    return mSource.FindNumber(key).value_or(defaultValue);
}

bool TWindowStyle::GetBool(const std::string& key, bool defaultValue) const {
    return mSource.FindBool(key).value_or(defaultValue);
}

std::shared_ptr<TLuaTable> TWindowStyle::GetTable(const std::string& key) const {
    return mSource.FindTable(key);
}

std::shared_ptr<TLuaFunction> TWindowStyle::GetFunction(const std::string& key) const {
    return mSource.FindFunction(key);
}
