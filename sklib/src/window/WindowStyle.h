// TWindowStyle: the typed reader over a window description that every window's Init takes.
#pragma once

#include <memory>
#include <string>

class TStyleSource;
class TLuaTable;
class TLuaFunction;

class TWindowStyle {
public:
    explicit TWindowStyle(const TStyleSource& source) : mSource(source) {}

    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    double GetNumber(const std::string& key, double defaultValue = 0) const;
    bool GetBool(const std::string& key, bool defaultValue = false) const;
    // Null when absent.
    std::shared_ptr<TLuaTable> GetTable(const std::string& key) const;
    std::shared_ptr<TLuaFunction> GetFunction(const std::string& key) const;

    const TStyleSource& GetSource() const { return mSource; }

private:
    const TStyleSource& mSource;
};
