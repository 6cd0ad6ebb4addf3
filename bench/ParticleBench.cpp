// Particle streams: one system with 10,000 live particles (position moved by velocity, colour faded by age,
// an expiry test) stepped with and without drawing, side by side with a plain C++ loop doing the same update
// over a struct array. Cost per particle-update = time per iteration / 10,000 (the "per_particle" counter).
#include "particles/LuaParticleSystem.h"
#include "platform/DrawTypes.h"
#include "platform/null/NullDisplay.h"
#include "render/Renderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kParticles = 10000;
constexpr uint32_t kStepMs = 16;

// Ages run far below the expiry and fade lengths, so every particle stays alive and does the whole work.
const char* kDescription = R"(
    RequireVelocity()
    pAge = Allocate(1)
    SetNumParticles(10000)
    pPosition:Init(f2dRadius(fRange(0, 50)))
    pVelocity:Init(f2dRadius(fRange(20, 60)))
    pPosition:Anim(pPosition + fTimeScale(pVelocity))
    pAge:Anim(pAge + fAge())
    pColor:Anim(fFade(pAge, Color(1, 0.8, 0.4, 1), 1000000000, Color(1, 0.8, 0.4, 0)))
    Anim(fExpire(fGreater(pAge, 1000000000)))
    CreateParticles(10000)
)";

void PerParticle(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kParticles);
    state.counters["per_particle"] = benchmark::Counter(static_cast<double>(state.iterations()) * kParticles,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StreamUpdate(benchmark::State& state) {
    TLuaParticleSystem system;
    system.Load(kDescription);
    if (system.LiveCount() != kParticles)
        state.SkipWithError("the description did not make 10,000 particles");
    for (auto _ : state)
        system.Update(kStepMs);
    PerParticle(state);
}
BENCHMARK(BM_StreamUpdate)->Unit(benchmark::kMicrosecond);

void BM_StreamUpdateAndDraw(benchmark::State& state) {
    platform::null::TNullDisplay display;
    TRenderer renderer(display);
    renderer.SetDisplay(800, 600, false, false, true);
    TLuaParticleSystem system;
    system.Load(kDescription);
    for (auto _ : state) {
        system.Update(kStepMs);
        renderer.BeginDraw();
        renderer.Begin2d();
        system.Draw(400, 300);
        renderer.End2d();
        renderer.EndDraw(false);
        display.ClearCalls();
    }
    PerParticle(state);
}
BENCHMARK(BM_StreamUpdateAndDraw)->Unit(benchmark::kMicrosecond);

// The same particles as plain structs, updated by hand-written code.
struct TPlainParticle {
    float x, y, vx, vy;
    float r, g, b, a;
    float age;
    bool alive;
};

std::vector<TPlainParticle> PlainParticles() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<TPlainParticle> particles(kParticles);
    for (TPlainParticle& p : particles) {
        float angle = unit(random) * 6.2831853f, speed = 20 + 40 * unit(random);
        p = TPlainParticle{0, 0, speed * std::cos(angle), speed * std::sin(angle), 1, 0.8f, 0.4f, 1, 0, true};
    }
    return particles;
}

void PlainUpdate(std::vector<TPlainParticle>& particles, uint32_t ms) {
    const float dt = static_cast<float>(ms) / 1000.0f;
    const float fadeLength = 1000000000.0f;
    for (TPlainParticle& p : particles) {
        if (!p.alive)
            continue;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.age += static_cast<float>(ms);
        float t = p.age < fadeLength ? p.age / fadeLength : 1.0f;
        p.a = 1.0f - t;
        if (p.age > fadeLength)
            p.alive = false;
    }
}

void BM_PlainLoopUpdate(benchmark::State& state) {
    std::vector<TPlainParticle> particles = PlainParticles();
    for (auto _ : state) {
        PlainUpdate(particles, kStepMs);
        benchmark::DoNotOptimize(particles.data());
    }
    PerParticle(state);
}
BENCHMARK(BM_PlainLoopUpdate)->Unit(benchmark::kMicrosecond);

// The plain loop filling the same quads (an axis-aligned 16 × 16 quad per particle) into a vertex array.
void BM_PlainLoopUpdateAndFill(benchmark::State& state) {
    std::vector<TPlainParticle> particles = PlainParticles();
    std::vector<TColorVertex> vertices(static_cast<size_t>(kParticles) * 4);
    for (auto _ : state) {
        PlainUpdate(particles, kStepMs);
        TColorVertex* v = vertices.data();
        for (const TPlainParticle& p : particles) {
            uint32_t colour = (static_cast<uint32_t>(p.a * 255) << 24) | (static_cast<uint32_t>(p.r * 255) << 16) |
                              (static_cast<uint32_t>(p.g * 255) << 8) | static_cast<uint32_t>(p.b * 255);
            for (int c = 0; c < 4; ++c, ++v) {
                float cx = static_cast<float>(c & 1), cy = static_cast<float>(c >> 1);
                *v = TColorVertex{
                    p.x + 400 + 16 * (cx - 0.5f), p.y + 300 + 16 * (cy - 0.5f), 0, 0, colour, 0xffffffffu, cx, cy};
            }
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    PerParticle(state);
}
BENCHMARK(BM_PlainLoopUpdateAndFill)->Unit(benchmark::kMicrosecond);

} // namespace
