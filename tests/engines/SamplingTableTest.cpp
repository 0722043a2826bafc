#include "engines/SamplingTable.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace mireo {
namespace {

TEST(SamplingTable, CumulativeTableFloorsSmallWeights)
{
    struct Case {
        std::vector<float> weights;
        float floor;
        std::vector<float> expected;
    };
    const Case cases[] = {
        // All zero: the floor itself makes a uniform ramp.
        {{0, 0, 0, 0}, 0.0001f, {0.25f, 0.5f, 0.75f, 1.0f}},
        // Below 0.1 % of the mean counts as 0.1 % of the mean (mean 1).
        {{0, 2, 2, 0}, 0.0001f, {0.001f / 4.002f, 2.001f / 4.002f, 4.001f / 4.002f, 1.0f}},
        // A zero floor keeps zero weights.
        {{0, 1, 0, 3}, 0.0f, {0.0f, 0.25f, 0.25f, 1.0f}},
    };
    for (const Case& c : cases) {
        std::vector<float> out(c.weights.size());
        BuildCumulativeTable(uint32_t(out.size()), c.weights.data(), out.data(), c.floor);
        for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << i;
    }
}

TEST(SamplingTable, GuidedLookupFindsTheFirstLargerValue)
{
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    SamplingTable table;
    for (int i = 0; i < 1000; ++i) table.values.Append(i % 7 == 0 ? 0.0f : unit(engine));
    BuildCumulativeTable(table.CellCount(), table.values.Items(), table.values.Items(), 0.0001f);
    for (uint32_t guide : {0u, 16u, 500u}) {
        table.BuildGuide(guide);
        EXPECT_EQ(table.guide.Count(), guide);
        for (uint32_t i = 0; i < table.guide.Count(); ++i) {
            EXPECT_GE(table.guide[i], 1u);
            EXPECT_LE(table.guide[i], table.CellCount() - 1);
        }
        for (int k = 0; k < 2000; ++k) {
            const float x = unit(engine);
            uint32_t expected = 0;
            while (expected + 1 < table.CellCount() && x >= table.values[expected]) ++expected;
            ASSERT_EQ(table.Lookup(x), expected) << "x " << x << " guide " << guide;
        }
    }
}

TEST(SamplingTable, GuideOfSixteenEntries)
{
    SamplingTable table;
    for (int i = 0; i < 16; ++i) table.values.Append(1.0f);
    BuildCumulativeTable(16, table.values.Items(), table.values.Items(), 0.0001f);
    table.BuildGuide(16);
    ASSERT_EQ(table.guide.Count(), 16u);
    // Entry i: the first index whose value exceeds (i + 1) / 16, never 0.
    for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(table.guide[i], i + 1) << i;
    EXPECT_EQ(table.guide[15], 15u);
}

}  // namespace
}  // namespace mireo
