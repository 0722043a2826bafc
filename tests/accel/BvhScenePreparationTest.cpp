#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "accel/BvhEnvironment.h"
#include "accel/BvhLevelBuild.h"
#include "accel/RawEnvironment.h"
#include "core/object/Camera.h"
#include "scene/CameraSection.h"
#include "scene/EnvironmentServices.h"
#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {
namespace {

// A camera whose shutter stays open for the given time and that carries
// section frames.
class TestCamera : public Camera {
public:
    float ShutterTime() const override { return shutter; }
    const CameraSectionArray* GetSections() const override { return &sections; }
    float shutter = 0.0f;
    CameraSectionArray sections;
};

// Installs a camera slot (and a log sink) for the environments built while
// it lives, and a job whose running byte the test controls.
struct BuildServices {
    static inline ObjectRef* cameraSlot = nullptr;
    static inline std::string* log = nullptr;
    static inline uint8_t running = 1;

    ObjectRef camera;
    std::string text;
    EnvironmentServices::JobSlotLookup savedSlots = EnvironmentServices::jobSlotLookup;
    EnvironmentServices::LogWriter savedLog = EnvironmentServices::logWriter;
    EnvironmentServices::RunningByteLookup savedRunning = EnvironmentServices::runningByteLookup;

    BuildServices()
    {
        camera.InitNew(new TestCamera());
        cameraSlot = &camera;
        log = &text;
        running = 1;
        EnvironmentServices::jobSlotLookup = [](PlainRefCounted*, Kernel*, EnvironmentServices::JobSlot slot) {
            return slot == EnvironmentServices::JobSlot::Camera ? cameraSlot : nullptr;
        };
        EnvironmentServices::logWriter = [](Kernel*, const char* line) { *log += line; };
        EnvironmentServices::runningByteLookup = [](PlainRefCounted*) { return &running; };
    }
    ~BuildServices()
    {
        EnvironmentServices::jobSlotLookup = savedSlots;
        EnvironmentServices::logWriter = savedLog;
        EnvironmentServices::runningByteLookup = savedRunning;
        cameraSlot = nullptr;
        log = nullptr;
    }
    TestCamera& Camera() { return static_cast<TestCamera&>(*camera); }
    // Gives the environment a kernel to log to and a job to poll.
    void Attach(BvhEnvironment& environment)
    {
        static char kernelStandIn;
        environment.engineContext.kernel = reinterpret_cast<Kernel*>(&kernelStandIn);
        Ref<PlainRefCounted> job;
        job.ResetNew(new PlainRefCounted());
        environment.SetControl(job);
    }
};

// A mesh of n random triangles inside [lo, hi]^3.
ObjectRef SoupModel(std::mt19937& random, uint32_t n, float lo, float hi)
{
    std::uniform_real_distribution<float> at(lo, hi);
    auto* mesh = new TriangularMesh();
    for (uint32_t i = 0; i < 3 * n; ++i) {
        mesh->vertexList.Append(Point3D{at(random), at(random), at(random)});
        mesh->indexList.Append(i);
    }
    return NewModel(mesh);
}

// A strip of n triangles along x at height z.
ObjectRef StripModel(uint32_t n, float z)
{
    auto* mesh = new TriangularMesh();
    for (uint32_t i = 0; i <= n / 2 + 1; ++i) {
        mesh->vertexList.Append(Point3D{float(i), 0.0f, z});
        mesh->vertexList.Append(Point3D{float(i), 1.0f, z});
    }
    for (uint32_t f = 0; f < n; ++f) {
        const uint32_t a = 2 * (f / 2);
        if (f % 2 == 0) {
            mesh->indexList.Append(a), mesh->indexList.Append(a + 2), mesh->indexList.Append(a + 1);
        } else {
            mesh->indexList.Append(a + 1), mesh->indexList.Append(a + 2), mesh->indexList.Append(a + 3);
        }
    }
    return NewModel(mesh);
}

Frame Turned(float angle, float x, float y, float z)
{
    Frame frame = Moved(x, y, z);
    const float c = std::cos(angle), s = std::sin(angle);
    frame.axisX[0] = c, frame.axisX[1] = s;
    frame.axisY[0] = -s, frame.axisY[1] = c;
    return frame;
}

bool BuildWith(Environment& environment, const ObjectRefArray& models)
{
    return environment.Build(models, nullptr, true, 1, true, false, 0xFFFFFFFFu);
}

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

}  // namespace
}  // namespace mireo
