#pragma once
// What the BVH build tests share: a camera and a scene in the job's slots,
// a log sink and a running byte under the test's control, and generated
// meshes.

#include <cmath>
#include <random>
#include <string>

#include "accel/BvhEnvironment.h"
#include "core/object/Camera.h"
#include "scene/CameraSection.h"
#include "scene/EnvironmentServices.h"
#include "scene/Scene.h"
#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {

// A camera whose shutter stays open for the given time and that carries
// section frames.
class TestCamera : public Camera {
public:
    float ShutterTime() const override { return shutter; }
    const CameraSectionArray* GetSections() const override { return &sections; }
    float shutter = 0.0f;
    CameraSectionArray sections;
};

// Installs camera and scene slots and a log sink for the environments built
// while it lives, and a job whose running byte the test controls.
struct BuildServices {
    static inline ObjectRef* cameraSlot = nullptr;
    static inline ObjectRef* sceneSlot = nullptr;
    static inline std::string* log = nullptr;
    static inline uint8_t running = 1;

    ObjectRef camera;
    ObjectRef scene;
    std::string text;
    EnvironmentServices::JobSlotLookup savedSlots = EnvironmentServices::jobSlotLookup;
    EnvironmentServices::LogWriter savedLog = EnvironmentServices::logWriter;
    EnvironmentServices::RunningByteLookup savedRunning = EnvironmentServices::runningByteLookup;

    BuildServices()
    {
        camera.InitNew(new TestCamera());
        cameraSlot = &camera;
        sceneSlot = &scene;
        log = &text;
        running = 1;
        EnvironmentServices::jobSlotLookup = [](PlainRefCounted*, Kernel*, EnvironmentServices::JobSlot slot) {
            return slot == EnvironmentServices::JobSlot::Camera ? cameraSlot : sceneSlot;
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
        sceneSlot = nullptr;
        log = nullptr;
    }
    TestCamera& Camera() { return static_cast<TestCamera&>(*camera); }
    // The scene the build reads its time from (made by the build when asked).
    Scene& RenderScene()
    {
        if (!scene) {
            scene.InitNew(new Scene());
        }
        return static_cast<Scene&>(*scene);
    }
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
inline ObjectRef SoupModel(std::mt19937& random, uint32_t n, float lo, float hi)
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
inline ObjectRef StripModel(uint32_t n, float z)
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

inline Frame Turned(float angle, float x, float y, float z)
{
    Frame frame = Moved(x, y, z);
    const float c = std::cos(angle), s = std::sin(angle);
    frame.axisX[0] = c, frame.axisX[1] = s;
    frame.axisY[0] = -s, frame.axisY[1] = c;
    return frame;
}

inline bool BuildWith(Environment& environment, const ObjectRefArray& models)
{
    return environment.Build(models, nullptr, true, 1, true, false, 0xFFFFFFFFu);
}

}  // namespace mireo
