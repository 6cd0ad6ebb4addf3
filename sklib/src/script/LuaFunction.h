// TLuaFunction: a handle on a script function.
#pragma once

#include "script/LuaObjectWrapper.h"

// A function value (button commands, script callbacks).
class TLuaFunction : public TLuaObjectWrapper {
public:
    using TLuaObjectWrapper::TLuaObjectWrapper;
    // Calls the function with no arguments in protected mode; false (logged) on error.
    bool Call() const;
};
