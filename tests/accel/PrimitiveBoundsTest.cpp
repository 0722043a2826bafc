#include "accel/PrimitiveBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "accel/BvhLevel.h"
#include "core/foundation/JobPool.h"
#include "core/object/PositionModifier.h"
#include "scene/TriangleMeshShape.h"
#include "shading/SmoothTriangleOffset.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {
namespace {

constexpr float kInf = HUGE_VALF;

struct BoundsRun {
    std::vector<PrimitiveBox> records;
    PrimitiveBoundsTask task;

    void Run(const std::vector<float>& vertices, const std::vector<uint32_t>& indices, AcceleratorScene* scene,
             uint64_t threads = 3)
    {
        JobPool pool(threads);
        const uint64_t triangles = indices.size() / 3;
        task.Init(triangles, vertices.data(), indices.data(), scene, nullptr, &pool);
        records.assign(task.Total() + 1, PrimitiveBox{});
        task.Init(triangles, vertices.data(), indices.data(), scene, records.data(), &pool);
        task.Run();
    }
};

void ExpectBox(const PrimitiveBox& box, std::initializer_list<float> expected, const char* what)
{
    const float* e = expected.begin();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(box.minimum[k], e[k]) << what << " min " << k;
        EXPECT_EQ(box.maximum[k], e[3 + k]) << what << " max " << k;
    }
}

TEST(PrimitiveBounds, TriangleBoxesAndMergedBounds)
{
    // A sloped triangle, a triangle collapsed to a point, a triangle flat in z.
    const std::vector<float> vertices = {0, 0, 0, 1, 0, 0, 0, 2, 3,  //
                                         5, 5, 5,                    //
                                         -1, 0, 1, 0, -1, 1, 0, 0, 1};
    const std::vector<uint32_t> indices = {0, 1, 2, 3, 3, 3, 4, 5, 6};
    BoundsRun run;
    run.Run(vertices, indices, nullptr);
    ASSERT_EQ(run.task.Total(), 3u);
    ExpectBox(run.records[0], {0, 0, 0, 1, 2, 3}, "sloped");
    ExpectBox(run.records[1], {kInf, kInf, kInf, -kInf, -kInf, -kInf}, "point");
    ExpectBox(run.records[2], {-1, -1, 1, 0, 0, 1}, "flat");
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(run.records[i].index, i);
        EXPECT_EQ(run.records[i].zero, 0u);
    }
    const BuildRange root = run.task.RootRange();
    EXPECT_EQ(root.count, 3u);
    const float bounds[6] = {-1, -1, 0, 1, 2, 3};
    // Doubled centres: (1, 2, 3) and (-1, -1, 2); the point adds nothing.
    const float centres[6] = {-1, -1, 2, 1, 2, 3};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(root.minimum[k], bounds[k]);
        EXPECT_EQ(root.maximum[k], bounds[3 + k]);
        EXPECT_EQ(root.centroidMinimum[k], centres[k]);
        EXPECT_EQ(root.centroidMaximum[k], centres[3 + k]);
    }
}

TEST(PrimitiveBounds, NoPrimitivesGiveEmptyBounds)
{
    BoundsRun run;
    run.Run({}, {}, nullptr, 1);
    const BuildRange root = run.task.RootRange();
    EXPECT_EQ(root.count, 0u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(root.minimum[k], kInf);
        EXPECT_EQ(root.maximum[k], -kInf);
        EXPECT_EQ(root.centroidMinimum[k], kInf);
    }
}

TEST(PrimitiveBounds, ObjectEntriesAreBoundedThroughTheirFramesOrSweptBoxes)
{
    BvhLevel scene;
    Ref<AcceleratorScene> unit;
    unit.ResetNew(new BvhLevel());
    auto* store = new BvhTriangleNodeStore();
    const float box[6] = {0, 0, 0, 1, 1, 1};
    for (int k = 0; k < 6; ++k) store->sceneBounds[k] = box[k];
    unit->SetNodeStore(store);

    Frame placed = Frame::Identity;
    placed.axisX[0] = 2.0f;
    placed.origin[0] = 10.0f;
    placed.mode = FrameMode::Orthogonal;
    LevelObject missing;  // no sub-level: the empty scene of the kind
    LevelObject still;
    still.subLevel = unit;
    still.frame = &placed;
    LevelObject moving;
    moving.subLevel = unit;
    moving.frame = &placed;  // not applied to a swept box
    Ref<PositionModifier> motion;
    motion.ResetNew(new PositionModifier());
    moving.motion = motion.Get();
    moving.cacheSlot = 0;
    scene.objects.Append(missing);
    scene.objects.Append(still);
    scene.objects.Append(moving);
    const float swept[6] = {-3, -2, -1, 3, 2, 1};
    for (float v : swept) scene.motionBoxes.Append(v);

    const std::vector<float> vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    BoundsRun run;
    run.Run(vertices, {0, 1, 2}, &scene);
    ASSERT_EQ(run.task.Total(), 4u);
    ExpectBox(run.records[1], {kInf, kInf, kInf, -kInf, -kInf, -kInf}, "missing");
    ExpectBox(run.records[2], {10, 0, 0, 12, 1, 1}, "still");
    ExpectBox(run.records[3], {-3, -2, -1, 3, 2, 1}, "moving");
    EXPECT_EQ(run.records[3].index, 3u);
}

