#include "accel/RawEnvironment.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "scene/EnvironmentServices.h"
#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {
namespace {

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

struct RawScene {
    ObjectRefArray models;
    RawEnvironment environment;

    explicit RawScene(std::initializer_list<ObjectRef> list)
    {
        for (const ObjectRef& model : list) models.Append(model);
    }
    bool Build() { return environment.Build(models, nullptr, false, 1, true, false, kAllLayers); }
};

// Straight up the z axis through the quads' corner region.
RaySegment UpRay(double from = -1.0, double to = 10.0)
{
    return Segment(0.25, 0.5, from, 0.25, 0.5, to);
}

TEST(RawEnvironment, CreatedByItsFactoryWithNameAndRevision)
{
    Ref<Environment> environment;
    environment.ResetNew(RawEnvironment::Create());
    ASSERT_TRUE(environment);
    EXPECT_EQ(std::string(environment->GetClassName().GetText()), "Raw Environment");
    EXPECT_EQ(std::string(environment->GetRevision().GetText()), "$Revision: 1043 $");
    EXPECT_EQ(std::string(environment->GetName().GetText()), "Raw Environment");
    EXPECT_EQ(environment->GetKind(), KindEnvironment);
    environment->SetThreadCount(4);
    EXPECT_EQ(environment->GetThreadCount(), 1u);
}

TEST(RawEnvironment, SecondBuildWarnsAndUnchangedScenesAreNotRegathered)
{
    std::string logged;
    EnvironmentServices::LogWriter saved = EnvironmentServices::logWriter;
    static std::string* sink = nullptr;
    sink = &logged;
    EnvironmentServices::logWriter = [](Kernel*, const char* text) { *sink += text; };
    RawEnvironment::SetKernel(reinterpret_cast<Kernel*>(&logged));

    RawScene scene({QuadModel(1.0f)});
    ASSERT_TRUE(scene.Build());
    EXPECT_TRUE(scene.environment.ready);
    EXPECT_FALSE(scene.Build());
    EXPECT_EQ(logged, "Warning: Environment already initialized.\n");

    // Nothing changed: the old gathering stands even for another model list.
    scene.environment.SetChangeFlags(0);
    EXPECT_TRUE(scene.environment.DropBuild());
    scene.models.Append(QuadModel(2.0f));
    EXPECT_TRUE(scene.Build());
    EXPECT_EQ(scene.environment.gatheredModels.Count(), 1u);
    EXPECT_FALSE(scene.environment.IsInitialized());

    EnvironmentServices::logWriter = saved;
    RawEnvironment::SetKernel(nullptr);
}

TEST(RawEnvironment, BoundsOfTheVisibleModels)
{
    RawEnvironment empty;
    float minimum[3], maximum[3];
    EXPECT_TRUE(empty.GetBounds(minimum, maximum));
    EXPECT_EQ(minimum[0], FLT_MAX);
    EXPECT_EQ(maximum[2], -FLT_MAX);

    ObjectRef moved = QuadModel(0.0f);
    AsModel(moved).SetFrame(Moved(5, 0, 0));
    for (const bool withPlane : {false, true}) {
        RawScene scene({QuadModel(1.0f), moved});
        if (withPlane) {
            scene.models.Append(PlaneModel());
        }
        ASSERT_TRUE(scene.Build());
        EXPECT_EQ(scene.environment.GetBounds(minimum, maximum), !withPlane);
        EXPECT_FLOAT_EQ(minimum[0], 0.0f);
        EXPECT_FLOAT_EQ(maximum[0], 6.0f);
        EXPECT_FLOAT_EQ(minimum[2], 0.0f);
        EXPECT_FLOAT_EQ(maximum[2], 1.0f);
    }
}

TEST(RawEnvironment, NearestHitAndOcclusion)
{
    ObjectRef low = QuadModel(1.0f), high = QuadModel(2.0f), hidden = QuadModel(0.5f);
    SetFlag(hidden, Environment::kVisible, false);
    RawScene scene({high, hidden, low});
    ASSERT_TRUE(scene.Build());
    const RawEnvironment& environment = scene.environment;
    IntersectionRecord hit;
    ASSERT_TRUE(environment.Intersect(UpRay(), hit, 0.25f, 0, 0));
    EXPECT_EQ(hit.entry, &environment.gatheredModels[2]);
    EXPECT_EQ(hit.objectIndex, 2u);
    EXPECT_NEAR(hit.position[2], 1.0, 1e-6);
    EXPECT_EQ(hit.frontSide, 0);  // the ray comes from below, the normal points up
    EXPECT_EQ(hit.time, 0.25f);
    EXPECT_LT(hit.parameters.face, 2u);
    EXPECT_TRUE(environment.Occluded(UpRay(), 0.0f, 0, 0));

    // Below every visible model: the hidden one does not count.
    IntersectionRecord untouched;
    untouched.position[0] = 7.0;
    EXPECT_FALSE(environment.Intersect(UpRay(-1.0, 0.75), untouched, 0.0f, 0, 0));
    EXPECT_FALSE(environment.Occluded(UpRay(-1.0, 0.75), 0.0f, 0, 0));
    EXPECT_EQ(untouched.position[0], 7.0);
}

TEST(RawEnvironment, OneSidedSurfacesSeenFromBehindAreSteppedOver)
{
    ObjectRef back = QuadModel(1.0f), front = QuadModel(2.0f);
    SetFlag(back, Environment::kOneSided, true);
    RawScene scene({back, front});
    ASSERT_TRUE(scene.Build());
    IntersectionRecord hit;
    ASSERT_TRUE(scene.environment.Intersect(UpRay(), hit, 0.0f, 0, 0));
    EXPECT_NEAR(hit.position[2], 2.0, 1e-6);
    // From above the one-sided quad faces the ray.
    ASSERT_TRUE(scene.environment.Intersect(UpRay(1.5, -1.0), hit, 0.0f, 0, 0));
    EXPECT_NEAR(hit.position[2], 1.0, 1e-6);
}

TEST(RawEnvironment, ClippedHitsAreSteppedOverAndDropped)
{
    ObjectRef clipped = QuadModel(1.0f), behind = QuadModel(2.0f);
    ClipAway(clipped);
    RawScene scene({clipped, behind});
    ASSERT_TRUE(scene.Build());
    IntersectionRecord hit;
    ASSERT_TRUE(scene.environment.Intersect(UpRay(), hit, 0.0f, 0, 0));
    EXPECT_NEAR(hit.position[2], 2.0, 1e-6);
    EXPECT_TRUE(scene.environment.Occluded(UpRay(-1.0, 1.5), 0.0f, 0, 0));  // occlusion ignores clip maps

    IntersectionRecord from;
    IntersectionArray hits;
    EXPECT_EQ(scene.environment.IntersectSegmentThrough(from, UpRay(), hits, 0.0f, 0, 0.0f), 1u);
    ASSERT_EQ(hits.Count(), 1u);
    EXPECT_NEAR(hits[0].position[2], 2.0, 1e-6);
}

TEST(RawEnvironment, ExclusionSkipsFacetedModelsOnly)
{
    ObjectRef sphere = SphereModel(0.25f, 0.25, 0.5, 3.0);
    RawScene scene({QuadModel(1.0f), sphere});
    ASSERT_TRUE(scene.Build());
    const RawEnvironment& environment = scene.environment;
    EXPECT_TRUE(environment.modelBoxes[0].excludable);
    EXPECT_TRUE(environment.modelBoxes[0].useBoxTest);
    EXPECT_FALSE(environment.modelBoxes[1].excludable);

    IntersectionRecord hit;
    ASSERT_TRUE(environment.IntersectLeaf(0, UpRay(), hit, 0.0f, 0));
    EXPECT_NEAR(hit.position[2], 2.75, 1e-5);
    EXPECT_TRUE(environment.IntersectLeaf(1, UpRay(), hit, 0.0f, 0));
    EXPECT_NEAR(hit.position[2], 1.0, 1e-6);
    EXPECT_FALSE(environment.IntersectParametric(0, UpRay(-1.0, 2.0)));

    // With an index map the exclusion compares mapped indices, the record
    // keeps the list position.
    UIntArray map;
    map.Append(7u), map.Append(8u);
    scene.environment.indexMap = &map;
    EXPECT_TRUE(environment.IntersectParametric(0, UpRay(-1.0, 2.0)));
    EXPECT_FALSE(environment.IntersectParametric(7, UpRay(-1.0, 2.0)));
    ASSERT_TRUE(environment.IntersectLeaf(8, UpRay(), hit, 0.0f, 0));
    EXPECT_EQ(hit.objectIndex, 0u);
    scene.environment.indexMap = nullptr;
}

TEST(RawEnvironment, ThroughQueriesCollectPassThroughSurfaces)
{
    ObjectRef glass = QuadModel(1.0f), wall = QuadModel(2.0f), roof = QuadModel(3.0f);
    SetFlag(glass, Environment::kPassThrough, true);
    RawScene scene({roof, wall, glass});
    ASSERT_TRUE(scene.Build());
    const RawEnvironment& environment = scene.environment;
    IntersectionRecord from, to;
    from.position[0] = to.position[0] = 0.25;
    from.position[1] = to.position[1] = 0.5;
    from.position[2] = -1.0;
    to.position[2] = 10.0;

    IntersectionArray hits;
    EXPECT_TRUE(environment.IntersectBetweenThrough(from, to, hits, 0.0f, 0, 0.0f));
    // The walk follows the list: the roof blocks first.
    ASSERT_EQ(hits.Count(), 1u);
    EXPECT_NEAR(hits[0].position[2], 3.0, 1e-6);

    IntersectionArray all;
    EXPECT_EQ(environment.IntersectSegmentThrough(from, UpRay(), all, 0.0f, 0, 0.0f), 3u);
    SetFlag(roof, Environment::kPassThrough, true);
    SetFlag(wall, Environment::kPassThrough, true);
    IntersectionArray passed;
    EXPECT_FALSE(environment.IntersectFromThrough(from, UpRay(), passed, 0.0f, 0, 0.0f));
    EXPECT_EQ(passed.Count(), 3u);
    // One-sided models are never collected.
    SetFlag(glass, Environment::kOneSided, true);
    IntersectionArray twoSided;
    EXPECT_EQ(environment.IntersectSegmentThrough(from, UpRay(), twoSided, 0.0f, 0, 0.0f), 2u);

    RawEnvironment empty;
    EXPECT_FALSE(empty.IntersectBetweenThrough(from, to, hits, 0.0f, 0, 0.0f));
    EXPECT_EQ(empty.IntersectSegmentThrough(from, UpRay(), hits, 0.0f, 0, 0.0f), 0u);
}

TEST(RawEnvironment, InnerEnvironmentOfAnAccelerator)
{
    RawEnvironment inner;
    inner.SetThreadCount(1);
    ObjectRef disabled = SphereModel(1.0f, 0, 0, 0);
    SetFlag(disabled, Environment::kEnabled, false);
    const ObjectRef bare = NewModel(nullptr);
    EXPECT_FALSE(inner.AddGatheredModel(GatheredModelEntry{bare, nullptr}));
    EXPECT_TRUE(inner.AddGatheredModel(GatheredModelEntry{QuadModel(0.0f), &Frame::Identity}));
    EXPECT_TRUE(inner.AddGatheredModel(GatheredModelEntry{disabled, &Frame::Identity}));
    inner.ClearBuildModels();
    ASSERT_EQ(inner.modelBoxes.Count(), 2u);
    EXPECT_TRUE(inner.modelBoxes[0].hasBounds);
    EXPECT_FLOAT_EQ(inner.modelBoxes[0].box.extents[0], 1.0f);
    EXPECT_FALSE(inner.modelBoxes[1].hasBounds);
    EXPECT_FLOAT_EQ(inner.modelBoxes[1].box.extents[0], 1.0f);
    EXPECT_FALSE(inner.IsInitialized());
    inner.ReleaseLists();
    EXPECT_EQ(inner.modelBoxes.Count(), 0u);
    EXPECT_EQ(inner.gatheredModels.Count(), 0u);
}

}  // namespace
}  // namespace mireo
