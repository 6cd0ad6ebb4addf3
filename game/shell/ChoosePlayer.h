// TChoosePlayer: the player choice window ("ChoosePlayerWindow"). Hands its dialog script the players' names
// (seven at most, one per button "button0" … "button6") and tells it which player button is checked.
#pragma once

#include "window/Window.h"

#include <string>

class TGameApp;

class TChoosePlayer : public TWindow {
public:
    static constexpr int kMaxShown = 7;

    static TWindow* Create();
    TChoosePlayer();
    ~TChoosePlayer() override;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // The base layout, then the player list goes to the script.
    void PostChildrenInit(const TWindowStyle& style) override;

    // Calls the dialog script's UpdatePlayerChoices(current player, player count, {names of the first seven}).
    void UpdatePlayerChoices();
    // The index of the first checked player button; 0 when none is.
    int GetCurrentSelectedUser();
    // The name of that player (empty when there is none).
    std::string GetSelectedPlayerName();

    // The script text of the call; each name is a quoted Lua string, so no name can change what it does.
    static std::string PlayerChoicesCall(const TGameApp& app);
    // The most recently made choice window that still exists (the script functions' target).
    static TChoosePlayer* Current();
};
