// TTrophyMover: the sprite mover for trophy pictures won during play. A picture starts small and faint at the
// lower right, flies up across the window while it grows and fades in, and once it is nearly opaque turns
// round: it fades out again and shrinks back while it keeps flying, until the mover drops it.
#pragma once

#include "game/effects/SpriteMover.h"

class TTrophyMover : public TSpriteMover {
public:
    // Where a trophy picture starts and how it flies.
    static constexpr TVec2 kStart{750.0f, 550.0f};
    static constexpr float kStartAlpha = 0.01f;
    static constexpr TVec2 kVelocity{-200.0f, -30.0f};
    static constexpr TVec2 kAcceleration{50.0f, -50.0f};
    static constexpr float kAlphaChange = 0.01f;
    static constexpr float kScaleFactor = 1.01f;
    // A picture fading in turns round once its alpha reaches this.
    static constexpr float kTurnAlpha = 0.98f;

    // The mover's step; then every picture that has faded in far enough starts to fade out and shrink.
    void Update(float dtMs) override;
    // Sends a trophy picture on its flight from the start; answers its item, or null without a picture.
    TMoverItem* Launch(std::shared_ptr<TSprite> picture);
};
