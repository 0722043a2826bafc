#include <gtest/gtest.h>

#include "tests/scene/EnvironmentTestScenes.h"
#include "accel/BvhEnvironment.h"
#include "accel/BvhLevel.h"
#include "core/object/ShapeModifier.h"
#include "scene/TriangleMeshShape.h"
#include "tests/accel/TriangleRow.h"

namespace mireo {
namespace {

uint32_t Add(BvhLevel& level, const Ref<Shape>& shape, const UIntArray* faces = nullptr,
             const PositionModifier* motion = nullptr)
{
    return level.AddObject(shape, &Frame::Identity, 0, 0, faces, motion, nullptr, nullptr, nullptr, true, 1, nullptr,
                           true);
}

TEST(BvhLevelObjects, SubLevelsAreSharedByShapeAndFaceListObject)
{
    BvhLevel top;
    const Ref<Shape> mesh = TriangleRow(6);
    UIntArray part, samePart;
    for (uint32_t f : {1u, 4u}) {
        part.Append(f);
        samePart.Append(f);
    }
    const uint32_t objects[] = {Add(top, mesh), Add(top, mesh), Add(top, mesh, &part), Add(top, mesh, &part),
                                Add(top, mesh, &samePart)};
    const uint32_t expectedSubLevel[] = {0, 0, 1, 1, 2};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(objects[i], i);
        EXPECT_EQ(top.objects[i].subLevelIndex, expectedSubLevel[i]) << i;
        EXPECT_EQ(top.objects[i].subLevel.Get(), top.subLevels[expectedSubLevel[i]].Get());
    }
    EXPECT_EQ(top.subLevels.Count(), 3u);
    EXPECT_EQ(top.subLevels[1]->FaceCount(), 2u);
    // No faces: nothing registered.
    UIntArray none;
    EXPECT_EQ(Add(top, mesh, &none), 0u);
    EXPECT_EQ(Add(top, Ref<Shape>()), 0u);
    EXPECT_EQ(top.objects.Count(), 5u);
}

TEST(BvhLevelObjects, MovingObjectsTakeCacheSlotsInOrder)
{
    BvhLevel top;
    const Ref<Shape> mesh = TriangleRow(2);
    Ref<PositionModifier> motion;
    motion.ResetNew(new PositionModifier());
    Add(top, mesh, nullptr, motion.Get());
    Add(top, mesh);
    Add(top, mesh, nullptr, motion.Get());
    Add(top, mesh, nullptr, motion.Get());
    const int32_t expected[] = {0, -1, 1, 2};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(top.objects[i].cacheSlot, expected[i]) << i;
    EXPECT_EQ(top.movingObjectCount, 3u);
}

TEST(BvhLevelObjects, FirstDisplacementDecidesAndChannelsMayBePerCorner)
{
    BvhLevel top;
    const Ref<Shape> mesh = TriangleRow(2);  // 6 vertices, 2 faces
    DisplacementSettings displaced;
    displaced.smoothing = 1;
    displaced.subdivision = 4;
    Point2DList perCorner;  // 3 x faces entries, but as many as the vertices
    for (int i = 0; i < 6; ++i) perCorner.Append(Point2D{float(i), 0});
    top.AddObject(mesh, &Frame::Identity, 0, 0, nullptr, nullptr, nullptr, &perCorner, &displaced, true, 1, nullptr,
                  true);
    top.AddObject(mesh, &Frame::Identity, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, true, 1, nullptr, true);
    ASSERT_EQ(top.subLevels.Count(), 1u);
    const AcceleratorScene& level = *top.subLevels[0];
    EXPECT_EQ(level.displacement.smoothing, 1);
    EXPECT_EQ(level.displacement.subdivision, 4u);
    EXPECT_EQ(level.unbaked.textureCoordinates, &perCorner[0].u);
    EXPECT_EQ(level.unbaked.cornerTextureCoordinates, 0);  // as long as the vertex list

    // A mesh with shared vertices: 4 vertices, 2 faces, a channel of 6.
    auto* quad = new TriangleMeshShape();
    for (const Point3D& p : {Point3D{0, 0, 0}, Point3D{1, 0, 0}, Point3D{1, 1, 0}, Point3D{0, 1, 0}}) {
        quad->vertexList.Append(p);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) quad->indexList.Append(i);
    Ref<Shape> shared;
    shared.ResetNew(quad);
    top.AddObject(shared, &Frame::Identity, 2, 0, nullptr, nullptr, nullptr, &perCorner, &displaced, true, 1, nullptr,
                  true);
    EXPECT_EQ(top.subLevels[1]->unbaked.cornerTextureCoordinates, 1);
}

TEST(BvhLevelObjects, ImmediateBuildKeepsOnlySubLevelsWithBounds)
{
    BvhLevel top;
    const uint32_t index = top.AddObject(TriangleRow(3), &Frame::Identity, 0, 0, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, true, 1, nullptr, false);
    EXPECT_EQ(index, 0u);
    ASSERT_NE(top.subLevels[0]->nodeStore, nullptr);
    EXPECT_EQ(top.subLevels[0]->nodeStore->triangleCount, 3u);

    // Faces that are all points build no bounds: the object is taken off again.
    auto* points = new TriangleMeshShape();
    for (int i = 0; i < 3; ++i) points->vertexList.Append(Point3D{1, 1, 1});
    for (uint32_t i : {0u, 1u, 2u}) points->indexList.Append(i);
    Ref<Shape> degenerate;
    degenerate.ResetNew(points);
    const uint32_t dropped = top.AddObject(degenerate, &Frame::Identity, 1, 0, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, true, 1, nullptr, false);
    EXPECT_GE(dropped, top.objects.Count());
    EXPECT_EQ(top.objects.Count(), 1u);
    EXPECT_EQ(top.subLevels.Count(), 1u);
}

TEST(BvhLevelObjects, DisplacementRecordOfAGatheredModel)
{
    BvhEnvironment environment;
    ObjectRef plain = QuadModel(0.0f);
    ObjectRef modified = QuadModel(1.0f);
    AsModel(modified).AppearanceSlot().InitNew(new Appearance());
    static_cast<Appearance&>(*AsModel(modified).AppearanceSlot()).renderShapeModifier.InitNew(new ShapeModifier());
    Frame rotated = Frame::Identity;  // a quarter turn: no scaling
    rotated.axisX[0] = 0, rotated.axisX[1] = 1;
    rotated.axisY[0] = -1, rotated.axisY[1] = 0;
    rotated.mode = FrameMode::General;
    Frame doubled = Frame::Identity;
    for (float* axis : {doubled.axisX, doubled.axisY, doubled.axisZ}) {
        for (int k = 0; k < 3; ++k) axis[k] *= 2.0f;
    }
    doubled.mode = FrameMode::Orthogonal;
    environment.gatheredModels.Append(GatheredModelEntry{plain, &Frame::Identity});
    environment.gatheredModels.Append(GatheredModelEntry{modified, &rotated});
    environment.gatheredModels.Append(GatheredModelEntry{modified, &doubled});

    DisplacementSettings record;
    EXPECT_EQ(environment.MakeDisplacementRecord(0, record, true), nullptr);
    ASSERT_EQ(environment.MakeDisplacementRecord(1, record, true), &record);
    EXPECT_FALSE(record.texture);
    EXPECT_EQ(record.frame, &rotated);
    EXPECT_EQ(record.subdivision, 1u);
    EXPECT_EQ(record.height, 0.0f);
    const uint8_t bytes[6] = {record.gridStored, record.heightsCached, record.flatNormals,
                              record.frameNotRigid, record.smoothing, record.normalSmoothing};
    const uint8_t expected[6] = {1, 1, 0, 0, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
    ASSERT_EQ(environment.MakeDisplacementRecord(2, record, false), &record);
    EXPECT_EQ(record.frameNotRigid, 1);
    EXPECT_EQ(record.gridStored, 0);

    const bool saved = Environment::displacementEnabled;
    Environment::displacementEnabled = false;
    EXPECT_EQ(environment.MakeDisplacementRecord(1, record, true), nullptr);
    Environment::displacementEnabled = saved;
}

}  // namespace
}  // namespace mireo
