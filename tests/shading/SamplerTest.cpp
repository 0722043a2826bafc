#include "shading/Sampler.h"

#include <gtest/gtest.h>

#include <vector>

#include "shading/MersenneSampler.h"

namespace mireo {
namespace {

// Keeps the process-wide generator as it was around a test that reseeds it.
class ProcessGeneratorGuard {
public:
    ProcessGeneratorGuard() : saved_(ProcessMersenneTwister) {}
    ~ProcessGeneratorGuard() { ProcessMersenneTwister = saved_; }

private:
    MersenneTwister saved_;
};

std::vector<float> Draw(Sampler& sampler, int n)
{
    std::vector<float> values;
    for (int i = 0; i < n; ++i) values.push_back(sampler.NextValue());
    return values;
}

TEST(SamplerTest, BaseDrawsTheReferenceSequenceOfTheSharedGenerator)
{
    ProcessGeneratorGuard guard;
    Sampler sampler;
    EXPECT_EQ(sampler.Seed(5489), 1);
    // The published MT19937 outputs for seed 5489, times 2^-32.
    const uint32_t reference[] = {3499211612u, 581869302u, 3890346734u, 3586334585u};
    for (uint32_t word : reference) {
        EXPECT_EQ(sampler.NextValue(), float(double(word) * (1.0 / 4294967296.0)));
    }
    sampler.Reseed(5489);
    EXPECT_FLOAT_EQ(sampler.NextValue(), 0.81472367f);
    // Every base sampler draws from the one generator.
    Sampler other;
    other.Seed(5489);
    EXPECT_FLOAT_EQ(sampler.NextValue(), 0.81472367f);
    EXPECT_EQ(other.GetDimensionCount(), -1);
    EXPECT_EQ(other.GetKind(), 0);
}

TEST(SamplerTest, MersenneSamplerIsReproducibleAndLeavesTheSharedGeneratorAlone)
{
    ProcessGeneratorGuard guard;
    const MersenneTwister before = ProcessMersenneTwister;
    MersenneSampler a(77), b(77);
    const std::vector<float> first = Draw(a, 700);  // past one regeneration
    EXPECT_EQ(first, Draw(b, 700));
    for (float v : first) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    a.Seed(77);
    EXPECT_EQ(Draw(a, 5), std::vector<float>(first.begin(), first.begin() + 5));
    MersenneSampler reference;
    EXPECT_FLOAT_EQ(reference.NextValue(), 0.81472367f);
    EXPECT_EQ(ProcessMersenneTwister.index, before.index);
}

TEST(SamplerTest, ValuesPushedToTheFrontComeOutLastFirstAndAreNotRecorded)
{
    MersenneSampler sampler(5), twin(5);
    SampleQueue recorder;
    sampler.SetRecorder(&recorder);
    sampler.replay.PushFront(0.25f);
    sampler.replay.PushFront(0.75f);
    EXPECT_EQ(sampler.NextValue(), 0.75f);
    EXPECT_EQ(sampler.NextValue(), 0.25f);
    EXPECT_TRUE(recorder.IsEmpty());
    const float drawn = sampler.NextValue();
    EXPECT_EQ(drawn, twin.NextValue());
    ASSERT_EQ(recorder.Size(), 1u);
    EXPECT_EQ(recorder.At(0), drawn);

    // Next2D takes replayed values too, first to the first output.
    sampler.replay.Push(0.1f);
    sampler.replay.Push(0.2f);
    float x = 0, y = 0;
    sampler.Next2D(x, y);
    EXPECT_EQ(x, 0.1f);
    EXPECT_EQ(y, 0.2f);

    sampler.SetRecorder(nullptr);
    sampler.NextValue();
    EXPECT_EQ(recorder.Size(), 1u);
}

TEST(SamplerTest, NextSampleDropsUnusedReplayValuesButKeepsTheStorage)
{
    MersenneSampler sampler(9), twin(9);
    sampler.replay.PushFront(0.5f);
    sampler.replay.PushFront(0.125f);
    const float* storage = sampler.replay.Data();
    EXPECT_EQ(sampler.StartSample(3), 1);
    EXPECT_TRUE(sampler.replay.IsEmpty());
    EXPECT_EQ(sampler.replay.Head(), 0u);
    EXPECT_EQ(sampler.replay.Data(), storage);
    EXPECT_EQ(sampler.NextValue(), twin.NextValue());
}

TEST(SampleQueueTest, PushMovesValuesToTheStartBeforeGrowing)
{
    SampleQueue queue;
    for (float v : {1.0f, 2.0f, 3.0f}) ASSERT_TRUE(queue.Push(v));
    EXPECT_EQ(queue.Capacity(), 3u);  // grown one slot at a time
    EXPECT_EQ(queue.Pop(), 1.0f);
    const float* storage = queue.Data();
    ASSERT_TRUE(queue.Push(4.0f));  // values end at the last slot, room before the head
    EXPECT_EQ(queue.Data(), storage);
    EXPECT_EQ(queue.Head(), 0u);
    EXPECT_EQ(queue.Capacity(), 3u);
    EXPECT_EQ(queue.Pop(), 2.0f);
    EXPECT_EQ(queue.Pop(), 3.0f);
    EXPECT_EQ(queue.Pop(), 4.0f);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(SampleQueueTest, PushAnswersTheNewCountAndGrowsLinearlyByTheGrowthStep)
{
    struct Case {
        uint32_t growth;
        uint32_t filled;  // values pushed with that growth before the checked push
        uint32_t afterGrowth;
        uint32_t capacity;
    };
    // Empty queues allocate exactly the growth; a full queue of 4 with head 0
    // grows to count + growth and the value lands in slot 4.
    const Case cases[] = {{1, 0, 1, 1}, {7, 0, 7, 7}, {4, 4, 10, 14}, {2, 4, 3, 7}};
    for (const Case& c : cases) {
        SampleQueue queue;
        queue.SetGrowth(c.growth);
        for (uint32_t i = 0; i < c.filled; ++i) ASSERT_EQ(queue.Push(float(i)), i + 1);
        queue.SetGrowth(c.afterGrowth);
        EXPECT_EQ(queue.Push(42.0f), c.filled + 1) << c.growth << " " << c.filled;
        EXPECT_EQ(queue.Capacity(), c.capacity) << c.growth << " " << c.filled;
        EXPECT_EQ(queue.Head(), 0u);
        EXPECT_EQ(queue.Data()[c.filled], 42.0f);
        for (uint32_t i = 0; i < c.filled; ++i) EXPECT_EQ(queue.At(i), float(i));
    }
}

TEST(SampleQueueTest, PushFrontGrowsByTheIncrementWithTheNewRoomInFront)
{
    SampleQueue queue;
    queue.SetGrowth(4);
    ASSERT_TRUE(queue.Push(1.0f));
    for (float v : {2.0f, 3.0f, 4.0f}) ASSERT_TRUE(queue.Push(v));
    ASSERT_EQ(queue.Capacity(), 4u);
    ASSERT_EQ(queue.Head(), 0u);
    ASSERT_TRUE(queue.PushFront(0.0f));  // full with head 0
    EXPECT_EQ(queue.Capacity(), 8u);
    EXPECT_EQ(queue.Head(), 3u);
    for (float v : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}) EXPECT_EQ(queue.Pop(), v);

    // Not full, head 0: the values move to the end first.
    SampleQueue moved;
    moved.SetGrowth(3);
    moved.Push(5.0f);
    ASSERT_EQ(moved.Capacity(), 3u);
    moved.PushFront(6.0f);
    EXPECT_EQ(moved.Capacity(), 3u);
    EXPECT_EQ(moved.Head(), 1u);
    EXPECT_EQ(moved.Pop(), 6.0f);
    EXPECT_EQ(moved.Pop(), 5.0f);
}

TEST(SampleQueueTest, BorrowedStorageCopiesAndZeroGrowthStaySound)
{
    float storage[2] = {-1.0f, -1.0f};
    SampleQueue queue;
    queue.Borrow(storage, 2);
    queue.Push(1.0f);
    queue.Push(2.0f);
    EXPECT_TRUE(queue.IsBorrowed());
    queue.SetGrowth(0);  // still grows, by one slot
    ASSERT_TRUE(queue.Push(3.0f));
    EXPECT_FALSE(queue.IsBorrowed());
    EXPECT_EQ(queue.Capacity(), 3u);
    EXPECT_EQ(storage[0], 1.0f);  // the borrowed storage is left as it was
    EXPECT_EQ(storage[1], 2.0f);

    SampleQueue copy(queue);
    queue.Pop();
    EXPECT_EQ(copy.Size(), 3u);
    EXPECT_EQ(copy.At(0), 1.0f);
    copy = queue;
    EXPECT_EQ(copy.Size(), 2u);
    EXPECT_EQ(copy.Pop(), 2.0f);
    EXPECT_EQ(copy.Pop(), 3.0f);
}

}  // namespace
}  // namespace mireo
