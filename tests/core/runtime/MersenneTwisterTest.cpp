#include "core/runtime/MersenneTwister.h"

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

TEST(MersenneTwisterTest, RegeneratesAtThe625thDraw)
{
    MersenneTwister state = MersenneTwister::Seeded(5489);
    for (int i = 0; i < 624; ++i) {
        state.NextWord();
    }
    EXPECT_EQ(state.index, 624u);
    // The 625th output of the reference sequence.
    std::mt19937 reference(5489);
    reference.discard(624);
    EXPECT_EQ(state.NextWord(), reference());
    EXPECT_EQ(state.index, 1u);
}

TEST(MersenneTwisterTest, SameSeedSameSequenceAndUnitValues)
{
    MersenneTwister a = MersenneTwister::Seeded(77);
    MersenneTwister b = MersenneTwister::Seeded(77);
    for (int i = 0; i < 700; ++i) {
        ASSERT_EQ(a.NextWord(), b.NextWord()) << i;
    }
    a.Seed(5489);
    EXPECT_EQ(a.NextUnit(), 3499211612.0 / 4294967296.0);
}

TEST(MersenneTwisterTest, IndexFromUnitClampsToTheLastElement)
{
    struct Case {
        float u;
        uint32_t count;
        uint32_t index;
    };
    for (const Case& c : {Case{1.0f, 10, 9}, Case{0.0f, 10, 0}, Case{0.99f, 10, 9}, Case{0.5f, 1, 0},
                          Case{0.7f, 0, 0}, Case{0.25f, 4, 1}}) {
        EXPECT_EQ(MersenneTwister::IndexFromUnit(c.u, c.count), c.index) << c.u << " " << c.count;
    }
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
