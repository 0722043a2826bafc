// The production-render record: the remaining-time estimate and the end of
// a render through the render list.

#include "session/RenderBatch.h"

#include <gtest/gtest.h>

#include "session/RenderList.h"

namespace mireo {
namespace {

constexpr int64_t kStart = 1000000;

TEST(RenderBatchTest, RemainingSecondsFromLimitsSamplesAndFraction)
{
    const struct {
        const char* what;
        float value;
        uint8_t fraction;
        int32_t timeLimit;
        float sampleLimit;
        float samples;
        int64_t updatedAfter;  // last update, seconds after the start
        uint32_t excluded;
        int64_t now;  // seconds after the start
        int32_t expected;
    } cases[] = {
        {"time limit", 0.5f, 0, 600, 0.0f, 0.0f, 0, 0, 100, 500},
        {"no progress yet", 0.0f, 0, 600, 0.0f, 0.0f, 0, 0, 100, -1},
        {"no limit", 0.5f, 0, 0, 0.0f, 0.0f, 0, 0, 100, -1},
        {"time limit reached", 0.5f, 0, 50, 0.0f, 0.0f, 0, 0, 100, 0},
        {"excluded seconds", 0.5f, 0, 600, 0.0f, 0.0f, 0, 30, 100, 530},
        {"clock before start", 0.5f, 0, 600, 0.0f, 0.0f, 0, 0, -5, 600},
        {"sample limit alone", 0.5f, 0, 0, 100.0f, 25.0f, 80, 0, 100, 220},
        {"smaller of both", 0.5f, 0, 150, 100.0f, 25.0f, 80, 0, 100, 50},
        {"sample limit reached", 0.5f, 0, 600, 100.0f, 100.0f, 80, 0, 100, 0},
        {"below one sample", 0.5f, 0, 0, 100.0f, 0.5f, 80, 0, 100, -1},
        {"no update since start", 0.5f, 0, 600, 100.0f, 25.0f, 0, 0, 100, 500},
        {"sample estimate passed", 0.5f, 0, 600, 100.0f, 90.0f, 80, 0, 100, 0},
        {"fraction", 0.25f, 1, 600, 100.0f, 25.0f, 50, 0, 100, 100},
        {"fraction without update", 0.25f, 1, 600, 0.0f, 0.0f, 0, 0, 100, -1},
        {"fraction passed", 0.75f, 1, 0, 0.0f, 0.0f, 50, 0, 100, 0},
    };
    for (const auto& c : cases) {
        RenderBatch batch;
        batch.startTime = kStart;
        batch.excludedSeconds = c.excluded;
        batch.engineContext.job = MakeRef<RenderJob>();
        Ref<ProgressRecord>& record = batch.engineContext.job->progress;
        record = MakeRef<ProgressRecord>();
        record->value = c.value;
        record->fractionProgress = c.fraction;
        record->timeLimit = c.timeLimit;
        record->sampleLimit = c.sampleLimit;
        record->samplesPerPixel = c.samples;
        record->lastUpdateTime = kStart + c.updatedAfter;
        EXPECT_EQ(batch.GetRemainingSeconds(kStart + c.now), c.expected) << c.what;
    }
    RenderBatch withoutJob;
    EXPECT_EQ(withoutJob.GetRemainingSeconds(), -1);
}

struct Completion {
    int calls = 0;
    RenderBatch* batch = nullptr;
};

void Completed(uint64_t userData, RenderBatch& batch)
{
    auto* completion = reinterpret_cast<Completion*>(userData);
    ++completion->calls;
    completion->batch = &batch;
}

TEST(RenderBatchTest, FinishRenderUnregistersAndKeepsTheLastState)
{
    RenderBatch batch;
    Completion completion;
    batch.completionCallback = Completed;
    batch.completionUserData = reinterpret_cast<uint64_t>(&completion);
    batch.engineContext.job = MakeRef<RenderJob>();
    RenderJob* running = batch.engineContext.job.Get();
    running->progress = MakeRef<ProgressRecord>();
    running->progress->value = 0.75f;
    running->partStatus = MakeRef<PartStatusMap>();
    RenderJob other;
    RenderList::Register(&other);
    RenderList::Register(running);

    EXPECT_TRUE(FinishRender(batch));
    EXPECT_EQ(RenderList::Count(), 1u);
    {
        RenderList::Lock().Lock();
        EXPECT_EQ(RenderList::First(), &other);
        RenderList::Lock().Unlock();
    }
    ASSERT_TRUE(batch.engineContext.job);
    ASSERT_TRUE(batch.engineContext.job->progress);
    EXPECT_FLOAT_EQ(batch.engineContext.job->progress->value, 0.75f);
    EXPECT_TRUE(batch.engineContext.job->partStatus);
    EXPECT_EQ(completion.calls, 1);
    EXPECT_EQ(completion.batch, &batch);
    RenderList::Unregister(&other);
    EXPECT_EQ(RenderList::Count(), 0u);
    EXPECT_EQ(RenderList::Lock().Depth(), 0);
}

TEST(RenderBatchTest, FinishingAnUnpreparedBatchIsNoError)
{
    RenderBatch batch;
    Completion completion;
    batch.completionCallback = Completed;
    batch.completionUserData = reinterpret_cast<uint64_t>(&completion);
    EXPECT_TRUE(FinishRender(batch));
    EXPECT_EQ(completion.calls, 1);
    EXPECT_FALSE(batch.engineContext.job);
    EXPECT_EQ(RenderList::Count(), 0u);

    RenderBatch silent;
    EXPECT_TRUE(FinishRender(silent));
}

}  // namespace
}  // namespace mireo
