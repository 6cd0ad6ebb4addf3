// T2dParticleRenderer: draws each live particle as one textured, coloured quad turned by its up direction and
// scaled by its size, all quads of a system in one indexed draw. Every 2-D particle renderer fills the same
// shared vertex and index buffers, which grow to twice the need and are freed with the last renderer.
#pragma once

#include "base/Types.h"
#include "particles/ParticleRenderer.h"

#include <vector>

class T2dParticleRenderer : public TParticleRenderer {
public:
    static constexpr int kDefaultSize = 10;

    T2dParticleRenderer();
    ~T2dParticleRenderer() override;
    T2dParticleRenderer(const T2dParticleRenderer&) = delete;
    T2dParticleRenderer& operator=(const T2dParticleRenderer&) = delete;

    void Draw(const TVec3& origin, float alphaFactor, const TParticleCollection& live, int count) override;
    // Keeps the texture; the quad size becomes its width and height. An animated texture brings its frames.
    void SetTexture(const std::shared_ptr<TTexture>& texture) override;
    // "blendmode" (the value truncated) is the one option.
    void SetOption(const std::string& name, double value) override;
    const float* DefaultParticle() const override { return mDefault; }
    int DefaultParticleSize() const override { return kDefaultSize; }

    // Frame rectangles (pixels of the texture) of an animated texture; pFrame picks one. Empty for a plain
    // texture, whose whole picture is drawn.
    const std::vector<TRect>& Frames() const { return mFrames; }

    int BlendMode() const { return mBlendMode; }
    TVec2 QuadSize() const { return mQuadSize; }
    const std::shared_ptr<TTexture>& Texture() const { return mTexture; }
    // Vertices the shared buffer holds now (0 before the first draw and after the last renderer went).
    static int SharedVertexCapacity();

private:
    int mBlendMode = 0;
    TVec2 mQuadSize{1.0f, 1.0f};
    float mDefault[kDefaultSize] = {0, 0, 0, -1, 1, 1, 1, 1, 1, 0};
    std::shared_ptr<TTexture> mTexture;
    std::vector<TRect> mFrames;
};
