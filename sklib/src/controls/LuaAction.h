// LuaAction: a button command that is a script function; pressing the button hands the command message
// "LuaAction:" + the button's name and the function to the window script.
#pragma once

#include "controls/ButtonAction.h"

#include <memory>

class TLuaFunction;

class LuaAction : public TButtonAction {
public:
    explicit LuaAction(std::shared_ptr<TLuaFunction> function) : mFunction(std::move(function)) {}
    void Execute(TButton& button) override;
    const std::shared_ptr<TLuaFunction>& GetFunction() const { return mFunction; }

private:
    std::shared_ptr<TLuaFunction> mFunction;
};
