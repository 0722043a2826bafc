// The scrambled Halton family: the shared prime table with its Faure
// permutations, the plain sampler, the cell-scheduled pixel sampler and the
// lazy primary-sample sampler of the Metropolis engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engines/CellHaltonSampler.h"
#include "engines/HaltonSampler.h"
#include "engines/MetropolisSampler.h"

namespace mireo {
namespace {

std::vector<uint32_t> Digits(const UIntArray& permutation)
{
    return std::vector<uint32_t>(permutation.begin(), permutation.end());
}

TEST(HaltonPrimeTableTest, FortyPrimesWithFaurePermutations)
{
    const HaltonTable* table = HaltonSampler::PrimeTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->records.Count(), 40u);
    const uint32_t primes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29};
    for (uint32_t k = 0; k < 10; ++k) {
        EXPECT_EQ(table->records[k].base, primes[k]);
        EXPECT_EQ(table->records[k].reciprocal, 1.0f / float(primes[k]));
    }
    EXPECT_EQ(table->records[39].base, 173u);
    EXPECT_EQ(Digits(table->records[0].permutation), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(Digits(table->records[2].permutation), (std::vector<uint32_t>{0, 3, 2, 1, 4}));
    EXPECT_EQ(Digits(table->records[3].permutation), (std::vector<uint32_t>{0, 2, 5, 3, 1, 4, 6}));
    EXPECT_EQ(Digits(table->records[4].permutation), (std::vector<uint32_t>{0, 7, 4, 2, 9, 5, 1, 8, 6, 3, 10}));
    // Every permutation is one: each digit once.
    for (const HaltonBase& entry : table->records) {
        std::vector<uint32_t> digits = Digits(entry.permutation);
        ASSERT_EQ(digits.size(), entry.base);
        std::sort(digits.begin(), digits.end());
        for (uint32_t i = 0; i < entry.base; ++i) {
            EXPECT_EQ(digits[i], i) << "base " << entry.base;
        }
    }
}

TEST(HaltonSamplerTest, StandardConstructionGivesHandValues)
{
    HaltonSampler sampler;
    EXPECT_EQ(sampler.GetKind(), 2);
    EXPECT_EQ(sampler.GetDimensionCount(), 40);
    EXPECT_EQ(sampler.sampleIndex, 173u);
    // Offsets start at 0: 173 = 10101101b mirrors to 0.10110101b; in base 5
    // its digits 3, 4, 1, 1 permute to 1, 4, 3, 3.
    EXPECT_FLOAT_EQ(sampler.NextValue(), 0.70703125f);
    EXPECT_EQ(sampler.dimension, 2u);
    EXPECT_FLOAT_EQ(sampler.NextValue(), 1.0f / 5 + 4.0f / 25 + 3.0f / 125 + 3.0f / 625);
    EXPECT_EQ(sampler.dimension, 4u);

    // Stride 2: from an even dimension to the next odd one, never further.
    struct Case {
        uint32_t from, to;
    };
    for (const Case c : {Case{0, 1}, Case{4, 1}, Case{1, 1}, Case{7, 7}}) {
        sampler.SetDimension(c.from);
        sampler.AdvanceDimension();
        EXPECT_EQ(sampler.dimension, c.to) << "from " << c.from;
    }
}

TEST(HaltonSamplerTest, HighDimensionsComeFromTheGeneratorWithoutMoving)
{
    for (const uint32_t d : {40u, 41u, 0xFFFFFFFFu}) {
        HaltonSampler sampler;
        HaltonSampler twin;
        sampler.SetDimension(d);
        const float value = sampler.NextValue();
        EXPECT_EQ(sampler.dimension, d);
        EXPECT_EQ(value, twin.UniformValue());
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
}

TEST(HaltonSamplerTest, SeedingAndReshuffleRestartAtTheLastPrime)
{
    HaltonSampler sampler;
    sampler.Seed(7);
    EXPECT_EQ(sampler.sampleIndex, 173u);
    const float offset = sampler.offsets[0];
    EXPECT_NE(offset, 0.0f);
    // Values stay in [0, 1) after the rotation.
    for (int i = 0; i < 200; ++i) {
        sampler.NextSample();
        for (int d = 0; d < 40; ++d) {
            const float v = sampler.NextValue();
            ASSERT_GE(v, 0.0f);
            ASSERT_LT(v, 1.0f);
        }
    }
    sampler.Seed(7);
    sampler.reshufflePeriod = 3;
    for (int i = 0; i < 3; ++i) {
        sampler.NextSample();
    }
    EXPECT_EQ(sampler.sampleIndex, 176u);
    EXPECT_EQ(sampler.offsets[0], offset);
    sampler.NextSample();
    EXPECT_EQ(sampler.sampleIndex, 173u);
    EXPECT_NE(sampler.offsets[0], offset);
    EXPECT_EQ(sampler.samplesSinceReshuffle, 0u);

    // Two samplers with the same seed agree; another seed differs.
    HaltonSampler a, b, c;
    a.Seed(3);
    b.Seed(3);
    c.Seed(4);
    EXPECT_EQ(a.NextValue(), b.NextValue());
    EXPECT_NE(a.offsets[5], c.offsets[5]);
}

TEST(CellHaltonSamplerTest, CellCountsFollowTheOutputSize)
{
    struct Case {
        uint32_t pixels, cells;
    };
    for (const Case c : {Case{0, 1}, Case{47, 1}, Case{48, 2}, Case{640, 20}, Case{2031, 63}, Case{2032, 64},
                         Case{100000, 64}}) {
        EXPECT_EQ(CellHaltonSampler::CellCount(c.pixels), c.cells) << c.pixels;
    }
}

TEST(CellHaltonSamplerTest, EveryIndexOfAGenerationIsHandedOutOnceCellByCell)
{
    struct Case {
        uint32_t rows, columns;
    };
    for (const Case c : {Case{1, 1}, Case{4, 4}, Case{3, 5}, Case{2, 7}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
        CellHaltonSampler sampler(c.rows, c.columns);
        sampler.Seed(11);
        const uint32_t size = sampler.generationSize;
        ASSERT_EQ(size, 32 * c.rows * c.columns);
        uint32_t start = 173;
        for (int generation = 0; generation < 3; ++generation) {
            std::vector<uint32_t> indices;
            for (uint32_t i = 0; i < size; ++i) {
                sampler.NextSample();
                EXPECT_EQ(sampler.dimension, 0u);
                indices.push_back(sampler.sampleIndex);
                // Runs of 32 come from one cell's part of the table.
                EXPECT_EQ(sampler.cellBase, uint32_t(sampler.cellOrder[i / 32]) << 5);
            }
            std::vector<uint32_t> sorted = indices;
            std::sort(sorted.begin(), sorted.end());
            for (uint32_t i = 0; i < size; ++i) {
                ASSERT_EQ(sorted[i], start + i) << "generation " << generation;
            }
            // The cell order is a permutation.
            std::vector<uint16_t> order(sampler.cellOrder.begin(), sampler.cellOrder.end());
            std::sort(order.begin(), order.end());
            for (uint32_t k = 0; k < order.size(); ++k) {
                EXPECT_EQ(order[k], k);
            }
            start += size;
        }
    }
}

TEST(CellHaltonSamplerTest, MostIndicesOfACellLieInItsRegion)
{
    // Without overflow every index would land in its own cell; count the
    // ones that do, for a square grid.
    CellHaltonSampler sampler(4, 4);
    sampler.Seed(2);
    sampler.NextSample();
    uint32_t inOwnCell = 0;
    for (uint32_t cell = 0; cell < 16; ++cell) {
        for (uint32_t k = 0; k < 32; ++k) {
            const uint32_t a = sampler.cellTable[cell * 32 + k];
            double x = 0.0, f = 0.5;
            for (uint32_t n = a; n != 0; n >>= 1, f *= 0.5) {
                x += (n & 1) ? f : 0.0;
            }
            const uint32_t column = uint32_t(float(x + sampler.cellOffsetX) * 4.0f) & 3u;
            inOwnCell += column == cell % 4 ? 1 : 0;
        }
    }
    EXPECT_GT(inOwnCell, 16u * 32u * 3u / 4u);
}

TEST(MetropolisSamplerTest, CoordinatesAreMadeLazilyAndReadOncePerTime)
{
    MetropolisSampler sampler;
    EXPECT_EQ(sampler.GetKind(), 0);
    EXPECT_EQ(sampler.GetDimensionCount(), -1);
    PrimarySampleArray samples, backup;
    sampler.samples = &samples;
    sampler.backup = &backup;
    sampler.time = 5;
    sampler.largeStepTime = 3;
    sampler.windowLow = 3;
    sampler.windowHigh = 5;
    sampler.largeStep = true;
    sampler.halton.dimension = 0;
    sampler.coordinate = 4;
    const float v = sampler.NextValue();
    ASSERT_EQ(samples.Count(), 5u);
    for (uint32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(samples[j].stamp, 3u);
    }
    EXPECT_EQ(samples[4].stamp, 5u);
    EXPECT_EQ(samples[4].value, v);
    // The large step backed up the freshly made value with its old stamp.
    ASSERT_EQ(backup.Count(), 1u);
    EXPECT_EQ(backup[0].stamp, 3u);
    // Rewound and read again: unchanged, not backed up again.
    sampler.coordinate = 4;
    EXPECT_EQ(sampler.NextValue(), v);
    EXPECT_EQ(backup.Count(), 1u);
    EXPECT_EQ(sampler.coordinate, 5u);
}

TEST(MetropolisSamplerTest, SmallStepsCatchUpTheStepsAValueMissed)
{
    struct Case {
        uint32_t stamp;
        uint32_t mutations;
        uint32_t backupStamp;
    };
    // time 10, last large step at 2: a value of 9 gets one mutation, one of
    // 6 three catch-up ones (backed up at 9) and then the fourth; one older
    // than the large step is first regenerated at 2 and caught up from there.
    for (const Case c : {Case{9, 1, 9}, Case{6, 4, 9}, Case{1, 8, 9}}) {
        SCOPED_TRACE(testing::Message() << "stamp " << c.stamp);
        MetropolisSampler sampler, twin;
        PrimarySampleArray samples, backup;
        samples.Append(PrimarySample{0.5f, c.stamp});
        sampler.samples = &samples;
        sampler.backup = &backup;
        sampler.time = 10;
        sampler.largeStepTime = 2;
        sampler.windowLow = 2;
        sampler.windowHigh = 10;
        sampler.halton.dimension = 0xFFFFFFFFu;
        const float value = sampler.NextValue();
        float expected = 0.5f;
        if (c.stamp < 2) {
            expected = twin.halton.UniformValue();
        }
        for (uint32_t i = 0; i < c.mutations; ++i) {
            expected = twin.Mutate(expected);
        }
        EXPECT_EQ(value, expected);
        ASSERT_EQ(backup.Count(), 1u);
        EXPECT_EQ(backup[0].stamp, c.backupStamp);
        EXPECT_EQ(samples[0].stamp, 10u);
    }
}

TEST(MetropolisSamplerTest, MutationsWrapAndIndicesComeInBlocks)
{
    EXPECT_NEAR(MetropolisSampler::MutateWith(0.999f, 2.0f), 0.014625f, 1e-6f);
    EXPECT_NEAR(MetropolisSampler::MutateWith(0.005f, 0.0f), 0.989375f, 1e-6f);
    EXPECT_NEAR(MetropolisSampler::MutateWith(0.5f, 1.0f), 0.5f + 1.0f / 1024.0f, 1e-7f);
    EXPECT_EQ(MetropolisSampler::MutateWith(1.0f, 0.5f) < 1.0f, true);

    MetropolisSampler sampler;
    sampler.Seed(1);
    std::vector<bool> seen(MetropolisSampler::kPoolSize, false);
    for (uint32_t i = 0; i < MetropolisSampler::kPoolSize; ++i) {
        const uint32_t index = sampler.DrawSampleIndex();
        ASSERT_GE(index, 173u);
        ASSERT_LT(index, 173u + MetropolisSampler::kPoolSize);
        ASSERT_FALSE(seen[index - 173]) << index;
        seen[index - 173] = true;
    }
    const uint32_t next = sampler.DrawSampleIndex();
    EXPECT_GE(next, 65709u);
    EXPECT_LT(next, 65709u + MetropolisSampler::kPoolSize);
}

}  // namespace
}  // namespace mireo
