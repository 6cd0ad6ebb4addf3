// LuaAction: the command goes to the scripts through the window manager's script bindings.
#include "core/controls/LuaAction.h"

#include "core/controls/Button.h"
#include "core/window/ScriptBindings.h"
#include "core/window/WindowManager.h"

void LuaAction::Execute(TButton& button) {
    TWindowManager* manager = CurrentWindowManager();
    TScriptBindings* bindings = manager ? manager->GetScriptBindings() : nullptr;
    if (bindings && mFunction)
        bindings->LuaAction(button.GetName(), mFunction);
}
