// MT19937, the one random generator class of the engine and the game, seeded as the reference algorithm does.
#pragma once

#include <cstdint>
#include <random>
#include <span>

class TMersenneTwister {
public:
    explicit TMersenneTwister(uint32_t seed = 5489u) { Seed(seed); }

    // Single-value seeding (the reference init_genrand).
    void Seed(uint32_t seed);
    // Array seeding (the reference init_by_array).
    void SeedByArray(std::span<const uint32_t> key);
    // Next 32-bit result (the reference genrand_int32).
    uint32_t Next() { return static_cast<uint32_t>(mEngine()); }
    // A draw in [0, range); 0 when range is 0.
    uint32_t NextBelow(uint32_t range) { return range == 0 ? 0 : Next() % range; }

private:
    std::mt19937 mEngine;
};

// The process's standard 15-bit linear congruential generator (state * 214013 + 2531011; bits 16..30).
class TStdRandom {
public:
    explicit TStdRandom(uint32_t seed = 1) : mState(seed) {}
    void Seed(uint32_t seed) { mState = seed; }
    int Next() {
        mState = mState * 214013u + 2531011u;
        return static_cast<int>((mState >> 16) & 0x7fff);
    }

private:
    uint32_t mState;
};
