// The player choice window: names to the script, the checked player button back.
#include "game/shell/ChoosePlayer.h"

#include "app/Platform.h"
#include "bindings/WindowScript.h"
#include "controls/Button.h"
#include "game/GameApp.h"
#include "game/shell/ChoosePlayerScript.h"
#include "script/Script.h"
#include "window/WindowManager.h"

#include <algorithm>

namespace {

// Holds the most recently constructed choice window, and only while it exists; the destructor
// clears it only if it still points at that window, so destroying an older window leaves a newer
// one in place.
TChoosePlayer* gCurrent = nullptr;

TWindowScript* FindWindowScript() {
    TPlatform* platform = GetPlatform();
    TScriptBindings* bindings = platform ? platform->GetWindowManager().GetScriptBindings() : nullptr;
    return bindings ? bindings->GetScript() : nullptr;
}

} // namespace

TWindow* TChoosePlayer::Create() {
    return new TChoosePlayer();
}

// Each new window makes itself current and registers the script functions in the window script's
// state whenever a script exists.
TChoosePlayer::TChoosePlayer() {
    gCurrent = this;
    if (TWindowScript* script = FindWindowScript())
        ExportChoosePlayerFunctions(script->GetState());
}

TChoosePlayer::~TChoosePlayer() {
    if (gCurrent == this)
        gCurrent = nullptr;
}

TChoosePlayer* TChoosePlayer::Current() {
    return gCurrent;
}

const char* TChoosePlayer::GetClassName() const {
    return "TChoosePlayer";
}

bool TChoosePlayer::IsKindOf(ClassId classId) const {
    return classId == &TChoosePlayer::Create || TWindow::IsKindOf(classId);
}

void TChoosePlayer::PostChildrenInit(const TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    UpdatePlayerChoices();
}

// The count passed is the full player count, but at most seven names go into the table. For
// example, with current player 2 and nine players the call is UpdatePlayerChoices( 2, 9, {…seven
// quoted names…,} ); the trailing comma is valid Lua.
std::string TChoosePlayer::PlayerChoicesCall(const TGameApp& app) {
    const int count = app.GetNumUsers();
    std::string table = "{";
    for (int i = 0; i < std::min(count, kMaxShown); ++i)
        table += LuaQuoted(app.GetUserName(i)) + ",";
    table += "}";
    return "UpdatePlayerChoices( " + std::to_string(app.GetCurrentUser()) + ", " + std::to_string(count) + ", " +
           table + " )";
}

void TChoosePlayer::UpdatePlayerChoices() {
    TGameApp* app = GetGameApp();
    TWindowScript* script = FindWindowScript();
    // Without the game app or a window script nothing is sent.
    if (app && script)
        script->DoLuaString(PlayerChoicesCall(*app));
}

int TChoosePlayer::GetCurrentSelectedUser() {
    // Windows that are missing or are not buttons are skipped, and the lowest toggled index wins.
    // The 0 returned when none is toggled cannot be told apart from the first button.
    for (int i = 0; i < kMaxShown; ++i) {
        TWindow* window = FindChildByName("button" + std::to_string(i), -1);
        if (window && window->IsKindOf(&TButton::Create) && static_cast<TButton*>(window)->IsToggled())
            return i;
    }
    return 0;
}

std::string TChoosePlayer::GetSelectedPlayerName() {
    TGameApp* app = GetGameApp();
    const int index = GetCurrentSelectedUser();
    // The index is checked against the player count, so a toggled button with no matching player
    // gives an empty name.
    return app && index < app->GetNumUsers() ? app->GetUserName(index) : "";
}
