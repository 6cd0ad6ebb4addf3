// TLuaTable: a handle on a script table with typed field readers.
#pragma once

#include "script/LuaFunction.h"

#include <memory>
#include <string>

// A table with typed field readers; absent or mistyped fields give the default.
class TLuaTable : public TLuaObjectWrapper {
public:
    using TLuaObjectWrapper::TLuaObjectWrapper;

    bool Has(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    double GetNumber(const std::string& key, double defaultValue = 0) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    bool GetBool(const std::string& key, bool defaultValue = false) const;
    std::unique_ptr<TLuaTable> GetTable(const std::string& key) const;
    std::unique_ptr<TLuaFunction> GetFunction(const std::string& key) const;
    // Array entries (1-based).
    double GetNumberAt(int index, double defaultValue = 0) const;
    // Texts (and numbers as texts); the default for anything else.
    std::string GetStringAt(int index, const std::string& defaultValue = "") const;
    std::unique_ptr<TLuaTable> GetTableAt(int index) const;
    int Length() const;

    // Pushes the field's value (nil when absent).
    void PushField(const std::string& key) const;
};
