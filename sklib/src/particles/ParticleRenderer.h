// TParticleRenderer: what draws a particle system's live particles, and the floats a new particle starts with.
#pragma once

#include "base/Types.h"

#include <memory>
#include <string>

class TParticleCollection;
class TTexture;

class TParticleRenderer {
public:
    virtual ~TParticleRenderer() = default;
    // Draws `count` live particles of the collection, in list order, at the origin, alpha scaled by the factor.
    virtual void Draw(const TVec3& origin, float alphaFactor, const TParticleCollection& live, int count) = 0;
    virtual void SetTexture(const std::shared_ptr<TTexture>& texture) = 0;
    virtual void SetOption(const std::string& name, double value) = 0;
    virtual const float* DefaultParticle() const = 0;
    virtual int DefaultParticleSize() const = 0;
};
