#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/runtime/KernelSettings.h"
#include "core/object/Camera.h"
#include "engines/DirectLightEstimator.h"
#include "engines/IrradianceEstimator.h"
#include "scene/GlobalSettings.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "scene/StandardCamera.h"
#include "tests/kernel/KernelTestModules.h"

namespace mireo {
namespace {

using TestIrradiance = Recording<IrradianceEstimator>;
using TestDirect = Recording<DirectLightEstimator>;

constexpr char kCurrentView[] = "## Current View ##";

Object* MakeStandardCamera(void*)
{
    return new StandardCamera();
}
const char* StandardCameraName()
{
    return "Standard Camera";
}
uint32_t CameraKind()
{
    return KindCamera;
}

std::vector<std::string> Classes(const ObjectRefArray& list)
{
    std::vector<std::string> names;
    for (const ObjectRef& slot : list) {
        names.push_back(ClassOf(slot));
    }
    return names;
}

class SceneResetTest : public testing::Test {
protected:
    void SetUp() override { Scene::InstallOperations(); }

    // The default engine and estimator classes.
    void RegisterDefaults()
    {
        Register<TestEngine, kUnbiasedMr1, KindRayTracer>(kernel);
        Register<TestEngine, kUnbiasedMr2, KindRayTracer>(kernel);
        Register<TestEngine, kAdaptiveBsd, KindRayTracer>(kernel);
        Register<TestIrradiance, kPhotonMapping, KindIrradianceEstimator>(kernel);
        Register<TestIrradiance, kDiffuseInterreflection, KindIrradianceEstimator>(kernel);
        Register<TestDirect, kPerceptualDirect, KindDirectLightEstimator>(kernel);
        Register<TestDirect, kAdaptiveDirect, KindDirectLightEstimator>(kernel);
    }
    void RegisterStandardCamera()
    {
        RegisterClass(kernel, &MakeStandardCamera, &StandardCameraName, &CameraKind);
    }
    Scene& CurrentScene() { return static_cast<Scene&>(kernel.EnsureCurrentScene()); }
    ObjectRef AddCamera(const char* label)
    {
        ObjectRef camera;
        camera.InitNew(new Camera());
        camera->SetName(String(label));
        CurrentScene().cameras.Append(camera);
        return camera;
    }

    Kernel kernel;
};

TEST_F(SceneResetTest, EmptyKernelGetsSceneEnginesAndEstimators)
{
    RegisterDefaults();
    bool report = true;
    EXPECT_TRUE(kernel.ResetScene(&report));
    EXPECT_FALSE(report);
    ASSERT_NE(kernel.GetCurrentScene(), nullptr);

    EXPECT_EQ(Classes(kernel.GetModuleList(ListRayTracers)),
              (std::vector<std::string>{kUnbiasedMr1, kUnbiasedMr2, kAdaptiveBsd}));
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListRayTracers)), kUnbiasedMr1);
    EXPECT_EQ(Classes(kernel.GetModuleList(ListIrradianceEstimators)),
              (std::vector<std::string>{kPhotonMapping, kDiffuseInterreflection}));
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListIrradianceEstimators)), kPhotonMapping);
    EXPECT_EQ(As<TestIrradiance>(kernel.GetModuleList(ListIrradianceEstimators)[1]).Text("Secondary Estimator"), kPhotonMapping);
    EXPECT_EQ(Classes(kernel.GetModuleList(ListDirectLightEstimators)),
              (std::vector<std::string>{kPerceptualDirect, kAdaptiveDirect}));
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListDirectLightEstimators)), kPerceptualDirect);
    // No environment or camera class registered.
    EXPECT_EQ(kernel.GetModuleList(ListEnvironments).Count(), 0u);
    EXPECT_FALSE(kernel.GetActiveModule(ListEnvironments));
    EXPECT_EQ(CurrentScene().cameras.Count(), 0u);
}

