// The engine's MT19937 against the reference algorithm's published outputs, and the 15-bit generator.
#include "base/MersenneTwister.h"

#include <gtest/gtest.h>

TEST(MersenneTwister, SingleValueSeedMatchesReference) {
    TMersenneTwister mt(5489u);
    EXPECT_EQ(mt.Next(), 3499211612u);
    EXPECT_EQ(mt.Next(), 581869302u);
    EXPECT_EQ(mt.Next(), 3890346734u);
    // The 10000th output of the default seed, as the C++ standard quotes it.
    TMersenneTwister again(5489u);
    uint32_t value = 0;
    for (int i = 0; i < 10000; ++i)
        value = again.Next();
    EXPECT_EQ(value, 4123659995u);
}

TEST(MersenneTwister, ArraySeedMatchesReference) {
    const uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
    TMersenneTwister mt;
    mt.SeedByArray(key);
    const uint32_t expected[] = {1067595299u, 955945823u,  477289528u, 4107218783u, 4228976476u,
                                 3344332714u, 3355579695u, 227628506u, 810200273u,  2591290167u};
    for (uint32_t e : expected)
        EXPECT_EQ(mt.Next(), e);
    // Output 1000 of the reference test run (the last of its integer outputs).
    for (int i = 10; i < 999; ++i)
        mt.Next();
    EXPECT_EQ(mt.Next(), 3460025646u);
}

TEST(MersenneTwister, ReseedingRestartsTheSequence) {
    TMersenneTwister mt(42u);
    uint32_t first = mt.Next();
    mt.Next();
    mt.Seed(42u);
    EXPECT_EQ(mt.Next(), first);
    EXPECT_EQ(mt.NextBelow(0), 0u);
}

TEST(StdRandom, FifteenBitLinearCongruentialSequence) {
    // Seed 1 gives the classic sequence of the C library this generator stands for.
    TStdRandom r(1);
    EXPECT_EQ(r.Next(), 41);
    EXPECT_EQ(r.Next(), 18467);
    EXPECT_EQ(r.Next(), 6334);
    EXPECT_EQ(r.Next(), 26500);
}
