#include <algorithm>
#include <vector>

#include "engines/RenderJob.h"
#include "kernel/Kernel.h"
#include "network/DistributedRayTracer.h"
#include "network/PartScheduler.h"
#include "tests/network/SplatEngine.h"

#include <gtest/gtest.h>

namespace mireo {
namespace {

using Origins = std::vector<std::pair<int32_t, int32_t>>;

Origins OriginsOf(const PartScheduler& scheduler)
{
    Origins out;
    for (const PartScheduler::Origin& origin : scheduler.Origins()) {
        out.emplace_back(origin.x, origin.y);
    }
    return out;
}

TEST(PartSchedulerSpiral, PartsGoOutwardsFromTheCentre)
{
    struct Case {
        int32_t x0, y0;
        uint32_t x1, y1, a, b;
        Origins expected;
    };
    const Case cases[] = {
        // The outer ring overhangs the region by half a part.
        {0, 0, 64, 64, 32, 32,
         {{16, 16}, {48, 16}, {48, 48}, {16, 48}, {-16, 48}, {-16, 16}, {-16, -16}, {16, -16}, {48, -16}}},
        // A region smaller than one part: the part at the region's origin.
        {10, 20, 30, 25, 32, 32, {{10, 20}}},
        // One row of parts: the centre, then right and left.
        {0, 0, 96, 32, 32, 32, {{32, 0}, {64, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        PartScheduler scheduler;
        scheduler.Setup(nullptr, c.x0, c.y0, c.x1, c.y1, c.a, c.b, 1, 0);
        EXPECT_EQ(OriginsOf(scheduler), c.expected);
        EXPECT_EQ(scheduler.PartCount(), c.expected.size());
    }
}

TEST(PartSchedulerSpiral, EveryPixelIsCoveredOnce)
{
    PartScheduler scheduler;
    scheduler.Setup(nullptr, -5, 3, 101, 77, 16, 8, 1, 0);
    std::vector<int> covered(106 * 74, 0);
    for (uint32_t item = 0; item < scheduler.PartCount(); ++item) {
        int32_t x0, y0;
        uint32_t x1, y1, pass;
        ASSERT_TRUE(scheduler.GetPartRect(x0, y0, x1, y1, pass, item, false));
        for (int32_t y = y0; y < int32_t(y1); ++y) {
            for (int32_t x = x0; x < int32_t(x1); ++x) {
                ++covered[size_t((y - 3) * 106 + (x + 5))];
            }
        }
    }
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; }));
}

class PartSchedulerTest : public testing::Test {
protected:
    PartSchedulerTest()
    {
        DistributedRayTracer::SetKernel(&kernel);
        tracer.InitNew(DistributedRayTracer::Create());
        job.InitNew(new RenderJob());
        job->partStatus.InitNew(new PartStatusMap());
        job->progress.InitNew(new ProgressRecord());
        job->kernel = ObjectRef(&kernel);
        tracer->SetControl(Ref<PlainRefCounted>(job.Get()));
    }
    ~PartSchedulerTest() override { DistributedRayTracer::SetKernel(nullptr); }

    // A 64 x 64 region in 32 x 32 parts: 9 parts per pass.
    void SetUpRegion(uint32_t passes)
    {
        scheduler.Setup(tracer.Get(), 0, 0, 64, 64, 32, 32, passes, 0);
        ASSERT_EQ(scheduler.PartCount(), 9u);
    }

