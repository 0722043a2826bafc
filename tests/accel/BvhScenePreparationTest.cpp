#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "accel/BvhEnvironment.h"
#include "accel/BvhLevelBuild.h"
#include "accel/RawEnvironment.h"
#include "accel/GatheredModels.h"
#include "accel/MergedMesh.h"
#include "core/object/ShapeModifier.h"
#include "scene/SurfaceInstance.h"
#include "tests/accel/BvhBuildFixtures.h"

namespace mireo {
namespace {

// Meshes merged and placed in packages (one of them instanced), a moving
// mesh under motion blur and a sphere for the inner environment.
struct MixedScene {
    std::mt19937 random{20261217u};
    ObjectRefArray models;
    ObjectRef ground = StripModel(40, 0.0f);
    ObjectRef placed = SoupModel(random, 60, -1.0f, 1.0f);
    ObjectRef small = SoupModel(random, 20, -0.5f, 0.5f);
    ObjectRef moving = SoupModel(random, 30, 0.0f, 1.0f);

    MixedScene()
    {
        AsModel(ground).SetFrame(Turned(0.3f, -8.0f, -3.0f, 0.0f));
        models.Append(ground);
        // 3 x 60 faces: instanced; 2 x 20 faces: merged.
        models.Append(PackageOf(placed, {Turned(0.0f, 0, 0, 2), Turned(1.0f, 3, 1, 2), Turned(2.0f, -3, 2, 1.5f)}));
        models.Append(PackageOf(small, {Moved(1, -2, 1), Moved(-1, -2, 3)}));
        AsModel(moving).MotionSlot().InitNew(new Slide());
        AsModel(moving).SetFrame(Moved(-2.0f, 1.0f, 0.5f));
        models.Append(moving);
        models.Append(SphereModel(0.75f, 2.0f, -1.0f, 0.8f));
    }
};

TEST(BvhScenePreparation, PreparedSceneAnswersLikeTheRawEnvironment)
{
    BuildServices services;
    services.Camera().shutter = 0.02f;  // motion blur over [0, 0.48]
    MixedScene scene;
    BvhEnvironment environment;
    environment.memoryLimit = 1;  // instancing mode
    environment.SetThreadCount(2);
    ASSERT_TRUE(BuildWith(environment, scene.models));
    ASSERT_EQ(environment.topLevel.objects.Count(), 4u);  // three placements and the moving mesh
    EXPECT_EQ(environment.topLevel.subLevels.Count(), 2u);
    EXPECT_EQ(environment.topLevel.movingObjectCount, 1u);
    EXPECT_EQ(environment.mergedFaceCount, 40u + 2 * 20u);
    EXPECT_EQ(environment.innerModelMap.Count(), 1u);

    std::uniform_real_distribution<double> x(-7.0, 7.0), z(-1.0, 5.0), unit(0.0, 1.0);
    uint32_t hits = 0, compared = 0;
    for (const float time : {0.0f, 0.13f, 0.47f}) {
        SCOPED_TRACE(testing::Message() << "time " << time);
        RawEnvironment reference;
        ASSERT_TRUE(BuildWith(reference, scene.models));
        reference.PrepareModelTransforms(time);  // the moving mesh where it is at that time
        ASSERT_EQ(reference.GetGatheredModels().Count(), environment.GetGatheredModels().Count());
        for (int i = 0; i < 1500; ++i) {
            const bool unbounded = i % 5 == 0;
            RaySegment ray = Segment(x(scene.random), x(scene.random), z(scene.random), x(scene.random),
                                     x(scene.random), z(scene.random), unbounded);
            IntersectionRecord expected, found;
            const bool want = reference.Intersect(ray, expected, time, 0, 0);
            const bool got = environment.Intersect(ray, found, time, i % 2, 0);
            ++compared;
            ASSERT_EQ(got, want) << "ray " << i;
            EXPECT_EQ(environment.Occluded(ray, time, i % 2, 0), reference.Occluded(ray, time, 0, 0)) << "ray " << i;
            if (!want) {
                continue;
            }
            ++hits;
            EXPECT_EQ(found.objectIndex, expected.objectIndex) << "ray " << i;
            ASSERT_NE(found.entry, nullptr);
            EXPECT_EQ(found.entry->model.Get(), expected.entry->model.Get()) << "ray " << i;
            EXPECT_EQ(found.parameters.face, expected.parameters.face) << "ray " << i;
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(found.position[k], expected.position[k], 1e-4) << "ray " << i;
            }
        }
    }
    EXPECT_GT(hits, compared / 5);  // the rays meet the scene often enough to say something
}

// A mesh smoothed by its shape modifier: displaced without a texture.
class SmoothingModifier : public ShapeModifier {
public:
    bool UsesMeshSmoothing() const override { return true; }
};

void Smooth(const ObjectRef& model)
{
    ObjectRef& slot = AsModel(model).AppearanceSlot();
    slot.InitNew(new Appearance());
    static_cast<Appearance&>(*slot).renderShapeModifier.InitNew(new SmoothingModifier());
}

// A surface showing the listed faces of a mesh.
class PartSurface : public Surface {
public:
    PartSurface(const ObjectRef& meshModel, std::initializer_list<uint32_t> faces)
        : mesh(AsModel(meshModel).SurfaceSlot())
    {
        for (uint32_t f : faces) list.Append(f);
    }
    const Shape& GetShape() const override { return static_cast<const Surface&>(*mesh).GetShape(); }
    Shape& GetShape() override { return static_cast<Surface&>(*mesh).GetShape(); }
    bool IsEmpty() const override { return false; }
    uint32_t FaceCount() const override { return list.Count(); }
    const UIntArray* GetFaceSubset() const override { return &list; }
    ObjectRef mesh;
    UIntArray list;
};

TEST(BvhScenePreparation, SceneWithoutEnabledModelsStillBuilds)
{
    BuildServices services;
    ObjectRefArray models;
    models.Append(QuadModel(0.0f));
    models.Append(SphereModel(1.0f, 0, 0, 0));
    BvhEnvironment environment;
    services.Attach(environment);
    // Gathered, but neither visible nor casting shadows: every pass skips them.
    for (const ObjectRef& model : models) SetFlag(model, Environment::kVisible | Environment::kShadowCaster, false);
    ASSERT_TRUE(BuildWith(environment, models));
    ASSERT_EQ(environment.primitiveOffsets.Count(), 2u);
    EXPECT_EQ(environment.primitiveOffsets[0], 0xFFFFFFFFu);
    EXPECT_EQ(environment.primitiveOffsets[1], 0xFFFFFFFFu);
    EXPECT_EQ(environment.faceOrigins.Count(), 0u);
    EXPECT_EQ(environment.innerModelMap.Count(), 0u);
    EXPECT_NE(environment.topLevel.nodeStore, nullptr);
    EXPECT_EQ(environment.statistics.polys, 0u);
    EXPECT_NE(services.text.find("- Polys: 0, Objects: 2, Parametric: 0\n"), std::string::npos) << services.text;
    EXPECT_NE(services.text.find("Cache Level: Normal\n"), std::string::npos);
    IntersectionRecord record;
    EXPECT_FALSE(environment.Intersect(Segment(0.5, 0.5, 1, 0.5, 0.5, -1), record, 0.0f, 0, 0));
}

TEST(BvhScenePreparation, InstanceThresholdAndPrimitiveNumbering)
{
    BuildServices services;
    // Two instances each: 2 x 64 faces stay merged, 2 x 65 become objects.
    ObjectRef at128 = StripModel(64, 0.0f);
    ObjectRef at130 = StripModel(65, 1.0f);
    ObjectRef single = StripModel(100, 2.0f);
    ObjectRefArray models;
    models.Append(PackageOf(at130, {Moved(0, 0, 0), Moved(0, 5, 0)}));
    models.Append(PackageOf(at128, {Moved(0, 0, 0), Moved(0, 5, 0)}));
    models.Append(SphereModel(1.0f, 0, 0, 9));
    models.Append(single);
    BvhEnvironment environment;
    environment.memoryLimit = 1;  // instancing mode
    ASSERT_TRUE(BuildWith(environment, models));

    // Merged: 2 x 64 + 100 faces, numbered first; the objects follow.
    EXPECT_EQ(environment.mergedFaceCount, 228u);
    EXPECT_EQ(environment.faceOrigins.Count(), 228u);
    ASSERT_EQ(environment.topLevel.objects.Count(), 2u);
    EXPECT_EQ(environment.topLevel.subLevels.Count(), 1u);
    const Array<uint32_t>& offsets = environment.primitiveOffsets;
    ASSERT_EQ(offsets.Count(), 6u);
    EXPECT_EQ(offsets[0], 228u);
    EXPECT_EQ(offsets[1], 228u + 65u);
    EXPECT_EQ(offsets[2], 0u);
    EXPECT_EQ(offsets[3], 64u);
    EXPECT_EQ(offsets[4], 228u);  // the sphere continues the merged numbers
    EXPECT_EQ(offsets[5], 128u);  // the single strip
    EXPECT_EQ(environment.primitiveIdCount, 228u + 130u);
    EXPECT_EQ(environment.faceOrigins[64].modelIndex, 3u);
    EXPECT_EQ(environment.faceOrigins[64].faceIndex, 0u);
    EXPECT_EQ(environment.faceOrigins[128].modelIndex, 5u);
    EXPECT_EQ(environment.topLevel.objects[1].firstPrimitive, 228u + 65u);

    // Without instancing mode everything is merged.
    BvhEnvironment plain;
    ASSERT_TRUE(BuildWith(plain, models));
    EXPECT_EQ(plain.mergedFaceCount, 358u);
    EXPECT_EQ(plain.topLevel.objects.Count(), 0u);
}

TEST(BvhScenePreparation, SurfaceInstancesCountTheModelsShowingTheirSurface)
{
    // One 50-face strip shown directly by one model and through surface
    // instances by two more: each instance counts 3 showings (150 faces).
    ObjectRef direct = StripModel(50, 0.0f);
    ObjectRefArray models;
    models.Append(direct);
    for (int i = 1; i <= 2; ++i) {
        auto* instance = new SurfaceInstance();
        instance->SetInstanceTarget(AsModel(direct).SurfaceSlot());
        ObjectRef model = NewModel(instance);
        AsModel(model).SetFrame(Moved(0.0f, 2.0f * float(i), 0.0f));
        models.Append(model);
    }
    // A second model sharing the strip's surface directly: never instanced for it.
    ObjectRef sharing;
    sharing.InitNew(new Model());
    AsModel(sharing).SurfaceSlot() = AsModel(direct).SurfaceSlot();
    AsModel(sharing).SetFrame(Moved(0.0f, -2.0f, 0.0f));
    models.Append(sharing);

    BuildServices services;
    BvhEnvironment environment;
    environment.memoryLimit = 1;
    ASSERT_TRUE(BuildWith(environment, models));
    EXPECT_EQ(OrDefault<Surface>(AsModel(direct).SurfaceSlot()).GetCounter(), 4u);
    uint32_t multiplier = 0;
    EXPECT_TRUE(GatheredModels::GetInstanceMultiplier(environment, 1, multiplier));
    EXPECT_EQ(multiplier, 4u);
    EXPECT_FALSE(GatheredModels::GetInstanceMultiplier(environment, 3, multiplier));
    ASSERT_EQ(environment.topLevel.objects.Count(), 2u);
    EXPECT_EQ(environment.topLevel.subLevels.Count(), 1u);
    EXPECT_EQ(environment.mergedFaceCount, 100u);
    EXPECT_EQ(environment.statistics.instances, 2u);
    // Every showing is hit where it stands.
    for (int i = -1; i <= 2; ++i) {
        IntersectionRecord record;
        const double y = 2.0 * i + 0.5;
        ASSERT_TRUE(environment.Intersect(Segment(3.3, y, 1, 3.3, y, -1), record, 0.0f, 0, 0)) << i;
        EXPECT_NEAR(record.position[1], y, 1e-9);
    }
}

TEST(BvhScenePreparation, MovingModelsFollowTheShutter)
{
    for (const float shutter : {0.0f, 0.05f}) {
        SCOPED_TRACE(testing::Message() << "shutter " << shutter);
        BuildServices services;
        services.Camera().shutter = shutter;
        services.RenderScene().time = 0.25f;
        ObjectRef moving = QuadModel(0.0f);
        AsModel(moving).MotionSlot().InitNew(new Slide());
        ObjectRefArray models;
        models.Append(moving);
        BvhEnvironment environment;
        ASSERT_TRUE(BuildWith(environment, models));
        EXPECT_EQ(environment.topLevel.objects.Count(), shutter > 0.0f ? 1u : 0u);
        EXPECT_EQ(Environment::motionEnabled, shutter > 0.0f);
        // At time 0.25 the quad covers x in [0.25, 1.25].
        IntersectionRecord record;
        EXPECT_TRUE(environment.Intersect(Segment(1.1, 0.5, 1, 1.1, 0.5, -1), record, 0.25f, 0, 0));
        EXPECT_FALSE(environment.Intersect(Segment(0.1, 0.5, 1, 0.1, 0.5, -1), record, 0.25f, 0, 0));
        if (shutter > 0.0f) {
            // The swept box reaches the end of the shutter: 0.25 + 24 x 0.05.
            EXPECT_TRUE(environment.Intersect(Segment(2.4, 0.5, 1, 2.4, 0.5, -1), record, 1.45f, 0, 0));
            const float* box = environment.topLevel.motionBoxes.Items();
            EXPECT_NEAR(box[0], 0.25f, 1e-3f);
            EXPECT_NEAR(box[3], 2.45f, 1e-3f);
        }
    }
}

TEST(BvhScenePreparation, FirstVisiblePlaneAndShadowCatcher)
{
    BuildServices services;
    ObjectRef shadowOnly = PlaneModel();
    SetFlag(shadowOnly, Environment::kVisible, false);
    ObjectRef raised = PlaneModel();
    AsModel(raised).SetFrame(Moved(0.0f, 0.0f, 2.5f));
    ObjectRef catcher = QuadModel(0.0f);
    SetFlag(catcher, Environment::kShadowCatcher, true);
    ObjectRefArray models;
    models.Append(QuadModel(1.0f));
    models.Append(shadowOnly);
    models.Append(catcher);
    models.Append(raised);
    models.Append(PlaneModel());
    BvhEnvironment environment;
    ASSERT_TRUE(BuildWith(environment, models));
    float height = 0.0f;
    EXPECT_EQ(environment.GetBuildLimits(&height), 3);
    EXPECT_FLOAT_EQ(height, 2.5f);
    EXPECT_EQ(environment.GetBuildOption(), 2);
    EXPECT_FLOAT_EQ(environment.GetPlaneHeight(3), 2.5f);
    EXPECT_FLOAT_EQ(environment.GetPlaneHeight(0), 0.0f);  // a mesh
    EXPECT_EQ(environment.innerModelMap.Count(), 3u);
}

TEST(BvhScenePreparation, DisplacedMeshesAndTheirEstimate)
{
    struct Case {
        uint32_t limit;
        bool onTheFly;
    };
    // A smoothed 10-face strip: 3 vertices per face with one segment per edge.
    for (const Case c : {Case{30, false}, Case{29, true}}) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit);
        BuildServices services;
        ObjectRef strip = StripModel(10, 0.0f);
        Smooth(strip);
        ObjectRefArray models;
        models.Append(strip);
        BvhEnvironment environment;
        services.Attach(environment);
        environment.displacedTriangleLimit = c.limit;
        ASSERT_TRUE(BuildWith(environment, models));
        EXPECT_TRUE(GatheredModels::IsDisplaced(environment, 0));
        EXPECT_EQ(GatheredModels::GetDisplacementVertexFactor(environment, 0), 3u);
        ASSERT_EQ(environment.topLevel.objects.Count(), 1u);  // displaced: always an object
        EXPECT_EQ(environment.statistics.displaced, 1u);
        EXPECT_EQ(services.text.find("Note: computing displacement on the fly for saving memory.\n") !=
                      std::string::npos,
                  c.onTheFly);
        EXPECT_EQ(environment.topLevel.subLevels[0]->displacement.gridStored, c.onTheFly ? 0 : 1);
    }
    // Displacement switched off for the build: merged like any mesh.
    ObjectRef strip = StripModel(10, 0.0f);
    Smooth(strip);
    ObjectRefArray models;
    models.Append(strip);
    BvhEnvironment environment;
    ASSERT_TRUE(environment.Build(models, nullptr, true, 1, false, false, 0xFFFFFFFFu));
    EXPECT_FALSE(GatheredModels::IsDisplaced(environment, 0));
    EXPECT_EQ(GatheredModels::GetDisplacementVertexFactor(environment, 0), 0u);
    EXPECT_EQ(environment.topLevel.objects.Count(), 0u);
    Environment::displacementEnabled = true;
    Environment::displacedFlagMask = 0x40000u;
}

