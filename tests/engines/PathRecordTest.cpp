// The Metropolis path record: assignment, exchange and the item copy of
// hit and segment arrays.

#include <gtest/gtest.h>

#include "engines/PathRecord.h"

namespace mireo {
namespace {

PathRecord Filled(float importance, uint32_t items)
{
    PathRecord record;
    record.scalars.importance = importance;
    record.scalars.channel = 3;
    record.scalars.largeStep = true;
    for (uint32_t i = 0; i < items; ++i) {
        record.splats.Append(PathSplat{float(i), 1.0f, {importance, 0.0f, 0.0f}});
        record.lightSplats.Append(RelightContribution{{1.0f, 2.0f, 3.0f}, int32_t(i)});
        record.channelSplats.Append(PathChannelSplat{0.0f, 0.0f, i, {0.0f, 0.0f, 0.0f}});
        record.repaintColours.Append(RepaintColour{});
        record.repaintCoordinates.Append(RepaintCoordinate{float(i), {}});
        record.eyeHits.Append(IntersectionRecord());
        record.lightHits.Append(IntersectionRecord());
        record.eyeSegments.Append(PathSegment());
        record.lightSegments.Append(PathSegment());
    }
    return record;
}

template <class Visit>
void EachArray(PathRecord& r, Visit visit)
{
    visit(r.splats.Count(), r.splats.Capacity());
    visit(r.lightSplats.Count(), r.lightSplats.Capacity());
    visit(r.channelSplats.Count(), r.channelSplats.Capacity());
    visit(r.repaintColours.Count(), r.repaintColours.Capacity());
    visit(r.repaintCoordinates.Count(), r.repaintCoordinates.Capacity());
    visit(r.eyeHits.Count(), r.eyeHits.Capacity());
    visit(r.lightHits.Count(), r.lightHits.Capacity());
    visit(r.eyeSegments.Count(), r.eyeSegments.Capacity());
    visit(r.lightSegments.Count(), r.lightSegments.Capacity());
}

TEST(PathRecordTest, AssignCopiesEveryArrayAndAnEmptyRecordFreesThem)
{
    PathRecord source = Filled(2.5f, 3);
    PathRecord target = Filled(1.0f, 7);
    PathRecord::Assign(target, source);
    EXPECT_EQ(target.scalars.importance, 2.5f);
    EachArray(target, [](uint32_t count, uint32_t capacity) {
        EXPECT_EQ(count, 3u);
        EXPECT_EQ(capacity, 3u);
    });
    EXPECT_EQ(target.splats[2].x, 2.0f);
    EXPECT_NE(target.splats.Items(), source.splats.Items());
    EXPECT_EQ(target.lightSplats[1].channel, 1);

    PathRecord::Assign(target, PathRecord());
    EXPECT_EQ(target.scalars.importance, 0.0f);
    EachArray(target, [](uint32_t count, uint32_t capacity) {
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(capacity, 0u);
    });
    EXPECT_EQ(target.eyeSegments.Items(), nullptr);
}

TEST(PathRecordTest, SwapExchangesStoragesWithoutCopying)
{
    PathRecord a = Filled(1.0f, 2);
    PathRecord b = Filled(4.0f, 5);
    const PathSplat* aSplats = a.splats.Items();
    const IntersectionRecord* bHits = b.eyeHits.Items();
    PathRecord::Swap(a, b);
    EXPECT_EQ(a.scalars.importance, 4.0f);
    EXPECT_EQ(b.scalars.importance, 1.0f);
    EXPECT_EQ(b.splats.Items(), aSplats);
    EXPECT_EQ(a.eyeHits.Items(), bHits);
    EXPECT_EQ(a.lightSegments.Count(), 5u);
    EXPECT_EQ(b.lightSegments.Count(), 2u);
}

TEST(PathRecordTest, ItemCopyKeepsCountsAndBorrowedSizes)
{
    PathSegmentArray source;
    for (int i = 0; i < 4; ++i) {
        source.Append(PathSegment());
    }
    const PathSegmentArray view = PathSegmentArray::View(source.Items(), 4);

    // Borrowed target: copied in place, its size kept (only what fits).
    PathSegment storage[2];
    PathSegmentArray borrowed = PathSegmentArray::View(storage, 2);
    AssignItems(borrowed, view);
    EXPECT_EQ(borrowed.Items(), storage);
    EXPECT_EQ(borrowed.Capacity(), 2u);
    EXPECT_EQ(borrowed.Count(), 2u);

    // Owned target of another size: new storage of n items, count untouched.
    PathSegmentArray owned;
    owned.Append(PathSegment());
    AssignItems(owned, view);
    EXPECT_EQ(owned.Capacity(), 4u);
    EXPECT_EQ(owned.Count(), 1u);

    // n = 0 into an owned target of capacity 5 frees it.
    IntersectionArray hits;
    ASSERT_TRUE(hits.Reserve(5));
    AssignItems(hits, IntersectionArray());
    EXPECT_EQ(hits.Capacity(), 0u);
    EXPECT_EQ(hits.Items(), nullptr);
}

}  // namespace
}  // namespace mireo
