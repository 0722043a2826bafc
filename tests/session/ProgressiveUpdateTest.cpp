#include <gtest/gtest.h>

#include "core/object/RayTracer.h"
#include "engines/EngineWorkers.h"
#include "engines/ProgressiveUpdate.h"

namespace mireo {
namespace {

class ProgressiveUpdateTest : public testing::Test {
protected:
    void SetUp() override { ProgressiveUpdate::Reset(); }
    void TearDown() override
    {
        ProgressiveUpdate::SetBaseAmount(ProgressiveUpdate::kDefaultBaseAmount);
        ProgressiveUpdate::Reset();
    }
    bool DueAt(double weight) { return ProgressiveUpdate::Due(weight, supersamplingX, supersamplingY); }
    uint32_t supersamplingX = 1;
    uint32_t supersamplingY = 1;
};

TEST_F(ProgressiveUpdateTest, RefreshesAtGrowingAmountsOncePerArming)
{
    EXPECT_FALSE(DueAt(0.0149));  // not past the threshold
    EXPECT_TRUE(DueAt(0.016));
    EXPECT_FALSE(DueAt(1.0));  // not re-armed yet
    ProgressiveUpdate::Rearm();
    EXPECT_FALSE(DueAt(0.0337));
    EXPECT_TRUE(DueAt(0.0338));  // 2.25 x base
    ProgressiveUpdate::Rearm();
    EXPECT_FALSE(DueAt(0.0599));
    EXPECT_TRUE(DueAt(0.0601));  // 4 x base

    // Supersampling counts as work; a reset starts the schedule over.
    ProgressiveUpdate::Reset();
    supersamplingX = 2;
    supersamplingY = 2;
    EXPECT_TRUE(DueAt(0.004));
}

TEST_F(ProgressiveUpdateTest, BaseAmountFromThePreferences)
{
    ProgressiveUpdate::SetBaseAmount(1.0f);
    EXPECT_FALSE(DueAt(0.5));
    EXPECT_TRUE(DueAt(1.5));
    ProgressiveUpdate::Rearm();
    EXPECT_FALSE(DueAt(2.2));
    EXPECT_TRUE(DueAt(2.3));
}

class CountingEngine : public RayTracer {
public:
    explicit CountingEngine(bool answer) : answer_(answer) {}
    bool Initialize(uint32_t index, uint32_t count) override
    {
        lastIndex = index;
        lastCount = count;
        ++calls;
        return answer_;
    }
    uint32_t lastIndex = 0;
    uint32_t lastCount = 0;
    int calls = 0;

private:
    bool answer_;
};

TEST(EngineWorkersTest, EveryEngineIsInitialisedEvenAfterAFailure)
{
    ObjectRefArray engines;
    CountingEngine* first = new CountingEngine(true);
    CountingEngine* third = new CountingEngine(true);
    ObjectRef slot;
    slot.InitNew(first);
    engines.Append(slot);
    engines.Append(ObjectRef());
    slot.ResetNew(third);
    engines.Append(slot);

    EXPECT_FALSE(EngineWorkers::Initialize(engines, 3));
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(third->calls, 1);
    EXPECT_EQ(third->lastIndex, 2u);
    EXPECT_EQ(third->lastCount, 3u);

    engines.RemoveAt(1, 1);
    EXPECT_TRUE(EngineWorkers::Initialize(engines, 2));
    slot.ResetNew(new CountingEngine(false));
    engines.Append(slot);
    EXPECT_FALSE(EngineWorkers::Initialize(engines, 3));
}

}  // namespace
}  // namespace mireo
