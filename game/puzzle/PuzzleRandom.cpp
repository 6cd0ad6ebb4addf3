// The puzzle's random draws.
#include "game/puzzle/PuzzleRandom.h"

#include <cmath>

float TPuzzleRandom::UnitFromBits(uint32_t bits) {
    float u = static_cast<float>(bits * 2.3283063671497593e-10);
    // Outputs within 2^-25 of 2^32 round up to 1.0; keep the largest float below 1 instead.
    constexpr float kBelowOne = 0.99999994f;
    return u < 1.0f ? u : kBelowOne;
}

int TPuzzleRandom::RandomInt(int a, int b) {
    float u = UnitFromBits(mTwister.Next());
    double span = static_cast<double>(b) - static_cast<double>(a) + 1.0;
    return static_cast<int>(std::floor(static_cast<double>(u) * span)) + a;
}

int TPuzzleRandom::RandomIntNoRepeat(int a, int b) {
    int value = RandomInt(a, b);
    if (a != b)
        while (value == mLast)
            value = RandomInt(a, b);
    mLast = value;
    return value;
}
