#include "scene/Environment.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {
namespace {

TEST(Environment, ChangeFlagsAddRebuildBitsWhileNothingIsGathered)
{
    Environment environment;
    EXPECT_EQ(environment.GetChangeFlags(), 0xFFFFF800u);
    environment.SetChangeFlags(0);
    EXPECT_EQ(environment.GetChangeFlags(), 0x100B1800u);
    environment.gatheredModels.Append(GatheredModelEntry{QuadModel(0.0f), nullptr});
    EXPECT_EQ(environment.GetChangeFlags(), 0u);
}

TEST(Environment, PlainBaseMissesEveryQuery)
{
    Environment environment;
    const RaySegment ray = Segment(0, 0, -1, 0, 0, 1);
    IntersectionRecord hit;
    EXPECT_FALSE(environment.Occluded(ray, 0.0f, 0, 0));
    EXPECT_FALSE(environment.Intersect(ray, hit, 0.0f, 0, 0));
    EXPECT_FALSE(hit.IsHit());
    EXPECT_EQ(environment.GetThreadCount(), 1u);
    float height = 7.0f;
    EXPECT_EQ(environment.GetBuildLimits(&height), -1);
    EXPECT_EQ(height, 7.0f);
    EXPECT_EQ(environment.GetBuildOption(), -1);
    EXPECT_EQ(environment.Benchmark(), 0.0f);
    EXPECT_TRUE(environment.IsSameSurface(3, 3));
    EXPECT_FALSE(environment.IsSameSurface(3, 4));
    IntersectionArray hits;
    EXPECT_FALSE(environment.IntersectFromThrough(hit, ray, hits, 0.0f, 0, 0.0f));
    EXPECT_EQ(environment.IntersectSegmentThrough(hit, ray, hits, 0.0f, 0, 0.0f), 0u);
    EXPECT_EQ(hits.Count(), 0u);
}

TEST(Environment, DropBuildReleasesTheListsOnlyWithItsModeBit)
{
    for (const bool release : {false, true}) {
        Environment environment;
        ObjectRefArray models;
        models.Append(QuadModel(0.0f));
        ASSERT_TRUE(environment.Build(models, nullptr, false, 0, true, false, 0xFFFFFFFFu));
        EXPECT_FALSE(environment.Build(models, nullptr, false, 0, true, false, 0xFFFFFFFFu));
        EXPECT_EQ(environment.buildOption, 0);
        environment.SetChangeFlags(release ? Environment::kReleaseOnDrop : 0u);
        EXPECT_TRUE(environment.DropBuild());
        EXPECT_FALSE(environment.DropBuild());
        EXPECT_FALSE(environment.IsInitialized());
        EXPECT_EQ(environment.gatheredModels.Count(), release ? 0u : 1u);
        EXPECT_EQ(environment.primitiveOffsets.Count(), release ? 0u : 1u);
        EXPECT_EQ(environment.buildOption, release ? 1 : 0);
    }
}

TEST(Environment, ReleaseListsLeavesBorrowedStorageAlone)
{
    Environment environment;
    Light* storage[2] = {nullptr, nullptr};
    environment.lights = Array<Light*>::View(storage, 2);
    environment.ReleaseLists();
    EXPECT_EQ(environment.lights.Count(), 0u);
    EXPECT_EQ(environment.lights.Capacity(), 0u);
}

// Walls across the x axis at given positions; Intersect reports the nearest
// wall strictly inside the segment and records every ray it was given.
class WallEnvironment : public Environment {
public:
    struct Wall {
        double x;
        bool passThrough;
    };
    explicit WallEnvironment(std::vector<Wall> list) : walls(std::move(list))
    {
        for (const Wall& wall : walls) {
            ObjectRef model = QuadModel(0.0f);
            SetFlag(model, kPassThrough, wall.passThrough);
            gatheredModels.Append(GatheredModelEntry{model, nullptr});
        }
    }
    bool Intersect(const RaySegment& ray, IntersectionRecord& hit, float, uint32_t, int32_t rayKind) const override
    {
        rays.push_back(ray);
        kinds.push_back(rayKind);
        const double dx = ray.further[0];
        double best = ray.unbounded != 0 ? 1e300 : 1.0;
        int found = -1;
        for (uint32_t i = 0; i < walls.size(); ++i) {
            const double t = dx != 0.0 ? (walls[i].x - ray.origin[0]) / dx : -1.0;
            if (t > 1e-9 && t < best) {
                best = t;
                found = int(i);
            }
        }
        if (found < 0) {
            return false;
        }
        hit.Reset();
        hit.entry = &gatheredModels[uint32_t(found)];
        hit.parameters.face = 0;
        for (int k = 0; k < 3; ++k) hit.position[k] = ray.origin[k] + best * ray.further[k];
        return true;
    }
    bool Occluded(const RaySegment& ray, float time, uint32_t thread, int32_t) const override
    {
        IntersectionRecord scratch;
        return Intersect(ray, scratch, time, thread, 0);
    }

