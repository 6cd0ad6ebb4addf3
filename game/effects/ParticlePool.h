// SParticlePool: a fixed ring of particle systems that share one description, for effects that start often
// at different places (sparks at a click, stars from a popped ball, a shine trail). Each trigger starts the
// system under the ring's index at the point and moves the index on, back to the first after the last.
#pragma once

#include "game/effects/ParticleSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SParticlePool {
public:
    SParticlePool() = default;
    explicit SParticlePool(int count) { Create(count); }

    // Makes `count` systems (dropping any there were) and sets the index to the first.
    void Create(int count);
    // Loads one description into every system; false (and the rest left empty) at the first that fails.
    bool Load(const std::string& script);
    // Steps every system by `ms` milliseconds.
    void Update(uint32_t ms);
    // Draws every system at its own position, moved by the offset (the owner's place on the screen).
    void Draw(float offsetX = 0.0f, float offsetY = 0.0f);
    // Moves the system under the index to (x, y), starts it ("gActive = true; totalage=0;") and moves on.
    void Trigger(float x, float y);

    int Size() const { return static_cast<int>(mSystems.size()); }
    int Index() const { return mIndex; }
    SParticleSystem& System(int i) { return *mSystems[static_cast<size_t>(i)]; }
    // Live particles over all systems.
    int LiveCount() const;

private:
    std::vector<std::unique_ptr<SParticleSystem>> mSystems;
    int mIndex = 0;
};
