// TPuzzleRandom: one of the puzzle's three random generators (main, refill colour, bonus): an MT19937 with the
// integer draw and the draw that refuses to repeat the generator's previous accepted value.
#pragma once

#include "base/MersenneTwister.h"

#include <cstdint>

class TPuzzleRandom {
public:
    explicit TPuzzleRandom(uint32_t seed = 5489u) : mTwister(seed) {}

    void Seed(uint32_t seed) {
        mTwister.Seed(seed);
        mLast = kNoLast;
    }
    // A uniform integer in [a, b]: floor(u * (b - a + 1)) + a with u in [0, 1) taken from one 32-bit output.
    int RandomInt(int a, int b);
    // RandomInt, drawn again while it equals the previous value this draw accepted; the value is remembered.
    // A range of one value answers it at once.
    int RandomIntNoRepeat(int a, int b);
    int GetLast() const { return mLast; }

    // The unit draw of one 32-bit output as a float, kept below 1 (the nearest float to a value just under
    // 2^32 * 2^-32 would be 1.0 exactly).
    static float UnitFromBits(uint32_t bits);

private:
    static constexpr int kNoLast = -0x7fffffff;
    TMersenneTwister mTwister;
    int mLast = kNoLast;
};
