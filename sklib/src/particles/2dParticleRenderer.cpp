// Filling the shared particle vertex buffer: one quad per live particle, then one indexed triangle list.
#include "particles/2dParticleRenderer.h"

#include "base/Log.h"
#include "particles/ParticleCollection.h"
#include "platform/DrawTypes.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "sprites/AnimatedTexture.h"

#include <algorithm>
#include <cstdint>

namespace {

// 16-bit indices reach 65,536 vertices: larger systems go out in runs of this many quads.
constexpr int kQuadsPerRun = 16384;
// The corners of a quad in vertex order.
constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

struct TSharedBuffers {
    std::vector<TColorVertex> vertices;
    std::vector<uint16_t> indices;
    int renderers = 0;
};

TSharedBuffers& Shared() {
    static TSharedBuffers buffers;
    return buffers;
}

// Makes the shared buffers hold four vertices per particle, growing them to twice the need.
void Reserve(int count) {
    TSharedBuffers& shared = Shared();
    if (shared.vertices.size() >= static_cast<size_t>(count) * 4)
        return;
    const size_t quads = static_cast<size_t>(count) * 2;
    shared.vertices.assign(quads * 4, TColorVertex{});
    for (size_t i = 0; i < shared.vertices.size(); ++i) {
        TColorVertex& v = shared.vertices[i];
        v.specular = 0xffffffffu;
        v.u = kCorners[i % 4][0];
        v.v = kCorners[i % 4][1];
    }
    const size_t indexedQuads = std::min<size_t>(quads, kQuadsPerRun);
    shared.indices.resize(indexedQuads * 6);
    for (size_t q = 0; q < indexedQuads; ++q) {
        const auto base = static_cast<uint16_t>(q * 4);
        const uint16_t quad[6] = {
            base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3), uint16_t(base + 2)};
        std::copy(quad, quad + 6, shared.indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
}

// A colour component 0..1 as a byte; out-of-range values (and NaN) are held to the ends so no bits spill over.
// Written as two selects, which become min/max instructions rather than branches.
uint32_t ColourByte(float value) {
    float scaled = value * 255.0f;
    scaled = scaled > 0.0f ? scaled : 0.0f;
    scaled = scaled < 255.0f ? scaled : 255.0f;
    return static_cast<uint32_t>(scaled);
}

// The frame number a particle's pFrame names, truncated; any value past the ints (or NaN) is a frame past the
// ends, which the caller holds to the first or last frame.
int FrameNumber(float frame) {
    if (!(frame > -1.0f))
        return -1;
    return frame < 1.0e6f ? static_cast<int>(frame) : 1000000;
}

} // namespace

T2dParticleRenderer::T2dParticleRenderer() {
    ++Shared().renderers;
}

T2dParticleRenderer::~T2dParticleRenderer() {
    TSharedBuffers& shared = Shared();
    if (--shared.renderers == 0) {
        std::vector<TColorVertex>().swap(shared.vertices);
        std::vector<uint16_t>().swap(shared.indices);
    }
}

int T2dParticleRenderer::SharedVertexCapacity() {
    return static_cast<int>(Shared().vertices.size());
}

void T2dParticleRenderer::SetTexture(const std::shared_ptr<TTexture>& texture) {
    mTexture = texture;
    mFrames.clear();
    if (!texture)
        return;
    mQuadSize = TVec2{static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    if (!texture->IsKindOf(&TAnimatedTexture::ClassId))
        return;
    // An animated texture: pFrame picks one of its frame rectangles. Its size is that of its current frame,
    // none before one is shown: the first frame's size serves then.
    const auto& animated = static_cast<const TAnimatedTexture&>(*texture);
    for (int i = 0; i < animated.FrameCount(); ++i)
        mFrames.push_back(animated.GetFrameRect(i));
    if ((mQuadSize.x <= 0 || mQuadSize.y <= 0) && !mFrames.empty())
        mQuadSize = TVec2{static_cast<float>(mFrames[0].Width()), static_cast<float>(mFrames[0].Height())};
}

void T2dParticleRenderer::SetOption(const std::string& name, double value) {
    if (name == "blendmode")
        mBlendMode = static_cast<int>(value);
}

void T2dParticleRenderer::Draw(const TVec3& origin, float alphaFactor, const TParticleCollection& live, int count) {
    if (count <= 0)
        return;
    TRenderer* renderer = TRenderer::Current();
    if (!renderer || !renderer->Is2d()) {
        Log("ERROR: Particles drawn outside a 2-D frame");
        return;
    }
    count = std::min(count, live.LiveCount());
    Reserve(count);
    TSharedBuffers& shared = Shared();

    // Texture coordinates: the picture's part of its surface, or the frame rectangles of an animated texture.
    float uScale = 1.0f, vScale = 1.0f, uExtent = 1.0f, vExtent = 1.0f;
    if (mTexture && mTexture->Data().SurfaceWidth() > 0 && mTexture->Data().SurfaceHeight() > 0) {
        uExtent = static_cast<float>(mTexture->Data().SurfaceWidth());
        vExtent = static_cast<float>(mTexture->Data().SurfaceHeight());
        uScale = static_cast<float>(mTexture->Width()) / uExtent;
        vScale = static_cast<float>(mTexture->Height()) / vExtent;
    }
    const int frameCount = static_cast<int>(mFrames.size());
    const float alphaScale = std::clamp(alphaFactor, 0.0f, 1.0f);

    TColorVertex* v = shared.vertices.data();
    const uint32_t* slots = live.LiveSlots();
    const int filled = count;
    for (int q = 0; q < filled; ++q, v += 4) {
        const float* p = live.Particle(slots[q]);
        const float px = p[0], py = p[1], ux = p[2], uy = p[3];
        const float w = mQuadSize.x * p[4], h = mQuadSize.y * p[4];
        const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(ColourByte(p[8])) * alphaScale);
        const uint32_t colour = (alpha << 24) | (ColourByte(p[5]) << 16) | (ColourByte(p[6]) << 8) | ColourByte(p[7]);
        float u0 = 0.0f, v0 = 0.0f, u1 = uScale, v1 = vScale;
        if (frameCount > 0) {
            const int frame = std::clamp(FrameNumber(p[9]), 0, frameCount - 1);
            const TRect& r = mFrames[static_cast<size_t>(frame)];
            u0 = static_cast<float>(r.left) / uExtent, u1 = static_cast<float>(r.right) / uExtent;
            v0 = static_cast<float>(r.top) / vExtent, v1 = static_cast<float>(r.bottom) / vExtent;
        }
        // Corner (cx, cy) of the quad turned by the up direction: the half sizes along both axes, each taken
        // away or added (times 0.5 and the sign are exact, so this is the corner formula to the last bit).
        const float wx = uy * w * 0.5f, wy = ux * w * 0.5f, hx = ux * h * 0.5f, hy = uy * h * 0.5f;
        const float xs[4] = {px + wx + hx, px - wx + hx, px + wx - hx, px - wx - hx};
        const float ys[4] = {py - wy + hy, py + wy + hy, py - wy - hy, py + wy - hy};
        const float us[4] = {u0, u1, u0, u1};
        const float vs[4] = {v0, v0, v1, v1};
        for (int c = 0; c < 4; ++c) {
            TColorVertex& corner = v[c];
            corner.x = xs[c] + origin.x;
            corner.y = ys[c] + origin.y;
            corner.z = origin.z;
            corner.color = colour;
            corner.u = us[c];
            corner.v = vs[c];
        }
    }

    renderer->SetTexture(mTexture);
    renderer->SetBlendMode(mBlendMode);
    for (int start = 0; start < filled; start += kQuadsPerRun) {
        const int quads = std::min(kQuadsPerRun, filled - start);
        TVertexList list{kVertexPrelit, shared.vertices.data() + static_cast<size_t>(start) * 4, quads * 4};
        renderer->DrawIndexedVertices(kPrimTriangleList, list, shared.indices.data(), quads * 6);
    }
    renderer->SetBlendMode(0);
}