    Kernel kernel;
    Ref<DistributedRayTracer> tracer;
    Ref<RenderJob> job;
    PartScheduler scheduler;
};

TEST_F(PartSchedulerTest, ItemsGoOutInOrderAndGivenUpOnesComeFirst)
{
    SetUpRegion(1);
    EXPECT_EQ(scheduler.NextPart(1, true), 0u);
    EXPECT_EQ(scheduler.NextPart(1, true), 1u);
    EXPECT_EQ(scheduler.NextPart(1, true), 2u);
    // A give-up is served before any new item, oldest first.
    EXPECT_FALSE(scheduler.ReleasePart(1, false));
    EXPECT_FALSE(scheduler.ReleasePart(0, false));
    EXPECT_EQ(scheduler.NextPart(1, true), 1u);
    EXPECT_EQ(scheduler.NextPart(1, true), 0u);
    EXPECT_EQ(scheduler.NextPart(1, true), 3u);
    // Finishing: once true, then the item is no longer out.
    EXPECT_TRUE(scheduler.ReleasePart(3, true));
    EXPECT_FALSE(scheduler.ReleasePart(3, true));
    EXPECT_FALSE(scheduler.ReleasePart(42, true));
    EXPECT_EQ(scheduler.DoneCount(), 1u);
    EXPECT_EQ(tracer->nextPart.load(), 4u);
}

TEST_F(PartSchedulerTest, ALaterPassWaitsForTheOutstandingItems)
{
    SetUpRegion(2);
    std::vector<uint32_t> items;
    for (int i = 0; i < 9; ++i) {
        items.push_back(scheduler.NextPart(1, true));
    }
    for (uint32_t item = 1; item < 9; ++item) {
        EXPECT_TRUE(scheduler.ReleasePart(item, true));
    }
    // Item 0 is still out: a client gets it again (the slowest one is
    // duplicated), a local worker is told to wait.
    EXPECT_EQ(scheduler.NextPart(1, true), 0u);
    EXPECT_EQ(scheduler.NextPart(1, false), PartScheduler::kWaitForPart);
    EXPECT_EQ(scheduler.CurrentPass(), 0u);
    EXPECT_TRUE(scheduler.ReleasePart(0, true));
    EXPECT_EQ(scheduler.CurrentPass(), 1u);
    EXPECT_EQ(tracer->passesDone.load(), 1u);
    EXPECT_EQ(scheduler.NextPart(1, false), 9u);
    int32_t x0, y0;
    uint32_t x1, y1, pass;
    ASSERT_TRUE(scheduler.GetPartRect(x0, y0, x1, y1, pass, 9, true));
    EXPECT_EQ(pass, 1u);
    EXPECT_EQ(x0, 16);
    EXPECT_EQ(x1, 48u);
    // Past the last pass and once the job stopped: no rectangle.
    EXPECT_FALSE(scheduler.GetPartRect(x0, y0, x1, y1, pass, 18, false));
    job->running = 0;
    EXPECT_FALSE(scheduler.GetPartRect(x0, y0, x1, y1, pass, 10, false));
}

TEST_F(PartSchedulerTest, LocalFinishesMovePassesAndFailuresReturnItems)
{
    SetUpRegion(2);
    uint32_t waitPass = 0;
    const uint32_t first = scheduler.NextPart(1, false);
    EXPECT_FALSE(scheduler.FinishLocalPart(first, false, waitPass));
    EXPECT_EQ(waitPass, PartScheduler::kNone);
    EXPECT_EQ(scheduler.NextPart(1, false), first);  // handed out again
    for (uint32_t i = 0; i < 9; ++i) {
        const uint32_t item = i == 0 ? first : scheduler.NextPart(1, false);
        EXPECT_TRUE(scheduler.FinishLocalPart(item, true, waitPass));
    }
    EXPECT_EQ(scheduler.CurrentPass(), 1u);
    EXPECT_EQ(scheduler.DoneCount(), 9u);
}

TEST_F(PartSchedulerTest, LastPassStatesGoToTheStatusGrid)
{
    SetUpRegion(2);
    PartStatusMap& map = *job->partStatus;
    EXPECT_EQ(map.enabled, 1);
    EXPECT_EQ(map.gridWidth, 3u);
    EXPECT_EQ(int32_t(map.zeroWords[0]), -16);
    EXPECT_EQ(int32_t(map.zeroWords[1]), -16);
    EXPECT_EQ(map.oneWords[0], 32u);
    // Pass 0 is not recorded; item 9 + 1 is the part at (48, 16).
    EXPECT_FALSE(scheduler.SetPartState(1, 1));
    EXPECT_TRUE(scheduler.SetPartState(10, 1));
    EXPECT_EQ(map.GetState(2, 1), 1);
    EXPECT_TRUE(scheduler.SetPartState(9 + 6, 2));
    EXPECT_EQ(map.GetState(0, 0), 2);
    EXPECT_EQ(map.stateCounts[1].load(), 1u);
    EXPECT_EQ(map.stateCounts[2].load(), 1u);
}

}  // namespace
}  // namespace mireo
