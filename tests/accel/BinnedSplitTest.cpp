#include "accel/BinnedSplit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "accel/BinKernels.h"
#include "core/foundation/JobPool.h"

namespace mireo {
namespace {

// Records with the given boxes, numbered in order, and their range.
struct Records {
    std::vector<PrimitiveBox> boxes;

    void Add(const float minimum[3], const float maximum[3])
    {
        PrimitiveBox box{};
        for (int k = 0; k < 3; ++k) {
            box.minimum[k] = minimum[k];
            box.maximum[k] = maximum[k];
        }
        box.index = uint32_t(boxes.size());
        boxes.push_back(box);
    }
    // A cube of side s at c.
    void AddCube(float x, float y, float z, float s = 0.1f)
    {
        const float lo[3] = {x, y, z};
        const float hi[3] = {x + s, y + s, z + s};
        Add(lo, hi);
    }
    BuildRange Range(uint64_t begin, uint64_t count) const { return bins::RangeOf(boxes.data(), begin, count); }
    BuildRange All() const { return Range(0, boxes.size()); }
};

Records RandomRecords(uint32_t n, uint32_t seed)
{
    Records r;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(-10.0f, 10.0f);
    std::uniform_real_distribution<float> size(0.0f, 0.5f);
    for (uint32_t i = 0; i < n; ++i) {
        const float lo[3] = {place(random), place(random), place(random) * 0.3f};
        const float hi[3] = {lo[0] + size(random), lo[1] + size(random), lo[2] + size(random)};
        r.Add(lo, hi);
    }
    return r;
}

TEST(BinnedSplit, BinCountGrowsWithTheRange)
{
    const uint64_t cases[][2] = {{0, 4}, {1, 4}, {19, 4}, {20, 5}, {559, 31}, {560, 32}, {5000000, 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(bins::BinCount(c[0]), c[1]) << c[0];
    }
}

TEST(BinnedSplit, BlocksCountPackedRecordsOrTriangles)
{
    EXPECT_EQ(bins::Blocks<4>(5), 2.0f);
    EXPECT_EQ(bins::Blocks<4>(4), 1.0f);
    EXPECT_EQ(bins::Blocks<4>(0), 0.0f);
    EXPECT_EQ(bins::Blocks<1>(5), 5.0f);
    EXPECT_EQ(bins::Blocks<1>(4), 4.0f);
}

TEST(BinnedSplit, HalfAreaClampsAndIgnoresInfinity)
{
    const float lo[3] = {0, 0, 0};
    const float hi[3] = {1, 2, 3};
    EXPECT_EQ(HalfArea(lo, hi), 11.0f);
    const float inverted[3] = {-1, -1, -1};
    EXPECT_EQ(HalfArea(lo, inverted), 0.0f);
    const float far[3] = {HUGE_VALF, 1, 1};
    EXPECT_EQ(HalfArea(lo, far), 0.0f);
}

TEST(BinnedSplit, TwoClustersSplitBetweenThem)
{
    Records r;
    for (int i = 0; i < 6; ++i) {
        r.AddCube(float(i) * 0.01f, 0.0f, 0.0f);
        r.AddCube(float(i) * 0.01f, 5.0f, 0.0f);
    }
    SplitPlan plan;
    BinPrimitives<1>(plan, r.All(), r.boxes.data());
    EXPECT_EQ(plan.bins, 4u);
    EXPECT_EQ(plan.bestAxis, 1);
    EXPECT_GE(plan.bestPosition, 1);
    EXPECT_LT(plan.bestCost, plan.leafCost);
    SplitPlan left, right;
    SplitAndBin<1>(plan, r.boxes.data(), &left, &right);
    EXPECT_EQ(left.range.begin, 0u);
    EXPECT_EQ(left.range.count, 6u);
    EXPECT_EQ(right.range.begin, 6u);
    EXPECT_EQ(right.range.count, 6u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(r.boxes[i].minimum[1], i < 6 ? 0.0f : 5.0f) << i;
    }
    EXPECT_EQ(left.range.maximum[1], 0.1f);
    EXPECT_EQ(right.range.minimum[1], 5.0f);
}

TEST(BinnedSplit, TiesKeepTheLowerAxis)
{
    // The same layout along x and along y.
    Records r;
    r.AddCube(0, 0, 0);
    r.AddCube(4, 4, 0);
    SplitPlan plan;
    BinPrimitives<1>(plan, r.All(), r.boxes.data());
    EXPECT_EQ(plan.bestAxis, 0);
    EXPECT_TRUE(std::isfinite(plan.bestCost));
}

TEST(BinnedSplit, CoincidentCentresHaveNoSplit)
{
    Records r;
    for (int i = 0; i < 5; ++i) r.AddCube(1, 2, 3);
    SplitPlan plan;
    BinPrimitives<4>(plan, r.All(), r.boxes.data());
    EXPECT_EQ(plan.bestCost, HUGE_VALF);
    EXPECT_EQ(plan.bestAxis, 0);
    EXPECT_EQ(plan.bestPosition, 1);
    // The median cut: 2 and 3 records, none moved.
    SplitPlan left, right;
    SplitAndBin<4>(plan, r.boxes.data(), &left, &right);
    EXPECT_EQ(left.range.count, 2u);
    EXPECT_EQ(right.range.begin, 2u);
    EXPECT_EQ(right.range.count, 3u);
    EXPECT_EQ(left.range.minimum[0], 1.0f);
}

TEST(BinnedSplit, OneRecordIsItsOwnLeafCost)
{
    Records r;
    const float lo[3] = {0, 0, 0};
    const float hi[3] = {1, 2, 3};
    r.Add(lo, hi);
    for (int w : {1, 4}) {
        SplitPlan plan;
        if (w == 1) {
            BinPrimitives<1>(plan, r.All(), r.boxes.data());
        } else {
            BinPrimitives<4>(plan, r.All(), r.boxes.data());
        }
        EXPECT_EQ(plan.bins, 4u);
        EXPECT_EQ(plan.leafCost, 11.0f);
        SplitPlan left, right;
        SplitAndBin<1>(plan, r.boxes.data(), &left, &right);
        EXPECT_EQ(left.range.count, 0u);
        EXPECT_EQ(right.range.count, 1u);
    }
}

TEST(BinnedSplit, SplitByKindMovesLowNumbersToTheBack)
{
    Records r = RandomRecords(40, 7);
    SplitPlan plan;
    BinPrimitives<1>(plan, r.All(), r.boxes.data());
    SplitPlan first, second;
    SplitByKindAndBin<1>(plan, r.boxes.data(), &first, &second, 25);
    EXPECT_EQ(first.range.count, 15u);
    EXPECT_EQ(second.range.begin, 15u);
    EXPECT_EQ(second.range.count, 25u);
    for (uint32_t i = 0; i < 40; ++i) {
        EXPECT_EQ(r.boxes[i].index >= 25, i < 15) << i;
    }
}

// Runs a parallel split of [begin, begin + n) of a buffer of 2 total records.
struct ParallelRun {
    ParallelSplitJob job;
    int calls = 0;

    static void Done(void* user, ParallelSplitJob&) { ++static_cast<ParallelRun*>(user)->calls; }

    void Run(std::vector<PrimitiveBox>& buffer, const BuildRange& range, uint64_t total)
    {
        JobPool pool(4);
        const uint64_t m = range.begin < total ? range.begin + total : range.begin - total;
        InitParallelBinning(job, range, m, buffer.data(), &pool);
        StartParallelSplit<1>(job, &ParallelRun::Done, this);
        pool.Work();
    }
};

TEST(BinnedSplit, ParallelSplitMatchesTheSequentialSearchAndKeepsOrder)
{
    for (uint32_t n : {9u, 700u, 5000u}) {
        Records r = RandomRecords(n, n);
        const BuildRange range = r.All();
        SplitPlan plan;
        BinPrimitives<1>(plan, range, r.boxes.data());

        std::vector<PrimitiveBox> buffer(2 * n);
        std::copy(r.boxes.begin(), r.boxes.end(), buffer.begin());
        auto run = std::make_unique<ParallelRun>();
        run->Run(buffer, range, n);
        ASSERT_EQ(run->calls, 1);
        const ParallelSplitJob& job = run->job;
        EXPECT_EQ(job.axis, plan.bestAxis) << n;
        EXPECT_EQ(job.position, plan.bestPosition) << n;
        EXPECT_EQ(job.bestCost, plan.bestCost) << n;
        EXPECT_EQ(job.leafCost, plan.leafCost) << n;

        // The copy in the mirror half: left records in their old order, then the right ones.
        const bins::Mapping mapping(plan.scale, range.centroidMinimum, plan.bins);
        std::vector<uint32_t> leftOrder, rightOrder;
        for (const PrimitiveBox& box : r.boxes) {
            (mapping.BinOnAxis(box, plan.bestAxis) < plan.bestPosition ? leftOrder : rightOrder).push_back(box.index);
        }
        ASSERT_EQ(job.left.begin, n);
        ASSERT_EQ(job.left.count, leftOrder.size());
        ASSERT_EQ(job.right.begin, n + leftOrder.size());
        for (size_t i = 0; i < leftOrder.size(); ++i) EXPECT_EQ(buffer[n + i].index, leftOrder[i]);
        for (size_t i = 0; i < rightOrder.size(); ++i) {
            EXPECT_EQ(buffer[n + leftOrder.size() + i].index, rightOrder[i]);
        }
        const BuildRange expectLeft = bins::RangeOf(buffer.data(), n, leftOrder.size());
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(job.left.minimum[k], expectLeft.minimum[k]);
            EXPECT_EQ(job.left.centroidMaximum[k], expectLeft.centroidMaximum[k]);
        }
    }
}

TEST(BinnedSplit, ParallelSplitOfTheSecondHalfCopiesBackAndCutsCoincidentCentres)
{
    const uint64_t n = 21;
    std::vector<PrimitiveBox> buffer(2 * n);
    Records r;
    for (uint64_t i = 0; i < n; ++i) r.AddCube(3, 3, 3);
    std::copy(r.boxes.begin(), r.boxes.end(), buffer.begin() + n);
    BuildRange range = bins::RangeOf(buffer.data(), n, n);
    auto run = std::make_unique<ParallelRun>();
    run->Run(buffer, range, n);
    EXPECT_EQ(run->job.left.begin, 0u);
    EXPECT_EQ(run->job.left.count, 10u);
    EXPECT_EQ(run->job.right.begin, 10u);
    EXPECT_EQ(run->job.right.count, 11u);
    for (uint64_t i = 0; i < n; ++i) EXPECT_EQ(buffer[i].index, uint32_t(i));
}

}  // namespace
}  // namespace mireo