    std::vector<Wall> walls;
    mutable std::vector<RaySegment> rays;
    mutable std::vector<int32_t> kinds;
};

IntersectionRecord PointAt(double x, uint32_t rayKind = 0)
{
    IntersectionRecord record;
    record.position[0] = x;
    record.flagWords[0] = rayKind;
    return record;
}

TEST(EnvironmentQueries, IntersectBetweenMovesBothEndsOffTheirSurfaces)
{
    struct Case {
        double distance;
        double shortening;
    };
    for (const Case c : {Case{0.5, 0.005}, Case{10.0, 0.01}}) {
        WallEnvironment environment({});
        IntersectionRecord hit;
        EXPECT_FALSE(environment.IntersectBetween(PointAt(0.0, 6), PointAt(c.distance), hit, 0.0f, 0, 0.01f));
        ASSERT_EQ(environment.rays.size(), 1u);
        const RaySegment& ray = environment.rays[0];
        EXPECT_NEAR(ray.origin[0], c.shortening, 1e-6);
        EXPECT_NEAR(ray.end[0], c.distance - c.shortening, 1e-6);
        EXPECT_NEAR(ray.further[0], c.distance - 2 * c.shortening, 1e-6);
        EXPECT_EQ(ray.unbounded, 0);
        EXPECT_EQ(environment.kinds[0], 2);  // the two low ray-flag bits
    }
}

TEST(EnvironmentQueries, IntersectFromKeepsTheEndOfASegmentAndTheDirectionOfARay)
{
    for (const bool unbounded : {false, true}) {
        WallEnvironment environment({});
        IntersectionRecord hit;
        const RaySegment ray = Segment(0, 0, 0, 4, 0, 0, unbounded);
        environment.IntersectFrom(PointAt(0.0), ray, hit, 0.0f, 0, 0.5f);
        const RaySegment& sent = environment.rays.at(0);
        EXPECT_NEAR(sent.origin[0], 0.5, 1e-6);
        EXPECT_NEAR(sent.end[0], unbounded ? 4.5 : 4.0, 1e-6);
        EXPECT_NEAR(sent.further[0], unbounded ? 4.0 : 3.5, 1e-6);
        EXPECT_EQ(sent.unbounded, unbounded ? 1 : 0);
    }
}

TEST(EnvironmentQueries, BatchesReportDistancesPointsAndMisses)
{
    WallEnvironment environment({{1.5, false}});
    const double origin[3] = {0, 0, 0};
    const float directions[6] = {1, 0, 0, -1, 0, 0};
    float distances[2] = {0, 0};
    EXPECT_EQ(environment.IntersectBatchDistances(2, origin, directions, distances, 0.0f, 0, 2.0f), 1u);
    EXPECT_FLOAT_EQ(distances[0], 1.5f);
    EXPECT_EQ(distances[1], -1.0f);

    TraversalHit points[2];
    EXPECT_EQ(environment.IntersectBatchPoints(2, origin, directions, points, 0.0f, 0, 0.0f), 1u);
    EXPECT_EQ(points[0].face, 0u);
    EXPECT_DOUBLE_EQ(points[0].position[0], 1.5);
    EXPECT_EQ(points[1].face, 0xFFFFFFFFu);

    IntersectionRecord hits[2];
    hits[1].parameters.face = 5;
    EXPECT_EQ(environment.IntersectBatchHits(2, origin, directions, hits, 0.0f, 0), 1u);
    EXPECT_EQ(hits[1].parameters.face, 0xFFFFFFFFu);

    uint8_t flags[2] = {7, 7};
    EXPECT_EQ(environment.OccludedBatch(0, origin, directions, flags, 0.0f, 0), 0u);
    EXPECT_EQ(flags[0], 7);
    const float targets[6] = {2, 0, 0, 1, 0, 0};
    EXPECT_EQ(environment.OccludedBatch(2, origin, targets, flags, 0.0f, 0), 1u);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
}

TEST(EnvironmentQueries, ThroughQueriesStopAtTheFirstOpaqueSurface)
{
    struct Case {
        std::vector<WallEnvironment::Wall> walls;
        bool blocked;
        uint32_t records;
    };
    const Case cases[] = {
        {{{1, true}, {2, true}, {3, false}, {4, false}}, true, 3},
        {{{1, true}, {2, true}}, false, 2},
        {{}, false, 0},
    };
    for (const Case& c : cases) {
        WallEnvironment environment(c.walls);
        IntersectionArray hits;
        EXPECT_EQ(environment.IntersectBetweenThrough(PointAt(0), PointAt(5), hits, 0.0f, 0, 0.0f), c.blocked);
        EXPECT_EQ(hits.Count(), c.records);
        if (c.blocked) {
            EXPECT_DOUBLE_EQ(hits[hits.Count() - 1].position[0], 3.0);
        }
        IntersectionArray all;
        EXPECT_EQ(environment.IntersectSegmentThrough(PointAt(0), Segment(0, 0, 0, 5, 0, 0), all, 0.0f, 0, 0.0f),
                  uint32_t(c.walls.size()));
    }
}

TEST(EnvironmentQueries, HitArraysDoubleWhenFullAndCopyBorrowedStorage)
{
    IntersectionArray hits;
    ASSERT_TRUE(hits.Reserve(4));
    hits.SetCount(4);
    ASSERT_NE(Environment::AppendRecord(hits), nullptr);
    EXPECT_EQ(hits.Capacity(), 9u);
    EXPECT_EQ(hits.Count(), 5u);

    IntersectionRecord storage[2];
    storage[0].position[0] = 42.0;
    IntersectionArray borrowed = IntersectionArray::View(storage, 2);
    borrowed.SetCount(2);
    ASSERT_NE(Environment::AppendRecord(borrowed), nullptr);
    EXPECT_FALSE(borrowed.IsBorrowed());
    EXPECT_EQ(borrowed.Count(), 3u);
    EXPECT_DOUBLE_EQ(borrowed[0].position[0], 42.0);
    EXPECT_NE(borrowed.Items(), storage);
}

}  // namespace
}  // namespace mireo
