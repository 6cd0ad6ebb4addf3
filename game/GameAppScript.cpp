// Script functions of the application object: players, full screen, mute, back to the main menu. Names
// arrive as plain text and are stored as such; numbers are truncated toward zero.
#include "game/GameAppScript.h"

#include "base/Log.h"
#include "bindings/WindowScript.h"
#include "game/GameApp.h"
#include "script/LuaExport.h"
#include "window/WindowManager.h"

#include <cmath>
#include <limits>

namespace {

// A script number as an index: truncated toward zero; what no int can hold (NaN, huge values) is out of range
// everywhere, so it becomes the nearest int.
int TruncateIndex(double value) {
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(truncated);
}

} // namespace

void ExportGameAppFunctions(TWindowManager& manager) {
    TScriptBindings* bindings = manager.GetScriptBindings();
    TWindowScript* script = bindings ? bindings->GetScript() : nullptr;
    if (!script) {
        Log("ERROR: No window script: the application object's script functions are not registered");
        return;
    }
    lua_State* L = script->GetState();

    ExportFunction<bool>(L, "ToggleFullScreen", [] {
        TGameApp* app = GetGameApp();
        return app && app->ToggleFullScreen();
    });
    ExportFunction<void>(L, "ToggleSoundMute", [] {
        if (TGameApp* app = GetGameApp())
            app->ToggleSoundMute();
    });
    ExportFunction<int>(L, "GetNumUsers", [] {
        TGameApp* app = GetGameApp();
        return app ? app->GetNumUsers() : 0;
    });
    ExportFunction<void, std::string>(L, "CreateNewUser", [](std::string name) {
        if (TGameApp* app = GetGameApp())
            app->CreateNewUser(name);
    });
    ExportFunction<void, double>(L, "SetCurrentUser", [](double index) {
        if (TGameApp* app = GetGameApp())
            app->SetCurrentUser(TruncateIndex(index));
    });
    ExportFunction<void, std::string>(L, "ChangeCurrentUserName", [](std::string name) {
        if (TGameApp* app = GetGameApp())
            app->ChangeCurrentUserName(name);
    });
    ExportFunction<void, double>(L, "DeleteUser", [](double index) {
        if (TGameApp* app = GetGameApp())
            app->DeleteUser(TruncateIndex(index));
    });
    ExportFunction<bool, std::string>(L, "IsNameInUse", [](std::string name) {
        TGameApp* app = GetGameApp();
        return app && app->IsNameInUse(name);
    });
    ExportFunction<void>(L, "QuitToMainMenu", [] {
        if (TGameApp* app = GetGameApp())
            app->QuitToMainMenu();
    });
}
