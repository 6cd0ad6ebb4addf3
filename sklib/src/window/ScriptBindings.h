// TScriptBindings: what the window manager needs of the window script (the type registry, the script's
// parent stack, and the scripts as the last receiver of unhandled messages).
#pragma once

#include "window/WindowClass.h"

#include <memory>
#include <string>

class TLuaFunction;
class TMessage;
class TWindow;

class TScriptBindings {
public:
    virtual ~TScriptBindings() = default;
    // Hands an unhandled message to the scripts (which queue it or resume a waiting script).
    virtual void DeliverMessage(std::unique_ptr<TMessage> message) = 0;
    // The top modal layer changed: the parent stack holds only the new top (none when null).
    virtual void ResetParentStack(TWindow* top) = 0;
    // Makes a window class creatable by name from scripts.
    virtual void RegisterWindowType(const std::string& name, ClassId classId) = 0;
    // A button with a script command was pressed: the command message "LuaAction:" + the button's name and
    // the command go to the scripts.
    virtual void LuaAction(const std::string& buttonName, std::shared_ptr<TLuaFunction> command) {}
    // Sets a global text of the scripts ("gReturnValue" of a close button).
    virtual void SetGlobalText(const std::string& name, const std::string& text) {}
    // The script that runs the screens (for game code that runs script texts); null when there is none.
    virtual class TWindowScript* GetScript() { return nullptr; }
};
