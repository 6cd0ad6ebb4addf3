// TStyleSource: where a window style's values come from. The script host reads a script table (with the
// default-style chain); tests and built-in windows read a plain map.
#pragma once

#include <memory>
#include <optional>
#include <string>

class TLuaTable;
class TLuaFunction;

class TStyleSource {
public:
    virtual ~TStyleSource() = default;
    // Each answers nothing when the key is absent or its value is not of a fitting kind.
    virtual std::optional<std::string> FindString(const std::string& key) const = 0;
    virtual std::optional<double> FindNumber(const std::string& key) const = 0;
    virtual std::optional<bool> FindBool(const std::string& key) const = 0;
    virtual std::shared_ptr<TLuaTable> FindTable(const std::string& key) const { return nullptr; }
    virtual std::shared_ptr<TLuaFunction> FindFunction(const std::string& key) const { return nullptr; }
};
