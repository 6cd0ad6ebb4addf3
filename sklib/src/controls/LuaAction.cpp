// LuaAction: the command goes to the scripts through the window manager's script bindings.
#include "controls/LuaAction.h"

#include "controls/Button.h"
#include "window/ScriptBindings.h"
#include "window/WindowManager.h"

void LuaAction::Execute(TButton& button) {
    TWindowManager* manager = CurrentWindowManager();
    TScriptBindings* bindings = manager ? manager->GetScriptBindings() : nullptr;
    if (bindings && mFunction)
        bindings->LuaAction(button.GetName(), mFunction);
}