TEST(BvhScenePreparation, DisplacedSubLevelsTakeTheLastUsableMapChannel)
{
    struct Case {
        uint32_t channels;
        int32_t taken;  // -1: none
    };
    for (const Case c : {Case{600, 526}, Case{3, 2}, Case{0, -1}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels");
        BuildServices services;
        ObjectRef strip = StripModel(4, 0.0f);
        Smooth(strip);
        auto& mesh = static_cast<TriangularMesh&>(*AsModel(strip).SurfaceSlot());
        for (uint32_t k = 0; k < c.channels; ++k) {
            Point2DList channel;
            for (uint32_t v = 0; v < mesh.vertexList.Count(); ++v) channel.Append(Point2D{float(k), float(v)});
            mesh.mapChannels.Append(channel);
        }
        ObjectRefArray models;
        models.Append(strip);
        BvhEnvironment environment;
        ASSERT_TRUE(BuildWith(environment, models));
        ASSERT_EQ(environment.topLevel.subLevels.Count(), 1u);
        const float* coordinates = environment.topLevel.subLevels[0]->unbaked.textureCoordinates;
        if (c.taken < 0) {
            EXPECT_EQ(coordinates, nullptr);
        } else {
            EXPECT_EQ(coordinates, &mesh.mapChannels[uint32_t(c.taken)][0].u);
        }
    }
}

TEST(BvhScenePreparation, FaceListsMergeOnlyTheirFaces)
{
    BuildServices services;
    ObjectRef mesh = StripModel(6, 0.0f);
    ObjectRef part = NewModel(new PartSurface(mesh, {4, 1}));
    AsModel(part).SetFrame(Moved(0.0f, 0.0f, 3.0f));
    ObjectRefArray models;
    models.Append(part);
    BvhEnvironment environment;
    ASSERT_TRUE(BuildWith(environment, models));
    ASSERT_EQ(environment.faceOrigins.Count(), 2u);
    EXPECT_EQ(environment.faceOrigins[0].faceIndex, 4u);
    EXPECT_EQ(environment.faceOrigins[1].faceIndex, 1u);
    EXPECT_EQ(environment.mergedFaceCount, 2u);
    // Face 4 covers x in [2, 3] below the diagonal; face 0 is not shown.
    IntersectionRecord record;
    ASSERT_TRUE(environment.Intersect(Segment(2.7, 0.2, 5, 2.7, 0.2, 0), record, 0.0f, 0, 0));
    EXPECT_EQ(record.parameters.face, 4u);
    EXPECT_NEAR(record.position[2], 3.0, 1e-9);
    EXPECT_FALSE(environment.Intersect(Segment(0.7, 0.2, 5, 0.7, 0.2, 0), record, 0.0f, 0, 0));
}

TEST(BvhScenePreparation, MergedMeshGrowsByItsRule)
{
    Ref<TriangleMeshShape> mesh = MergedMesh::InitRenderMeshObject();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->FaceCount(), 0u);
    const uint32_t capacities[] = {3, 9, 9, 21};
    for (uint32_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(MergedMesh::AppendTriangle(*mesh, i, i + 1, i + 2));
        EXPECT_EQ(mesh->indexList.Capacity(), capacities[i]) << i;
    }
    EXPECT_EQ(mesh->indexList.Count(), 12u);
    EXPECT_EQ(mesh->indexList[9], 3u);
    EXPECT_EQ(mesh->indexList[11], 5u);
    EXPECT_EQ(mesh->normalList.Count(), 0u);  // no per-corner list kept

    // A per-corner list in step with the indices grows with them.
    mesh->cornerNormals = 1;
    mesh->normalList.Resize(12, 0);
    mesh->normalList.SetCount(12);
    ASSERT_TRUE(MergedMesh::AppendTriangle(*mesh, 0, 1, 2));
    EXPECT_EQ(mesh->normalList.Count(), 15u);
    EXPECT_EQ(mesh->normalList.Capacity(), 27u);
}

TEST(BvhScenePreparation, InstanceMultipliers)
{
    ObjectRef target = QuadModel(0.0f);
    ObjectRefArray models;
    models.Append(PackageOf(target, {Moved(0, 0, 0), Moved(1, 0, 0), Moved(2, 0, 0)}));
    models.Append(QuadModel(1.0f));
    RawEnvironment environment;
    ASSERT_TRUE(BuildWith(environment, models));
    uint32_t multiplier = 0;
    EXPECT_TRUE(GatheredModels::GetInstanceMultiplier(environment, 0, multiplier));
    EXPECT_EQ(multiplier, 3u);
    EXPECT_FALSE(GatheredModels::GetInstanceMultiplier(environment, 3, multiplier));
    EXPECT_EQ(multiplier, 1u);
    EXPECT_FALSE(GatheredModels::GetInstanceMultiplier(environment, 9, multiplier));
    EXPECT_FALSE(GatheredModels::IsDisplaced(environment, 3));
    EXPECT_EQ(GatheredModels::GetDisplacementVertexFactor(environment, 3), 0u);
}

}  // namespace
}  // namespace mireo