TEST_F(SceneResetTest, KeepsWhatIsThereAndIsIdempotent)
{
    RegisterDefaults();
    RegisterStandardCamera();
    ObjectRef adaptive;
    adaptive.InitNew(new TestEngine(kAdaptiveBsd));
    kernel.AddRayTracer(adaptive);
    // A name that differs in case only is no default engine.
    ObjectRef lookalike;
    lookalike.InitNew(new TestEngine("unbiased engine (mr1)"));
    kernel.AddRayTracer(lookalike);

    kernel.ResetScene(nullptr);
    EXPECT_EQ(Classes(kernel.GetModuleList(ListRayTracers)),
              (std::vector<std::string>{kAdaptiveBsd, "unbiased engine (mr1)", kUnbiasedMr1, kUnbiasedMr2}));
    EXPECT_EQ(kernel.GetActiveModule(ListRayTracers).Get(), adaptive.Get());

    const Object* scene = kernel.GetCurrentScene();
    const Object* camera = CurrentScene().cameras[0].Get();
    bool report = true;
    kernel.ResetScene(&report);
    EXPECT_FALSE(report);
    EXPECT_EQ(kernel.GetCurrentScene(), scene);
    EXPECT_EQ(kernel.GetModuleList(ListRayTracers).Count(), 4u);
    EXPECT_EQ(kernel.GetModuleList(ListIrradianceEstimators).Count(), 2u);
    EXPECT_EQ(kernel.GetModuleList(ListDirectLightEstimators).Count(), 2u);
    ASSERT_EQ(CurrentScene().cameras.Count(), 1u);
    EXPECT_EQ(CurrentScene().cameras[0].Get(), camera);
}

TEST_F(SceneResetTest, OnlyTheLastDiffuseInterreflectionGetsTheSecondaryEstimator)
{
    RegisterDefaults();
    for (int i = 0; i < 2; ++i) {
        ObjectRef estimator;
        estimator.InitNew(new TestIrradiance(kDiffuseInterreflection));
        kernel.AddIrradianceEstimator(estimator);
    }
    kernel.ResetScene(nullptr);
    ASSERT_EQ(Classes(kernel.GetModuleList(ListIrradianceEstimators)),
              (std::vector<std::string>{kDiffuseInterreflection, kDiffuseInterreflection, kPhotonMapping}));
    EXPECT_FALSE(As<TestIrradiance>(kernel.GetModuleList(ListIrradianceEstimators)[0]).Has("Secondary Estimator"));
    EXPECT_EQ(As<TestIrradiance>(kernel.GetModuleList(ListIrradianceEstimators)[1]).Text("Secondary Estimator"), kPhotonMapping);
    // The first one added stays active.
    EXPECT_EQ(kernel.GetActiveModule(ListIrradianceEstimators).Get(), kernel.GetModuleList(ListIrradianceEstimators)[0].Get());
}

TEST_F(SceneResetTest, UnregisteredDefaultsAreNotInvented)
{
    // Empty list slots are filled with bare objects; nothing else is added.
    kernel.GetModuleList(ListRayTracers).Append(ObjectRef());
    kernel.GetModuleList(ListIrradianceEstimators).Append(ObjectRef());
    EXPECT_TRUE(kernel.ResetScene(nullptr));
    ASSERT_EQ(kernel.GetModuleList(ListRayTracers).Count(), 1u);
    EXPECT_TRUE(kernel.GetModuleList(ListRayTracers)[0]);
    ASSERT_EQ(kernel.GetModuleList(ListIrradianceEstimators).Count(), 1u);
    EXPECT_TRUE(kernel.GetModuleList(ListIrradianceEstimators)[0]);
    EXPECT_EQ(kernel.GetModuleList(ListDirectLightEstimators).Count(), 0u);
}

TEST_F(SceneResetTest, EnvironmentOfTheFirstEnvironmentClass)
{
    Register<TestEnvironment, kBvhEnvironment, KindEnvironment>(kernel);
    Register<TestEnvironment, kGpuEnvironment, KindEnvironment>(kernel);
    for (int i = 0; i < 2; ++i) {
        kernel.AddEnvironment(1);
    }
    ASSERT_EQ(ClassOf(kernel.GetActiveModule(ListEnvironments)), kGpuEnvironment);

    kernel.ResetScene(nullptr);
    ASSERT_EQ(Classes(kernel.GetModuleList(ListEnvironments)), (std::vector<std::string>{kBvhEnvironment}));
    EXPECT_EQ(kernel.GetActiveModule(ListEnvironments).Get(), kernel.GetModuleList(ListEnvironments)[0].Get());

    const Object* environment = kernel.GetActiveModule(ListEnvironments).Get();
    kernel.ResetScene(nullptr);
    EXPECT_EQ(kernel.GetModuleList(ListEnvironments).Count(), 1u);
    EXPECT_EQ(kernel.GetActiveModule(ListEnvironments).Get(), environment);
}

