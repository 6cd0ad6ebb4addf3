// TSpriteWindow: the sprite window ("Sprites" in dialog files). Shows one animated sprite whose origin sits at
// the window's centre and plays its script on the clock and tasks of the window's modal layer, so that the
// animation stops while a dialog covers the layer. Redraws itself while the sprite plays.
#pragma once

#include "window/Window.h"

#include <memory>
#include <string>

class TAnimatedSprite;

class TSpriteWindow : public TWindow {
public:
    static TWindow* Create();
    TSpriteWindow();
    ~TSpriteWindow() override;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // Style keys: "anim" (animation file), "image", "mask" (replacing the file's), "play" (the script function to
    // run, "DoAnim" by default; "" shows the first frame), "scale", "rotate" (degrees clockwise), "alpha",
    // "hflip", "vflip". Without a size of its own the window takes the animation's largest frame.
    void Init(const TWindowStyle& style) override;
    void Draw() override;
    bool OnAnimate() override;

    TAnimatedSprite& GetSprite() { return *mSprite; }

private:
    // Puts the sprite on the layer's clock and tasks and starts the script (once, when the window is drawn).
    void Start();

    std::shared_ptr<TAnimatedSprite> mSprite;
    std::string mPlay = "DoAnim";
    bool mStarted = false;
};