// Gives 1 everywhere.
class UnitTexture : public TextureEvaluator {
public:
    float EvaluateScalarAtUV(const float*, const float*, uint32_t, const TextureProjectionArray*) const override
    {
        return 1.0f;
    }
};

// Two faces in z = 0 with vertex normals +z; the second has a zero normal.
Ref<Shape> TwoFaceMesh()
{
    auto* shape = new TriangleMeshShape();
    const float points[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {2, 1, 0}};
    for (int i = 0; i < 6; ++i) {
        shape->vertexList.Append(Point3D{points[i][0], points[i][1], points[i][2]});
        shape->normalList.Append(Point3D{0, 0, i == 5 ? 0.0f : 1.0f});
        shape->indexList.Append(uint32_t(i));
    }
    Ref<Shape> mesh;
    mesh.ResetNew(shape);
    return mesh;
}

TEST(PrimitiveBounds, SampledDisplacedFacesFillTheSampleTable)
{
    BvhLevel scene;
    scene.inner = TwoFaceMesh();
    scene.displacement.texture.ResetNew(new UnitTexture());
    scene.displacement.height = 0.5f;
    scene.displacement.offset = 0.25f;
    scene.displacement.subdivision = 2;
    const uint32_t perFace = DisplacementSettings::GridPointCount(2) + 2;
    EXPECT_EQ(perFace, 8u);
    scene.displacement.heights.Resize(2 * perFace, 0);
    scene.displacement.heights.SetCount(2 * perFace);
    for (uint32_t i = 0; i < 2 * perFace; ++i) scene.displacement.heights[i] = -9.0f;

    BoundsRun run;
    run.Run({}, {}, &scene);
    ASSERT_EQ(run.task.Total(), 2u);
    ExpectBox(run.records[0], {0, 0, 0.75f, 1, 1, 0.75f}, "lifted face");
    ExpectBox(run.records[1], {kInf, kInf, kInf, -kInf, -kInf, -kInf}, "zero normal");
    for (uint32_t e = 0; e < perFace; ++e) {
        EXPECT_EQ(scene.displacement.heights[e], 0.75f) << e;
        EXPECT_EQ(scene.displacement.heights[perFace + e], 0.0f) << e;
    }
}

TEST(PrimitiveBounds, ConservativeDisplacedFacesSpanTheDisplacementRange)
{
    BvhLevel scene;
    scene.inner = TwoFaceMesh();
    scene.displacement.texture.ResetNew(new UnitTexture());
    scene.displacement.height = 1.0f;
    scene.displacement.offset = -0.5f;
    scene.displacement.heightsCached = 0;  // not sampled
    scene.displacement.flatNormals = 1;
    BoundsRun run;
    run.Run({}, {}, &scene);
    ExpectBox(run.records[0], {0, 0, -0.5f, 1, 1, 0.5f}, "first");
    ExpectBox(run.records[1], {2, 0, -0.5f, 3, 1, 0.5f}, "second");
}

TEST(SmoothTriangleOffset, ZeroAtCornersAndOnFlatFaces)
{
    const float p[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const float flat[3] = {0, 0, 1};
    const float tilted[3][3] = {{-0.3f, -0.3f, 0.9f}, {0.4f, 0, 0.9f}, {0, 0.4f, 0.9f}};
    const float weights[4][3] = {{1, 0, 0}, {0, 1, 0}, {1.0f / 3, 1.0f / 3, 1.0f / 3}, {0.5f, 0.5f, 0}};
    for (const auto& b : weights) {
        EXPECT_EQ(SmoothTriangleOffset(Frame::Identity, p[0], p[1], p[2], flat, flat, flat, b), 0.0f);
    }
    EXPECT_NEAR(SmoothTriangleOffset(Frame::Identity, p[0], p[1], p[2], tilted[0], tilted[1], tilted[2], weights[0]),
                0.0f, 1e-6f);
    // Normals leaning outwards bulge the centre.
    EXPECT_GT(SmoothTriangleOffset(Frame::Identity, p[0], p[1], p[2], tilted[0], tilted[1], tilted[2], weights[2]),
              0.0f);
}

}  // namespace
}  // namespace mireo
