// TMainMenu: the main menu window ("MainMenu"). Greets the current player by name (or hides the greeting and
// the change-player button when there are no players) and tells its script whether the opening comic strip
// is still to be shown. Clouds drift across a strip of the sky, clicks spark, the menu music loops; clouds and
// sparks move on a 20 ms task.
#pragma once

#include "game/effects/ParticlePool.h"
#include "game/shell/CloudsMover.h"
#include "window/Window.h"

#include <memory>
#include <string>

class TSound;
class TSoundInstance;

class TMainMenu : public TWindow {
public:
    static constexpr int kAnimatePeriodMs = 20;
    static constexpr int kClouds = 5;
    static constexpr int kClickSystems = 20;
    static constexpr char kMusic[] = "audio/music/mainmenumusic.ogg";

    static TWindow* Create();
    TMainMenu();
    ~TMainMenu() override;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    void Init(const TWindowStyle& style) override;
    // The base layout, then the greeting.
    void PostChildrenInit(const TWindowStyle& style) override;
    bool OnAnimate() override;
    void PostDraw() override;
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

    SCloudsMover& GetClouds() { return mClouds; }
    SParticlePool& GetClickPool() { return mClicks; }

private:
    SCloudsMover mClouds;
    SParticlePool mClicks;
    std::shared_ptr<TSound> mMusic;
    // The looping play: it stops when its handle goes.
    std::shared_ptr<TSoundInstance> mMusicPlay;
};
