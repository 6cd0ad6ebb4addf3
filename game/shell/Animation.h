// SAnimation: a window ("Anim") that plays one animation, named by its style key "source", with the
// animation's script function "DoAnim", on a 10 ms tick of its layer's clock, drawn at the window's origin.
#pragma once

#include "window/Window.h"

#include <memory>

class TAnimatedSprite;

class SAnimation : public TWindow {
public:
    static constexpr int kAnimatePeriodMs = 10;

    static TWindow* Create();
    SAnimation();
    ~SAnimation() override;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // Loads "source" and starts it; the name and geometry come from the layout after the children.
    void Init(const TWindowStyle& style) override;
    void Draw() override;
    bool OnAnimate() override;

    // Null when "source" was empty or did not load.
    const std::shared_ptr<TAnimatedSprite>& GetSprite() const { return mSprite; }

private:
    std::shared_ptr<TAnimatedSprite> mSprite;
};
