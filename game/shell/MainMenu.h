// TMainMenu: the main menu window ("MainMenu"). Greets the current player by name (or hides the greeting and
// the change-player button when there are no players) and tells its script whether the opening comic strip
// is still to be shown. Clicks and animation run on a 20 ms task.
#pragma once

#include "core/window/Window.h"

#include <string>

class TMainMenu : public TWindow {
public:
    static constexpr int kAnimatePeriodMs = 20;

    static TWindow* Create();
    TMainMenu();
    ~TMainMenu() override;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    void Init(const TWindowStyle& style) override;
    // The base layout, then the greeting.
    void PostChildrenInit(const TWindowStyle& style) override;
    bool OnAnimate() override;
    bool OnMouseDown(TPoint point) override;

    // The child "welcome" shows the string "welcome" with the player's name; without players "welcome" and
    // "changeplayer" are hidden.
    void SetWelcomeName();
    // Sets the script's gShowComix: true while the current player has not seen the opening comic strip.
    void CheckComix();

    // A player's name as plain text inside shown texts: markup and string-table placeholders stay letters.
    static std::string PlainText(const std::string& name);
    // The most recently made menu that still exists (the script functions' target).
    static TMainMenu* Current();
};
