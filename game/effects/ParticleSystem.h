// SParticleSystem: the game's particle system, a scripted particle system with a place on the screen.
#pragma once

#include "particles/LuaParticleSystem.h"

class SParticleSystem : public TLuaParticleSystem {
public:
    SParticleSystem() = default;

    void SetPosition(float x, float y) {
        mX = x;
        mY = y;
    }
    float X() const { return mX; }
    float Y() const { return mY; }
    // Draws the live particles at the system's position; false when none is alive.
    bool DrawAtPosition() { return Draw(mX, mY, 0.0f); }

private:
    float mX = 0.0f;
    float mY = 0.0f;
};
