// Script functions of the application object: players, full screen, mute, back to the main menu. Names
// arrive as plain text and are stored as such; player indices are truncated toward zero, and what is no index
// (NaN, no number, beyond any int) is refused.
#include "game/GameAppScript.h"

#include "base/Log.h"
#include "bindings/WindowScript.h"
#include "game/GameApp.h"
#include "script/LuaExport.h"
#include "window/WindowManager.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// A script value as a player index: a number truncated toward zero. NaN, what is no number and what no int can
// hold are refused (nullopt, one log line naming the function), so they can never name player 0.
std::optional<int> PlayerIndex(lua_State* L, const char* function) {
    const double value = lua_isnumber(L, 1) ? lua_tonumber(L, 1) : std::numeric_limits<double>::quiet_NaN();
    const double truncated = std::trunc(value);
    if (std::isnan(truncated) || truncated < static_cast<double>(std::numeric_limits<int>::min()) ||
        truncated > static_cast<double>(std::numeric_limits<int>::max())) {
        Log("ERROR: %s(%s): not a player index; nothing is done", function, ToEngineText(L, 1).c_str());
        return std::nullopt;
    }
    return static_cast<int>(truncated);
}

int SetCurrentUserFunction(lua_State* L) {
    TGameApp* app = GetGameApp();
    if (auto index = PlayerIndex(L, "SetCurrentUser"); app && index)
        app->SetCurrentUser(*index);
    return 0;
}

int DeleteUserFunction(lua_State* L) {
    TGameApp* app = GetGameApp();
    if (auto index = PlayerIndex(L, "DeleteUser"); app && index)
        app->DeleteUser(*index);
    return 0;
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
    lua_register(L, "SetCurrentUser", SetCurrentUserFunction);
    ExportFunction<void, std::string>(L, "ChangeCurrentUserName", [](std::string name) {
        if (TGameApp* app = GetGameApp())
            app->ChangeCurrentUserName(name);
    });
    lua_register(L, "DeleteUser", DeleteUserFunction);
    ExportFunction<bool, std::string>(L, "IsNameInUse", [](std::string name) {
        TGameApp* app = GetGameApp();
        return app && app->IsNameInUse(name);
    });
    ExportFunction<void>(L, "QuitToMainMenu", [] {
        if (TGameApp* app = GetGameApp())
            app->QuitToMainMenu();
    });
}
