// SCloudsMover: a strip of the screen in which clouds drift to the right and come back in from the left. It is
// a window (placed and drawn like any other) and a sprite mover (each cloud a sprite at rest but for its
// horizontal speed). The owner advances it by 1000 ms of flight on every 20 ms tick, so a speed in pixels per
// second of flight moves a cloud that many pixels per tick.
#pragma once

#include "game/effects/SpriteMover.h"
#include "window/Window.h"

#include <string>
#include <vector>

class TPuzzleRandom;
class TWindowStyle;

class SCloudsMover : public TWindow, public TSpriteMover {
public:
    // One tick of cloud motion.
    static constexpr float kTickFlightMs = 1000.0f;

    // Where the clouds drift and how fast, read from an owner's style ("clouds_x" … "clouds_tex").
    struct TSetup {
        int x = 0, y = 0, w = 0, h = 0;
        // Hundredths of a pixel per tick.
        int speedMin = 0, speedMax = 0;
        // Cloud pictures, one per cloud, in order (empty names left out).
        std::vector<std::string> textures;
        static TSetup FromStyle(const TWindowStyle& style);
    };

    static TWindow* Create();
    SCloudsMover() = default;

    const char* GetClassName() const override;
    bool IsKindOf(ClassId classId) const override;
    // Draws the clouds in the window's coordinates (the window's and the mover's drawing in one).
    void Draw() override;
    // The mover's step, then the wrap step.
    void Update(float dtMs) override;
    // Clouds moving right that have passed the right edge go back to just outside the left edge.
    virtual void Wrap();

    // Places the window and adds `count` clouds with random places and speeds from the generator. A picture
    // that does not load is logged and its cloud left out.
    void SetUp(const TSetup& setup, int count, TPuzzleRandom& random);
    // The shell's own main generator, shared by every clouds window.
    static TPuzzleRandom& SharedRandom();
};
