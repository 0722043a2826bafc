#include "accel/BvhEnvironment.h"

#include <gtest/gtest.h>

#include <string>

#include "core/object/Matrix.h"
#include "core/object/Variant.h"
#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {
namespace {

std::string Text(const String& text)
{
    return std::string(text.GetText());
}

std::string Messages(BvhEnvironment& environment)
{
    const StringArray names = environment.GetMessageNames(nullptr);
    return names.Count() == 1 ? Text(names[0]) : std::string("?");
}

bool BuildQuad(BvhEnvironment& environment)
{
    ObjectRefArray models;
    models.Append(QuadModel(0.0f));
    return environment.Build(models, nullptr, true, 1, true, false, 0xFFFFFFFFu);
}

TEST(BvhEnvironment, NewEnvironmentReportsItsDefaults)
{
    Ref<BvhEnvironment> environment;
    environment.ResetNew(BvhEnvironment::Create());
    ASSERT_TRUE(environment);
    EXPECT_EQ(Text(environment->GetClassName()), "BVH Environment");
    EXPECT_EQ(Text(environment->GetRevision()), "$Revision: 1679 $");
    EXPECT_EQ(Text(environment->GetName()), "BVH Environment");
    EXPECT_EQ(Messages(*environment), "Lock Cache");
    EXPECT_FALSE(environment->IsCacheLocked());
    Variant info;
    EXPECT_FALSE(environment->GetParameter(String("Accelerator Info"), info, nullptr));
    float height = 5.0f;
    EXPECT_EQ(environment->GetBuildLimits(&height), -1);
    EXPECT_EQ(height, 0.0f);
    EXPECT_EQ(environment->GetBuildOption(), -1);
    EXPECT_EQ(environment->GetBuildRecord(), &environment->engineContext);
    EXPECT_EQ(environment->innerEnvironment.threadHitFrames.Count(), 1u);
    EXPECT_FALSE(environment->Message(String("Lock cache"), nullptr));
    EXPECT_FALSE(environment->SetParameter(String("Memory"), Variant::FromInteger(1), nullptr));
}

TEST(BvhEnvironment, CacheLockKeepsTheBuildOverRenders)
{
    BvhEnvironment environment;
    environment.SetChangeFlags(Environment::kEverythingChanged);
    EXPECT_TRUE(environment.Message(String("Lock Cache"), nullptr));
    EXPECT_FALSE(environment.IsCacheLocked());  // dirty until a build
    EXPECT_EQ(Messages(environment), "Reset Cache");
    ASSERT_TRUE(BuildQuad(environment));
    EXPECT_TRUE(environment.IsCacheLocked());
    Variant info;
    ASSERT_TRUE(environment.GetParameter(String("Accelerator Info"), info, nullptr));
    EXPECT_NE(Text(info.GetString()).find(", Polys: 2, Objects: 1, Parametric: 0, "), std::string::npos);

    // Locked: dropping keeps every list, the next build reuses them.
    EXPECT_TRUE(environment.DropBuild());
    EXPECT_FALSE(environment.IsInitialized());
    EXPECT_EQ(environment.gatheredModels.Count(), 1u);
    ObjectRefArray none;
    environment.SetThreadCount(3);
    ASSERT_TRUE(environment.Build(none, nullptr, true, 1, true, false, 0xFFFFFFFFu));
    EXPECT_EQ(environment.gatheredModels.Count(), 1u);
    EXPECT_NE(environment.topLevel.nodeStore, nullptr);
    EXPECT_EQ(environment.stamp, 0u);  // no full build this time
    // Only the per-thread caches follow the new thread count.
    EXPECT_EQ(environment.threadScratch.Count(), 3u);
    EXPECT_EQ(environment.topLevel.frameCaches.Count(), 3u);

    EXPECT_TRUE(environment.Message(String("Reset Cache"), nullptr));
    EXPECT_FALSE(environment.IsCacheLocked());
    EXPECT_EQ(Messages(environment), "Lock Cache");
    // Unlocked, with the release bit: the build data goes.
    EXPECT_TRUE(environment.DropBuild());
    EXPECT_EQ(environment.gatheredModels.Count(), 0u);
    environment.ClearStamp();
    EXPECT_FALSE(environment.GetParameter(String("Accelerator Info"), info, nullptr));
}

TEST(BvhEnvironment, ProgressTextNamesTheThreads)
{
    BvhEnvironment environment;
    String stage;
    EXPECT_EQ(environment.GetProgress(&stage), 0.0f);
    EXPECT_EQ(Text(stage), "Building Environment");
    environment.SetThreadCount(8);
    EXPECT_EQ(environment.GetProgress(&stage), 0.0f);
    EXPECT_EQ(Text(stage), "Building Environment (Threads: 8)");
    EXPECT_EQ(environment.innerEnvironment.threadHitFrames.Count(), 8u);
    EXPECT_EQ(environment.GetProgress(nullptr), 0.0f);
}

TEST(BvhEnvironment, MemoryLimitFromAnyValue)
{
    Matrix one(1, 1);
    one.At(0, 0) = 7.9f;
    struct Case {
        const char* what;
        Variant value;
        uint32_t limit;
    };
    const Case cases[] = {
        {"string digits", Variant::FromText("2000"), 2000},
        {"string without a number", Variant::FromText("plenty"), 0},
        {"real", Variant::FromReal(12.9f), 12},
        {"integer", Variant::FromInteger(640), 640},
        {"boolean", Variant::FromBoolean(true), 1},
        {"one-element matrix", Variant::FromMatrix(one), 7},
        {"empty", Variant(), 0},
    };
    for (const Case& c : cases) {
        BvhEnvironment environment;
        environment.memoryLimit = 99;
        EXPECT_TRUE(environment.SetParameter(String("Memory Limit"), c.value, nullptr)) << c.what;
        EXPECT_EQ(environment.memoryLimit, c.limit) << c.what;
    }
}

TEST(BvhEnvironment, StopBuildingClearsOnlyARealJob)
{
    BvhEnvironment environment;
    EXPECT_FALSE(environment.Message(String("Stop Building"), nullptr));
    EXPECT_EQ(*environment.RunningByte(), 1);
}

TEST(BvhEnvironment, SameSurfaceComparesTheFacesOfOneModel)
{
    BvhEnvironment environment;
    ASSERT_TRUE(BuildQuad(environment));
    ObjectRef bare = NewModel(new Surface());
    environment.gatheredModels.Append(GatheredModelEntry{bare, nullptr});
    environment.faceOrigins.Destroy();  // numbered by hand below
    environment.faceOrigins.Append(FaceOrigin{1, 4});
    environment.faceOrigins.Append(FaceOrigin{1, 4});
    environment.faceOrigins.Append(FaceOrigin{1, 5});
    environment.faceOrigins.Append(FaceOrigin{0, 4});
    EXPECT_TRUE(environment.IsSameSurface(0, 1));
    EXPECT_FALSE(environment.IsSameSurface(0, 2));
    EXPECT_FALSE(environment.IsSameSurface(0, 3));
    EXPECT_FALSE(environment.IsSameSurface(0, 4));
    EXPECT_FALSE(environment.IsSameSurface(-1, 0));
}

TEST(BvhEnvironment, BoundsJoinTheLevelAndTheInnerEnvironment)
{
    BvhEnvironment environment;
    auto* store = new BvhTriangleNodeStore();
    const float bounds[6] = {-1, -2, -3, 1, 2, 3};
    for (int k = 0; k < 6; ++k) store->sceneBounds[k] = bounds[k];
    store->root = 0;
    environment.topLevel.SetNodeStore(store);
    environment.innerEnvironment.AddGatheredModel(GatheredModelEntry{QuadModel(5.0f), &Frame::Identity});
    environment.innerEnvironment.ClearBuildModels();
    float minimum[3], maximum[3];
    EXPECT_TRUE(environment.GetBounds(minimum, maximum));
    EXPECT_EQ(minimum[2], -3.0f);
    EXPECT_EQ(maximum[2], 5.0f);
    EXPECT_EQ(environment.topLevel.FaceCount(), 0u);
    environment.ReleaseLists();
    EXPECT_EQ(environment.topLevel.nodeStore, nullptr);
    EXPECT_FALSE(environment.GetBounds(minimum, maximum));
}

TEST(BvhLevel, NewLevelAndFrameCaches)
{
    BvhLevel level;
    EXPECT_EQ(level.GetShapeType(), 28u);
    EXPECT_EQ(level.displacement.subdivision, 1u);
    const uint8_t bytes[6] = {level.displacement.gridStored,   level.displacement.heightsCached,
                              level.displacement.flatNormals,  level.displacement.frameNotRigid,
                              level.displacement.smoothing,    level.displacement.normalSmoothing};
    const uint8_t expected[6] = {1, 1, 0, 0, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;

    InstanceFrameCache cache;
    cache.Resize(5, 0);
    cache.SetCount(5);
    cache[0].time = 0.5f;
    cache[1].time = 0.75f;
    cache[2].time = 1.0f;
    CachedObjectFrame* before = cache.Items();
    cache.Resize(5, 2);
    EXPECT_EQ(cache.Items(), before);  // the same capacity: unchanged
    cache.Resize(3, 2);
    EXPECT_EQ(cache.Capacity(), 3u);
    EXPECT_EQ(cache[0].time, 0.5f);
    EXPECT_EQ(cache[1].time, 0.75f);
    EXPECT_EQ(cache[2].time, -1.0f);
    EXPECT_EQ(cache[2].frame.mode, FrameMode::Orthonormal);

    level.movingObjectCount = 2;
    level.frameCaches.Grow(1);
    EXPECT_EQ(level.PrepareFrameCache(0).Count(), 2u);
}

}  // namespace
}  // namespace mireo
