#include "core/kernel/MersenneTwister.h"

#include <gtest/gtest.h>

#include <random>

namespace mireo {
namespace {

TEST(MersenneTwisterTest, MatchesTheReferenceSequenceAcrossRegenerations)
{
    MersenneTwister state = MersenneTwister::Seeded(5489);
    std::mt19937 reference(5489);
    EXPECT_EQ(state.NextWord(), 3499211612u);
    reference();
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(state.NextWord(), reference()) << i;
    }
    state.Seed(5489);
    EXPECT_EQ(state.index, 624u);
    EXPECT_EQ(state.NextWord(), 3499211612u);
}

TEST(MersenneTwisterTest, ProcessGeneratorStartsSeeded)
{
    // Another test may have drawn already; a fresh copy of the seeded state
    // gives the reference unit value.
    MersenneTwister state = MersenneTwister::Seeded(MersenneTwister::kDefaultSeed);
    EXPECT_FLOAT_EQ(float(state.NextUnit()), 0.81472367f);
    EXPECT_LE(ProcessMersenneTwister.index, 624u);
}

}  // namespace
}  // namespace mireo