TEST_F(SceneResetTest, LightsLabelledSunBecomeSuns)
{
    const struct {
        const char* label;
        bool sun;
    } cases[] = {{"sun", true}, {"SUN", true}, {"Sun", true}, {"sunlight", false}, {"", false}, {"Omni", false}};
    Scene& scene = CurrentScene();
    for (const auto& c : cases) {
        ObjectRef light;
        light.InitNew(new Light());
        light->SetName(String(c.label));
        scene.lights.Append(light);
    }
    scene.lights.Append(ObjectRef());
    EXPECT_EQ(kernel.GetSceneLightCount(), 7u);

    kernel.ResetScene(nullptr);
    for (uint32_t i = 0; i < 6; ++i) {
        const Light& light = static_cast<Light&>(**kernel.GetSceneLightSlot(i));
        EXPECT_EQ((light.sunFlags & Light::kSunBit) != 0, cases[i].sun) << cases[i].label;
    }
    // An empty light slot is filled with a default light.
    EXPECT_TRUE(*kernel.GetSceneLightSlot(6));
}

TEST_F(SceneResetTest, NewCurrentViewCameraInASceneWithoutCameras)
{
    RegisterStandardCamera();
    bool report = false;
    EXPECT_TRUE(kernel.EnsureCurrentViewCamera(&report));
    EXPECT_TRUE(report);
    Scene& scene = CurrentScene();
    ASSERT_EQ(scene.cameras.Count(), 1u);
    EXPECT_EQ(ClassOf(scene.cameras[0]), "Standard Camera");
    EXPECT_EQ(NameOf(scene.cameras[0]), kCurrentView);
    const Camera& camera = As<Camera>(scene.cameras[0]);
    EXPECT_TRUE(camera.IsCurrentView());
    EXPECT_EQ(scene.activeCamera.Get(), &camera);
    // Placed at the home view of the sky frame.
    Frame home;
    MakeDefaultViewFrame(home, scene.EnsureGlobalSettings().frame);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(camera.GetFrame().origin[i], home.origin[i]);
        EXPECT_FLOAT_EQ(camera.GetFrame().axisZ[i], home.axisZ[i]);
    }
}

TEST_F(SceneResetTest, ExistingCamerasAndTheCurrentViewLabel)
{
    RegisterStandardCamera();
    // Cameras without an active one: the first becomes active, the new one
    // is appended and is not active.
    AddCamera("Camera");
    bool report = true;
    kernel.EnsureCurrentViewCamera(&report);
    EXPECT_FALSE(report);
    Scene& scene = CurrentScene();
    ASSERT_EQ(scene.cameras.Count(), 2u);
    EXPECT_EQ(scene.activeCamera.Get(), scene.cameras[0].Get());
    EXPECT_EQ(NameOf(scene.cameras[1]), kCurrentView);
}

TEST_F(SceneResetTest, CameraLabelledCurrentViewGetsTheFlag)
{
    const ObjectRef camera = AddCamera(kCurrentView);
    bool report = true;
    // No Standard Camera class is needed when the camera exists.
    EXPECT_TRUE(kernel.EnsureCurrentViewCamera(&report));
    EXPECT_FALSE(report);
    EXPECT_EQ(CurrentScene().cameras.Count(), 1u);
    EXPECT_TRUE(As<Camera>(camera).IsCurrentView());
}

TEST_F(SceneResetTest, NoStandardCameraClass)
{
    bool report = true;
    EXPECT_FALSE(kernel.EnsureCurrentViewCamera(&report));
    EXPECT_FALSE(report);
    EXPECT_EQ(CurrentScene().cameras.Count(), 0u);
    EXPECT_TRUE(kernel.ResetScene(&report));
}

