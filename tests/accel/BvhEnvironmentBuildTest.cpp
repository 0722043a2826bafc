// GCC 12 reports a false maybe-uninitialized inside std::regex's std::function.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "accel/BvhEnvironment.h"
#include "core/object/Variant.h"
#include "tests/accel/BvhBuildFixtures.h"

namespace mireo {
namespace {

ObjectRefArray QuadScene()
{
    ObjectRefArray models;
    models.Append(QuadModel(0.0f));
    return models;
}

TEST(BvhEnvironmentBuild, SecondBuildWarnsAndChangesNothing)
{
    BuildServices services;
    BvhEnvironment environment;
    services.Attach(environment);
    ASSERT_TRUE(BuildWith(environment, QuadScene()));
    const uint64_t stamp = environment.stamp;
    const BvhNodeStore* store = environment.topLevel.nodeStore;
    EXPECT_EQ(environment.statistics.polys, 2u);
    services.text.clear();
    EXPECT_FALSE(BuildWith(environment, ObjectRefArray()));
    EXPECT_EQ(services.text, "Warning: Environment already initialized.\n");
    EXPECT_EQ(environment.statistics.polys, 2u);
    EXPECT_EQ(environment.stamp, stamp);
    EXPECT_EQ(environment.topLevel.nodeStore, store);
    EXPECT_EQ(environment.gatheredModels.Count(), 1u);
}

TEST(BvhEnvironmentBuild, ChangeMasksThatKeepTheLevels)
{
    constexpr uint32_t kKeepOnDrop = Environment::kEverythingChanged & ~Environment::kReleaseOnDrop;
    struct Case {
        const char* what;
        uint32_t mask;
        bool rebuilt;
        bool plainRecomputed;
    };
    const Case cases[] = {
        {"nothing changed", 0x0u, false, false},
        {"visibility only", 0x10000u, false, true},
        {"lights", 0x10000000u, false, false},
        {"lights and visibility", 0x10010000u, false, true},
        {"geometry", 0x800u, true, false},
        {"everything", kKeepOnDrop, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildServices services;
        BvhEnvironment environment;
        environment.SetChangeFlags(kKeepOnDrop);
        ObjectRefArray models = QuadScene();
        SetFlag(models[0], Environment::kShadowCatcher, true);
        ASSERT_TRUE(BuildWith(environment, models));
        EXPECT_NE(environment.stamp, 0u);
        EXPECT_FALSE(environment.plainScene);  // the quad needs its acceptance test
        const BvhNodeStore* store = environment.topLevel.nodeStore;
        ASSERT_TRUE(environment.DropBuild());
        ASSERT_EQ(environment.gatheredModels.Count(), 1u);  // kept without the release bit

        environment.plainScene = true;
        environment.firstMarkedModelIndex = 7;
        environment.SetChangeFlags(c.mask | 0x80000000u | Environment::kReportBit);
        ASSERT_TRUE(BuildWith(environment, models));
        EXPECT_TRUE(environment.IsInitialized());
        EXPECT_EQ(environment.stamp != 0, c.rebuilt);
        EXPECT_EQ(environment.firstMarkedModelIndex, 0);
        if (!c.rebuilt) {
            EXPECT_EQ(environment.topLevel.nodeStore, store);
            EXPECT_EQ(environment.plainScene, !c.plainRecomputed);
        }
    }
}

TEST(BvhEnvironmentBuild, LockedCacheOnlyResizesThePerThreadCaches)
{
    BuildServices services;
    std::mt19937 random(7);
    ObjectRef placed = SoupModel(random, 50, -1.0f, 1.0f);
    ObjectRefArray models;
    models.Append(PackageOf(placed, {Moved(0, 0, 0), Moved(3, 0, 0), Moved(6, 0, 0)}));
    BvhEnvironment environment;
    environment.memoryLimit = 1;
    environment.SetThreadCount(4);
    environment.Message(String("Lock Cache"), nullptr);
    ASSERT_TRUE(BuildWith(environment, models));
    ASSERT_EQ(environment.topLevel.subLevels.Count(), 1u);
    const BvhNodeStore* store = environment.topLevel.nodeStore;
    ASSERT_TRUE(environment.DropBuild());

    environment.SetThreadCount(8);
    ASSERT_TRUE(BuildWith(environment, models));
    EXPECT_EQ(environment.topLevel.nodeStore, store);
    EXPECT_EQ(environment.stamp, 0u);
    EXPECT_EQ(environment.threadScratch.Count(), 8u);
    EXPECT_EQ(environment.topLevel.frameCaches.Count(), 8u);
    EXPECT_EQ(environment.topLevel.subLevels[0]->frameCaches.Count(), 8u);
}

TEST(BvhEnvironmentBuild, SectionPlanesOfTheRenderCamera)
{
    auto section = [](bool enabled, bool u, bool v, float height) {
        CameraSection s;
        s.frame = Moved(0.0f, 0.0f, height);
        s.enabled = enabled;
        s.uConstraint = u;
        s.vConstraint = v;
        return s;
    };
    struct Case {
        const char* what;
        std::vector<CameraSection> sections;
        uint32_t count;
        bool bounded;
        std::vector<float> planes;
    };
    const Case cases[] = {
        {"only the second, with its U constraint",
         {section(false, true, true, 1.0f), section(true, true, false, 2.0f), section(false, false, false, 3.0f)},
         1,
         true,
         {0, 0, 1, -2, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"two without constraints", {section(true, false, false, 1.0f), section(true, false, false, -1.0f)}, 2,
         false, {0, 0, 1, -1, 0, 0, 1, 1}},
        {"all disabled", {section(false, true, false, 1.0f)}, 0, false, {}},
        {"none", {}, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildServices services;
        for (const CameraSection& s : c.sections) services.Camera().sections.Append(s);
        BvhEnvironment environment;
        environment.clipPlanesEnabled = true;
        environment.clipPlaneCount = 9;
        ASSERT_TRUE(BuildWith(environment, QuadScene()));
        EXPECT_EQ(environment.clipPlanesEnabled, c.count != 0);
        EXPECT_EQ(environment.clipPlanesBounded, c.bounded);
        EXPECT_EQ(environment.clipPlaneCount, c.count);
        ASSERT_EQ(environment.clipPlanes.Count(), c.planes.size());
        for (uint32_t i = 0; i < c.planes.size(); ++i) {
            EXPECT_EQ(environment.clipPlanes[i], c.planes[i]) << i;
        }
    }
}

TEST(BvhEnvironmentBuild, StopRequestAbortsAndDropsTheBuild)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked cache" : "unlocked");
        BuildServices services;
        BvhEnvironment environment;
        services.Attach(environment);
        if (locked) environment.Message(String("Lock Cache"), nullptr);
        std::mt19937 random(3);
        ObjectRefArray models = QuadScene();
        models.Append(PackageOf(SoupModel(random, 70, 0, 1), {Moved(0, 0, 1), Moved(0, 0, 3)}));
        environment.memoryLimit = 1;
        BuildServices::running = 0;
        EXPECT_FALSE(BuildWith(environment, models));
        EXPECT_EQ(services.text,
                  "Building Environment... Note: activating instancing mode for saving memory.\naborted.\n");
        EXPECT_FALSE(environment.IsInitialized());
        EXPECT_FALSE(environment.IsCacheLocked());  // never reused
        EXPECT_EQ(environment.topLevel.nodeStore, nullptr);
        EXPECT_EQ(environment.topLevel.objects.Count(), 0u);

        // Running again: the next build is a full one.
        BuildServices::running = 1;
        services.text.clear();
        ASSERT_TRUE(BuildWith(environment, models));
        EXPECT_EQ(environment.topLevel.objects.Count(), 2u);
        EXPECT_EQ(services.text.rfind("Building Environment... Note: activating instancing mode", 0), 0u);
    }
}

TEST(BvhEnvironmentBuild, ReportLinesAndAcceleratorInfo)
{
    BuildServices services;
    services.Camera().shutter = 0.01f;
    std::mt19937 random(11);
    ObjectRef moving = SoupModel(random, 30, 0, 1);
    AsModel(moving).MotionSlot().InitNew(new Slide());
    ObjectRef portal = QuadModel(2.0f);
    SetFlag(portal, Environment::kOneSided, true);
    SetFlag(portal, Environment::kUnclipped, true);
    ObjectRefArray models;
    models.Append(QuadModel(0.0f));
    models.Append(portal);
    models.Append(moving);
    models.Append(SphereModel(1.0f, 0, 0, 5));
    BvhEnvironment environment;
    services.Attach(environment);
    ASSERT_TRUE(BuildWith(environment, models));

    const std::regex lines(
        "Building Environment\\.\\.\\. done\\. \\([0-9]+\\.[0-9]{3} seconds\\)\n"
        "- Polys: 34, Objects: 4, Parametric: 1\n"
        "- Moving: 1, Displaced: 0, Clipped: 2\n"
        "- Instances: 1, Portals: 1\n"
        "- Nodes: [1-9][0-9]*, Leaves: [1-9][0-9]*, Cache Level: Normal\n");
    EXPECT_TRUE(std::regex_match(services.text, lines)) << services.text;
    EXPECT_EQ(environment.statistics.moving, 1u);
    EXPECT_EQ(environment.statistics.cacheLevel, 1u);
    EXPECT_FALSE(environment.plainScene);
    Variant info;
    ASSERT_TRUE(environment.GetParameter(String("Accelerator Info"), info, nullptr));
    EXPECT_NE(std::string(info.GetString().GetText()).find(", Polys: 34, Objects: 4, Parametric: 1, Moving: 1, "),
              std::string::npos);

    // Without the report flag: no lines, no statistics, no stamp.
    ASSERT_TRUE(environment.DropBuild());
    services.text.clear();
    environment.SetChangeFlags(Environment::kEverythingChanged & ~Environment::kReportBit);
    ASSERT_TRUE(BuildWith(environment, models));
    EXPECT_EQ(services.text, "");
    EXPECT_EQ(environment.stamp, 0u);
    EXPECT_EQ(environment.statistics.polys, 0u);
}

}  // namespace
}  // namespace mireo
