// TParticleRandom: the one random generator that every particle system shares. It is made with the first
// system, seeded from 128 fresh random bits, and dropped with the last system.
#pragma once

#include <cstdint>
#include <span>

class TParticleRandom {
public:
    // A system begins or ends its life; the generator follows the count of live systems.
    static void Acquire();
    static void Release();
    static bool Exists();

    // The generator's next 32-bit output (a generator is made on demand when no system holds one).
    static uint32_t Next();
    // u in [0, 1]: the output scaled by 2^-32 and rounded to a float.
    static float NextUnit();
    // An integer draw in [lo, hi]; lo when hi < lo. The scaled output is kept below 1 so hi + 1 never comes.
    static int64_t Range(int64_t lo, int64_t hi);
    // The same draw from a unit value already taken with NextUnit (for draws made ahead of their use).
    static int64_t RangeFromUnit(float u, int64_t lo, int64_t hi);

    // Seeds the shared generator with a fixed key, so a run can be repeated (tests, pictures to compare).
    static void SeedForRepeat(std::span<const uint32_t> key);
};
