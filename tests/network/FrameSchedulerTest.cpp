#include <vector>

#include "network/FrameScheduler.h"

#include <gtest/gtest.h>

namespace mireo {
namespace {

constexpr uint32_t kUnset = FrameScheduler::kUnset;

std::vector<uint32_t> HandOut(FrameScheduler& scheduler, int count)
{
    std::vector<uint32_t> frames;
    uint32_t frame = 0;
    for (int i = 0; i < count && scheduler.NextFrame(frame); ++i) {
        frames.push_back(frame);
    }
    return frames;
}

TEST(FrameScheduler, RangesChooseTheFramesToRender)
{
    struct Case {
        uint32_t frames;
        std::vector<FrameScheduler::FrameRange> ranges;
        std::vector<uint32_t> expected;  // the first hand-out of every wanted frame
    };
    const Case cases[] = {
        {4, {}, {0, 1, 2, 3}},
        {5, {{1, 3}}, {1, 2, 3}},
        {5, {{3, 1}}, {1, 2, 3}},
        {6, {{4, kUnset}, {kUnset, 0}}, {0, 4}},
        {5, {{kUnset, kUnset}}, {}},
        {3, {{1, 9}}, {1, 2}},
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        FrameScheduler scheduler;
        scheduler.Reset(c.frames, &c.ranges);
        const std::vector<uint32_t> frames = HandOut(scheduler, int(c.expected.size()));
        EXPECT_EQ(frames, c.expected);
        EXPECT_EQ(scheduler.AllFramesDone(), c.expected.empty());
    }
}

TEST(FrameScheduler, OutstandingFramesAreHandedOutAgainUntilDone)
{
    FrameScheduler scheduler;
    const std::vector<FrameScheduler::FrameRange> ranges = {{1, 3}};
    scheduler.Reset(5, &ranges);
    EXPECT_EQ(HandOut(scheduler, 3), (std::vector<uint32_t>{1, 2, 3}));
    // Then the oldest outstanding again, and it moves to the back.
    EXPECT_EQ(HandOut(scheduler, 2), (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(scheduler.FrameDone(3));
    EXPECT_FALSE(scheduler.FrameDone(3));
    EXPECT_FALSE(scheduler.FrameDone(7));
    // Released frames come back last in, first out; a second release of
    // the same frame finds it no longer out.
    EXPECT_TRUE(scheduler.ReleaseFrame(1));
    EXPECT_FALSE(scheduler.ReleaseFrame(1));
    EXPECT_TRUE(scheduler.ReleaseFrame(2));
    EXPECT_FALSE(scheduler.ReleaseFrame(9));
    EXPECT_EQ(HandOut(scheduler, 2), (std::vector<uint32_t>{2, 1}));
    EXPECT_FALSE(scheduler.AllFramesDone());
    EXPECT_TRUE(scheduler.FrameDone(1));
    EXPECT_TRUE(scheduler.FrameDone(2));
    EXPECT_TRUE(scheduler.AllFramesDone());
    uint32_t frame = 99;
    EXPECT_FALSE(scheduler.NextFrame(frame));
    EXPECT_EQ(frame, 99u);
}

TEST(FrameScheduler, FinishedFramesAreTakenLastInFirstOut)
{
    FrameScheduler scheduler;
    FinishedFrame out;
    EXPECT_FALSE(scheduler.TakeFinishedFrame(out));
    for (uint32_t frame : {4u, 7u}) {
        FinishedFrame finished;
        finished.frame = frame;
        finished.files.Append(String("frame.png"));
        scheduler.QueueFinishedFrame(std::move(finished));
    }
    ASSERT_TRUE(scheduler.TakeFinishedFrame(out));
    EXPECT_EQ(out.frame, 7u);
    EXPECT_EQ(out.files.Count(), 1u);
    ASSERT_TRUE(scheduler.TakeFinishedFrame(out));
    EXPECT_EQ(out.frame, 4u);
    EXPECT_FALSE(scheduler.TakeFinishedFrame(out));
}

}  // namespace
}  // namespace mireo
