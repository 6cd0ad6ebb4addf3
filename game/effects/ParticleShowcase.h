// SParticleShowcase: the "ParticleShowcase" window, a screen that shows the game's three particle effects
// side by side on a fixed timetable: stars spinning out of popped balls on the left, sparks at clicks in the
// middle, a shine trail circling on the right. A click anywhere adds sparks and stars at the pointer.
#pragma once

#include "game/effects/ParticlePool.h"
#include "window/Window.h"

class SParticleShowcase : public TWindow {
public:
    static TWindow* Create();
    // One tick of the timetable, in milliseconds.
    static constexpr uint32_t kTickMs = 20;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    void Init(const TWindowStyle& style) override;
    // Starts the 20 ms ticks once the window sits in its layer.
    void PostChildrenInit(const TWindowStyle& style) override;
    void Draw() override;
    bool OnAnimate() override;
    bool OnMouseDown(TPoint point) override;

    // Loads the three descriptions into their pools; false when one does not load.
    bool LoadEffects();
    // Starts what the timetable holds for the current tick, then steps every pool by one tick.
    void Tick();
    // Draws every pool with the window's top-left corner at the screen point.
    void DrawEffects(TPoint origin);
    int TickCount() const { return mTicks; }
    int LiveCount() const;

private:
    SParticlePool mStars;
    SParticlePool mSparks;
    SParticlePool mShine;
    int mTicks = 0;
};