TEST(DefaultViewFrameTest, HomeViewOfTheSkyFrame)
{
    Frame view;
    MakeDefaultViewFrame(view, Frame::Identity);
    const float h = std::sqrt(0.5f);
    const float expected[4][3] = {{-h, h, 0.0f}, {0.5f, 0.5f, -h}, {-0.5f, -0.5f, -h}, {5.0f, 5.0f, 7.0710678f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(view.axisX[i], expected[0][i], 1e-5f);
        EXPECT_NEAR(view.axisY[i], expected[1][i], 1e-5f);
        EXPECT_NEAR(view.axisZ[i], expected[2][i], 1e-5f);
        EXPECT_NEAR(view.origin[i], expected[3][i], 1e-4f);
    }
    EXPECT_EQ(view.mode, FrameMode::Orthonormal);

    // An identity-mode reference counts as the identity whatever it stores.
    Frame stale;
    stale.axisX[1] = 3.0f;
    stale.origin[0] = 8.0f;
    stale.mode = FrameMode::Identity;
    Frame fromStale;
    MakeDefaultViewFrame(fromStale, stale);
    EXPECT_NEAR(fromStale.origin[0], 5.0f, 1e-4f);
    EXPECT_EQ(fromStale.mode, FrameMode::Orthonormal);

    Frame general;
    general.mode = FrameMode::General;
    MakeDefaultViewFrame(view, general);
    EXPECT_EQ(view.mode, FrameMode::General);
}

TEST(GlobalSettingsTest, DefaultsAndReset)
{
    GlobalSettings settings;
    EXPECT_FLOAT_EQ(settings.indexOfRefraction, 1.0f);
    EXPECT_EQ(std::string(settings.FormatTime().GetText()), "12:00:00");
    EXPECT_TRUE(settings.location.IsEmpty());
    EXPECT_EQ(settings.frame.mode, FrameMode::Orthonormal);
    EXPECT_TRUE(settings.linearWorkflow);
    EXPECT_EQ(settings.illumination, uint32_t(GlobalSettings::IlluminationNone));
    for (uint32_t i = 0; i < GlobalSettings::ImageMapCount; ++i) {
        EXPECT_FALSE(settings.mapEnabled[i]);
        EXPECT_EQ(settings.wrapping[i], GlobalSettings::kDefaultWrapping);
    }

    const float grey[3] = {0.5f, 0.5f, 0.5f};
    settings.SetBackgroundColor(grey);
    EXPECT_NEAR(settings.linearBackgroundColor[1], 0.2176f, 1e-4f);

    settings.timeOfDay[0] = 7;
    settings.indexOfRefraction = 1.33f;
    settings.mapEnabled[GlobalSettings::Background] = true;
    settings.location = "Tallinn";
    settings.Reset();
    EXPECT_EQ(std::string(settings.FormatTime().GetText()), "12:00:00");
    EXPECT_FLOAT_EQ(settings.indexOfRefraction, 1.0f);
    EXPECT_FALSE(settings.mapEnabled[GlobalSettings::Background]);
    EXPECT_FLOAT_EQ(settings.linearBackgroundColor[1], 0.0f);
    EXPECT_EQ(settings.date[0], 2014u);
    // Reset makes the medium appearance.
    EXPECT_TRUE(settings.mediumAppearance);
}

TEST(CameraBaseTest, NewCameraDefaults)
{
    Camera first;
    EXPECT_FALSE(first.IsCurrentView());
    EXPECT_FALSE(first.IsRollLocked());
    EXPECT_FALSE(first.IsViewLocked());
    EXPECT_EQ(first.UpVector()[2], 1.0f);
    EXPECT_EQ(first.GetFrame().mode, FrameMode::Orthonormal);
    EXPECT_FALSE(first.MotionSlot());
    EXPECT_EQ(first.GetKind(), KindCamera);

    // Moving one camera changes neither the identity nor later cameras.
    Frame moved = Frame::Identity;
    moved.origin[0] = 4.0f;
    first.SetFrame(moved);
    Camera second;
    EXPECT_EQ(second.GetFrame().origin[0], 0.0f);
    EXPECT_EQ(Frame::Identity.origin[0], 0.0f);
}

}  // namespace
}  // namespace mireo
