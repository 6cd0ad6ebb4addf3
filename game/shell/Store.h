// TStore: the bonus store window ("BonusStore"). Its script owns the prices, the money while the store is
// open (the script global gMoney), the price checks and the layout; the window owns the saved side. When its
// children exist it shows the player's grades (which entries, icons, "bought" flags and descriptions), and
// when the script reports a purchase it stores the money and the grade and plays the purchase chime.
// Depends on: the application object (grades, money), the window script, the string table, sound.
#pragma once

#include "game/effects/ThrottledSound.h"
#include "window/Window.h"

#include <string>

class TWindowScript;

class TStore : public TWindow {
public:
    static constexpr const char* kBuySound = "audio/sfx/buy.ogg";

    static TWindow* Create();
    TStore();
    ~TStore() override;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // The base layout, then the grade display.
    void PostChildrenInit(const TWindowStyle& style) override;
    virtual TRect GetPageRect() const;

    // Shows the entries of the bonuses unlocked so far, the icon of each bonus's current grade, the script's
    // "bought" flags, and each description (the next grade's, or "bonus_max" with the buy button off).
    void ShowGrades();
    // A purchase: the money the script left in gMoney is stored, the named bonus goes up one grade (an unknown
    // name changes none), and the chime plays (at most once per half second).
    void BuyBonus(const std::string& name);
    // Shows the label's text in the named text child; a label the string table lacks is shown as written.
    void SetText(const std::string& window, const std::string& label);

    SThrottledSound& GetBuySound() { return mBuySound; }
    // The most recently made store that still exists (the script functions' target).
    static TStore* Current();

private:
    void RunScript(const std::string& text);

    SThrottledSound mBuySound;
};
