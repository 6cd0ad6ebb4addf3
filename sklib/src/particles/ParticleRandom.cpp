// The shared particle generator: MT19937 seeded by init_by_array from four random words.
#include "particles/ParticleRandom.h"

#include "base/MersenneTwister.h"

#include <cmath>
#include <memory>
#include <random>

namespace {

std::unique_ptr<TMersenneTwister> gGenerator;
int gSystems = 0;

constexpr double kUnitScale = 2.3283063671497593e-10;

TMersenneTwister& Generator() {
    if (!gGenerator) {
        // 128 random bits, as a freshly generated identifier would give.
        std::random_device device;
        const uint32_t key[4] = {device(), device(), device(), device()};
        gGenerator = std::make_unique<TMersenneTwister>();
        gGenerator->SeedByArray(key);
    }
    return *gGenerator;
}

} // namespace

void TParticleRandom::Acquire() {
    if (gSystems++ == 0)
        Generator();
}

void TParticleRandom::Release() {
    if (gSystems > 0 && --gSystems == 0)
        gGenerator.reset();
}

bool TParticleRandom::Exists() {
    return gGenerator != nullptr;
}

uint32_t TParticleRandom::Next() {
    return Generator().Next();
}

float TParticleRandom::NextUnit() {
    return static_cast<float>(Next() * kUnitScale);
}

int64_t TParticleRandom::Range(int64_t lo, int64_t hi) {
    if (hi < lo)
        return lo;
    return RangeFromUnit(NextUnit(), lo, hi);
}

int64_t TParticleRandom::RangeFromUnit(float u, int64_t lo, int64_t hi) {
    if (hi < lo)
        return lo;
    // Outputs close to 2^32 round to 1.0 as a float; the largest float below 1 keeps the draw inside.
    u = std::fmin(u, std::nextafter(1.0f, 0.0f));
    return static_cast<int64_t>(std::floor(static_cast<double>(u) * static_cast<double>(hi - lo + 1))) + lo;
}

void TParticleRandom::SeedForRepeat(std::span<const uint32_t> key) {
    Generator().SeedByArray(key);
}
