// Script functions of the player choice window.
#include "game/shell/ChoosePlayerScript.h"

#include "game/shell/ChoosePlayer.h"
#include "script/LuaExport.h"

void ExportChoosePlayerFunctions(lua_State* L) {
    // Every lambda looks up the current window on each call rather than at registration, so it
    // always targets whichever choice window is current then.
    ExportFunction<void>(L, "SetPlayerChoices", [] {
        if (TChoosePlayer* window = TChoosePlayer::Current())
            window->UpdatePlayerChoices();
    });
    ExportFunction<int>(L, "GetCurrentSelectedUser", [] {
        TChoosePlayer* window = TChoosePlayer::Current();
        return window ? window->GetCurrentSelectedUser() : 0;
    });
    ExportFunction<std::string>(L, "GetSelectedPlayerName", [] {
        TChoosePlayer* window = TChoosePlayer::Current();
        return window ? window->GetSelectedPlayerName() : std::string();
    });
}
