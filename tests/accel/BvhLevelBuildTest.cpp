#include "accel/BvhLevelBuild.h"

#include <gtest/gtest.h>

#include <cmath>

#include "accel/BvhEnvironment.h"
#include "accel/BvhLevel.h"
#include "core/object/PositionModifier.h"
#include "scene/TriangleMeshShape.h"
#include "tests/accel/TriangleRow.h"

namespace mireo {
namespace {

Ref<AcceleratorScene> LevelOf(Ref<Shape> shape)
{
    Ref<AcceleratorScene> level;
    level.ResetNew(new BvhLevel());
    level->inner = shape;
    return level;
}

TEST(BvhLevelBuild, BakedAndUnbakedLevels)
{
    BvhLevel level;
    level.inner = TriangleRow(50, 0.0f, true);
    ASSERT_TRUE(BuildLevel(level, true, 2, nullptr));
    ASSERT_NE(level.nodeStore, nullptr);
    EXPECT_EQ(level.nodeStore->triangleCount, 50u);
    EXPECT_EQ(level.nodeStore->objectCount, 0u);
    EXPECT_EQ(level.unbaked.positions, nullptr);
    float lo[3], hi[3];
    ASSERT_TRUE(level.GetBounds(lo, hi));
    EXPECT_EQ(hi[0], 50.0f);

    // Unbaked: the faces stay in the mesh and the tree lists them as entries.
    ASSERT_TRUE(BuildLevel(level, false, 2, nullptr));
    EXPECT_NE(level.unbaked.positions, nullptr);
    EXPECT_NE(level.unbaked.triangles, nullptr);
    EXPECT_EQ(level.nodeStore->triangleCount, 0u);
    EXPECT_EQ(level.nodeStore->objectCount, 50u);
    EXPECT_EQ(level.nodeStore->leafCount, CountLevelLeaves(level));

    // A face subset builds its own index triples.
    UIntArray faces;
    for (uint32_t f : {7u, 3u, 11u}) faces.Append(f);
    BvhLevel part(TriangleRow(20, 0.0f, true), faces);
    ASSERT_TRUE(BuildLevel(part, false, 1, nullptr));
    EXPECT_NE(part.unbaked.ownedTriangles, nullptr);
    EXPECT_EQ(part.unbaked.triangles[0], 21u);
    EXPECT_EQ(part.nodeStore->objectCount, 3u);
}

TEST(BvhLevelBuild, DisplacedLevelsGetTheirSampleTableAndStop)
{
    BvhLevel level;
    level.inner = TriangleRow(10, 0.0f, true);
    level.displacement.smoothing = 1;
    level.displacement.subdivision = 2;
    ASSERT_TRUE(BuildLevel(level, true, 1, nullptr));
    EXPECT_EQ(level.displacement.heights.Count(), 10u * 8u);  // 6 samples and the range per face
    EXPECT_EQ(level.displacement.flatNormals, 1);
    EXPECT_EQ(level.nodeStore->triangleCount, 0u);
    EXPECT_EQ(level.nodeStore->objectCount, 10u);

    level.displacement.heightsCached = 0;  // conservative bounds: no table
    ASSERT_TRUE(BuildLevel(level, true, 1, nullptr));
    EXPECT_EQ(level.displacement.heights.Count(), 0u);
    EXPECT_EQ(level.displacement.gridStored, 0);
    EXPECT_EQ(level.displacement.flatNormals, 1);

    const uint8_t stopped = 0;
    EXPECT_FALSE(BuildLevel(level, true, 1, &stopped));
}

TEST(BvhLevelBuild, SubLevelsAreBuiltAloneOrOnThreadsAndEmptyOnesDropped)
{
    for (uint32_t threads : {1u, 4u}) {
        BvhEnvironment environment;
        environment.SetThreadCount(threads);
        AcceleratorScene& top = environment.topLevel;
        // Sub-level 1 has no faces; the others hold 30, 40 and 50 triangles.
        const uint32_t sizes[] = {30, 0, 40, 50};
        for (uint32_t s : sizes) top.subLevels.Append(LevelOf(TriangleRow(s, 0.0f, true)));
        for (uint32_t i = 0; i < 8; ++i) {
            LevelObject object;
            object.subLevelIndex = i % 4;
            object.subLevel = top.subLevels[i % 4];
            object.modelIndex = i;
            top.objects.Append(object);
        }
        BuildSubLevels(environment);
        for (uint32_t i = 0; i < 4; ++i) {
            ASSERT_NE(top.subLevels[i]->nodeStore, nullptr) << threads;
            EXPECT_EQ(top.subLevels[i]->nodeStore->triangleCount, sizes[i]);
        }
        DropEmptySubLevels(top);
        ASSERT_EQ(top.subLevels.Count(), 3u);
        ASSERT_EQ(top.objects.Count(), 6u);
        const uint32_t expectedModels[] = {0, 2, 3, 4, 6, 7};
        const uint32_t expectedIndex[] = {0, 1, 2, 0, 1, 2};
        for (uint32_t i = 0; i < 6; ++i) {
            EXPECT_EQ(top.objects[i].modelIndex, expectedModels[i]);
            EXPECT_EQ(top.objects[i].subLevelIndex, expectedIndex[i]);
            EXPECT_EQ(top.objects[i].subLevel.Get(), top.subLevels[expectedIndex[i]].Get());
        }
        // Instanced faces count once per object: 2 x (30 + 40 + 50).
        EXPECT_EQ(CountLevelFaces(top), 240u);
        EXPECT_EQ(CountLevelNodes(top), 0u);  // the top level has no store yet
        ASSERT_TRUE(BuildLevel(top, true, threads, nullptr));
        uint64_t leaves = top.nodeStore->leafCount;
        for (uint32_t i = 0; i < 3; ++i) leaves += top.subLevels[i]->nodeStore->leafCount;
        EXPECT_EQ(CountLevelLeaves(top), leaves);
    }
}

void WidenByOne(float minimum[3], float maximum[3], float, float, const Frame*, const PositionModifier*, const Model*)
{
    for (int k = 0; k < 3; ++k) {
        minimum[k] -= 1.0f;
        maximum[k] += 1.0f;
    }
}

TEST(BvhLevelBuild, MotionBoxesAndThreadCaches)
{
    BvhEnvironment environment;
    AcceleratorScene& top = environment.topLevel;
    Ref<AcceleratorScene> built = LevelOf(TriangleRow(2, 0.0f, true));
    ASSERT_TRUE(BuildLevel(*built, true, 1, nullptr));
    top.subLevels.Append(built);
    top.subLevels.Append(Ref<AcceleratorScene>());  // an empty slot gets an empty level
    Ref<PositionModifier> modifier;
    modifier.ResetNew(new PositionModifier());
    const PositionModifier* motion = modifier.Get();
    LevelObject still, moving, movingEmpty;
    still.subLevel = built;
    moving.subLevel = built;
    moving.motion = motion;
    moving.cacheSlot = 1;
    movingEmpty.motion = motion;
    movingEmpty.cacheSlot = 0;
    for (const LevelObject& o : {still, moving, movingEmpty}) top.objects.Append(o);
    top.movingObjectCount = 2;
    ComputeMotionBounds(top, &WidenByOne, 0.0f, 1.0f);
    ASSERT_EQ(top.motionBoxes.Count(), 12u);
    const float expected[12] = {1, 1, 1, 0, 0, 0, -1, -1, -1, 3, 2, 1};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(top.motionBoxes[i], expected[i]) << i;

    environment.SetThreadCount(3);
    SizeThreadCaches(environment);
    EXPECT_EQ(environment.threadScratch.Count(), 3u);
    EXPECT_EQ(top.frameCaches.Count(), 3u);
    EXPECT_EQ(top.frameCacheThreadCount, 3u);
    ASSERT_TRUE(top.subLevels[1]);
    EXPECT_EQ(top.subLevels[1]->frameCaches.Count(), 3u);
    EXPECT_EQ(top.subLevels[0]->frameCacheThreadCount, 3u);

    top.movingObjectCount = 0;
    ComputeMotionBounds(top, &WidenByOne, 0.0f, 1.0f);
    EXPECT_EQ(top.motionBoxes.Count(), 0u);
}

TEST(BvhLevelBuild, DisplacementRangeWidensForTiltedNormals)
{
    DisplacementSettings displacement;
    displacement.height = 1.0f;
    displacement.offset = -0.5f;
    const float p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {0, 1, 0};
    const float up[3] = {0, 0, 1};
    float low = 0, high = 0;
    GetDisplacementRange(displacement, low, high, p0, p1, p2, up, up, up);
    EXPECT_NEAR(low, -0.5f, 1e-6f);
    EXPECT_NEAR(high, 0.5f, 1e-6f);
    const float tilted[3] = {0, std::sqrt(0.75f), 0.5f};  // cosine 0.5 with the face
    GetDisplacementRange(displacement, low, high, p0, p1, p2, up, tilted, up);
    EXPECT_NEAR(low, -1.0f, 1e-5f);
    EXPECT_NEAR(high, 1.0f, 1e-5f);
    Frame scaled = Frame::Identity;
    scaled.axisX[0] = 3.0f;
    scaled.mode = FrameMode::Orthogonal;
    displacement.frame = &scaled;
    displacement.frameNotRigid = 1;
    GetDisplacementRange(displacement, low, high, p0, p1, p2, up, up, up);
    EXPECT_NEAR(low, -0.5f, 1e-6f);  // a longer axis only shrinks the heights
    EXPECT_NEAR(high, 0.5f, 1e-6f);
}

}  // namespace
}  // namespace mireo
