// A window style read from a script table: the key in the table itself, else in the current default style
// ("gCurrentDefaultStyle") and its chain of "parent" tables; the table's own "parent" is not consulted.
#pragma once

#include "window/StyleSource.h"

#include <memory>

class TLuaTable;
struct lua_State;

class TLuaStyleSource : public TStyleSource {
public:
    explicit TLuaStyleSource(std::shared_ptr<TLuaTable> table) : mTable(std::move(table)) {}

    std::optional<std::string> FindString(const std::string& key) const override;
    std::optional<double> FindNumber(const std::string& key) const override;
    std::optional<bool> FindBool(const std::string& key) const override;
    std::shared_ptr<TLuaTable> FindTable(const std::string& key) const override;
    std::shared_ptr<TLuaFunction> FindFunction(const std::string& key) const override;

    const std::shared_ptr<TLuaTable>& GetTable() const { return mTable; }

private:
    // Pushes the value found by the lookup rule (nil when none).
    void PushValue(const std::string& key) const;

    std::shared_ptr<TLuaTable> mTable;
};
