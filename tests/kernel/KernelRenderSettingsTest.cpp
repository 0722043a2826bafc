#include <string>

#include "core/foundation/Thread.h"
#include "kernel/Kernel.h"
#include "core/runtime/KernelSettings.h"
#include "engines/CorvexDeviceCounts.h"
#include "engines/IrradianceEstimator.h"
#include "scene/RenderSettings.h"
#include "tests/kernel/KernelTestModules.h"
#include "tests/CaseText.h"

#include <gtest/gtest.h>

namespace mireo {
namespace {

using Estimator = Recording<IrradianceEstimator>;
using DirectEstimator = Recording<Object>;

class ApplyRenderSettingsTest : public testing::Test {
protected:
    ApplyRenderSettingsTest()
    {
        Register<TestEngine, kAdaptiveBsd, KindRayTracer, 3u>(kernel);
        Register<TestEngine, kUnbiasedMr1, KindRayTracer>(kernel);
        Register<TestEngine, kUnbiasedMr2, KindRayTracer>(kernel);
        Register<TestEngine, kProgressivePpt, KindRayTracer>(kernel);
        Register<TestEngine, kCorvex, KindRayTracer, 2u, kGpuEnvironment>(kernel);
        Register<TestEnvironment, kBvhEnvironment, KindEnvironment>(kernel);
        Register<TestEnvironment, kGpuEnvironment, KindEnvironment>(kernel);
        Register<DirectEstimator, kPerceptualDirect, KindDirectLightEstimator>(kernel);
        Register<DirectEstimator, kAdaptiveDirect, KindDirectLightEstimator>(kernel);
        Register<Estimator, kDiffuseInterreflection, KindIrradianceEstimator>(kernel);
        Register<Estimator, kPhotonMapping, KindIrradianceEstimator>(kernel);
        settings.threads = 1;
    }
    ~ApplyRenderSettingsTest() override
    {
        SetDefaultEnvironmentClass(String());
        SetSessionFolder(String());
        GetCorvexDeviceCounts() = CorvexDeviceCounts();
    }

    TestEngine& Apply(int32_t core)
    {
        settings.engineCore = core;
        kernel.ApplyRenderSettings(settings);
        return As<TestEngine>(kernel.GetActiveModule(ListRayTracers));
    }

    Kernel kernel;
    RenderSettings settings;
};

TEST_F(ApplyRenderSettingsTest, TheEngineCoreChoosesAndConfiguresTheEngine)
{
    settings.progressiveCaustics = 1;
    TestEngine& biased = Apply(EngineCoreProgressiveAo);
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListRayTracers)), kProgressivePpt);
    EXPECT_TRUE(biased.Boolean("Biased Tracing"));
    EXPECT_FALSE(biased.Boolean("Bidirectional"));

    TestEngine& monteCarlo = Apply(EngineCoreProgressiveMc);
    EXPECT_EQ(&monteCarlo, &biased);
    EXPECT_FALSE(monteCarlo.Boolean("Biased Tracing"));
    EXPECT_TRUE(monteCarlo.Boolean("Bidirectional"));

    TestEngine& adaptive = Apply(EngineCoreAdaptiveAmc);
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListRayTracers)), kUnbiasedMr2);
    EXPECT_TRUE(adaptive.Boolean("Adaptive"));
    EXPECT_FLOAT_EQ(adaptive.Real("Adaptive Bias"), 0.25f);
    EXPECT_EQ(adaptive.Integer("Max Ray Tracing Depth"), 5);
    EXPECT_FALSE(Apply(EngineCoreUnbiasedMr2).Boolean("Adaptive"));
    EXPECT_EQ(&As<TestEngine>(kernel.GetActiveModule(ListRayTracers)), &adaptive);

    // Both engines stay and both get every value.
    ASSERT_EQ(kernel.GetModuleList(ListRayTracers).Count(), 2u);
    settings.motionBlur = 0;
    Apply(EngineCoreUnbiasedMr2);
    EXPECT_FALSE(biased.Boolean("Motion Blur"));
    EXPECT_FALSE(adaptive.Boolean("Motion Blur"));
    EXPECT_FALSE(biased.Has("Adaptive"));

    // A core whose class nobody knows keeps the engine that was active.
    kernel.GetModuleRegistry().Clear();
    EXPECT_EQ(&Apply(EngineCoreUnbiasedMr1), &adaptive);
}

TEST_F(ApplyRenderSettingsTest, TheAdaptiveCoreRunsWithoutLimits)
{
    settings.timeLimit = 60;
    settings.sampleLimit = 100;
    TestEngine& adaptive = Apply(EngineCoreAdaptiveBsd);
    EXPECT_EQ(adaptive.Integer("Time Limit (sec)"), 0);
    EXPECT_FLOAT_EQ(adaptive.Real("Max Samples"), 0.0f);
    TestEngine& unbiased = Apply(EngineCoreUnbiasedMr1);
    EXPECT_EQ(unbiased.Integer("Time Limit (sec)"), 60);
    EXPECT_FLOAT_EQ(unbiased.Real("Max Samples"), 100.0f);
}

TEST_F(ApplyRenderSettingsTest, GatheringValuesAreDerived)
{
    settings.gatherAdaptiveSteps = 3;
    settings.gatherMaxError = 0.0f;
    settings.directMaxError = 0.02f;
    settings.biasedSupersampling = 0;
    settings.supersampling = 3;
    settings.renderByParts = 1;
    settings.partsAcross = 4;
    TestEngine& engine = Apply(EngineCoreAdaptiveBsd);
    EXPECT_EQ(engine.Integer("Final Gathering Epochs"), 4);
    EXPECT_FLOAT_EQ(engine.Real("Final Gathering Direct Error Scale"), 0.02f * 1000000.0f);
    EXPECT_EQ(engine.Integer("Irradiance Prepass"), 0x00010001);
    EXPECT_FLOAT_EQ(engine.Real("Prepass Error Scale"), 0.5f);
    EXPECT_EQ(engine.Integer("Supersampling"), 0);
    EXPECT_EQ(engine.Integer("Render Parts X"), 4);
    EXPECT_EQ(engine.Integer("Render Parts Y"), 8);
    EXPECT_EQ(engine.Integer("Final Gathering Trace Refractions"), 1);
    EXPECT_FALSE(engine.Has("Biased Tracing"));

    settings.gathering = 0;
    settings.biasedSupersampling = 1;
    Apply(EngineCoreAdaptiveBsd);
    EXPECT_EQ(engine.Integer("Irradiance Prepass"), -1);
    EXPECT_EQ(engine.Integer("Supersampling"), 3);
}

TEST_F(ApplyRenderSettingsTest, OutputFilesFollowTheSavingSwitches)
{
    SetSessionFolder(String("/tmp/session"));
    settings.imageSaving = 0;
    TestEngine& engine = Apply(EngineCoreUnbiasedMr1);
    EXPECT_EQ(engine.Text("Image Filename"), "");
    EXPECT_EQ(engine.Text("Film Filename"), "/tmp/session/temp.img.mireo");
    settings.imageSaving = 1;
    Apply(EngineCoreUnbiasedMr1);
    EXPECT_EQ(engine.Text("Image Filename"), "/tmp/session/temp.png");
    EXPECT_FALSE(engine.Has("Color Channel"));
    EXPECT_FALSE(engine.Boolean("Normal Channel"));
    EXPECT_TRUE(engine.Has("Invert Mask Channel"));
}

TEST_F(ApplyRenderSettingsTest, AnEngineThatGathersItselfLeavesPhotonMappingActive)
{
    TestEngine& unbiased = Apply(EngineCoreUnbiasedMr1);
    ASSERT_EQ(kernel.GetModuleList(ListIrradianceEstimators).Count(), 2u);
    EXPECT_EQ(ClassOf(kernel.GetModuleList(ListIrradianceEstimators)[0]), kDiffuseInterreflection);
    EXPECT_EQ(ClassOf(kernel.GetModuleList(ListIrradianceEstimators)[1]), kPhotonMapping);
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListIrradianceEstimators)), kDiffuseInterreflection);
    EXPECT_EQ(As<Estimator>(kernel.GetModuleList(ListIrradianceEstimators)[0]).Text("Secondary Estimator"), kPhotonMapping);

    // An adaptive engine anywhere in the list takes "Final Gathering".
    Apply(EngineCoreAdaptiveBsd);
    Apply(EngineCoreUnbiasedMr1);
    EXPECT_EQ(&As<TestEngine>(kernel.GetActiveModule(ListRayTracers)), &unbiased);
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListIrradianceEstimators)), kPhotonMapping);
    EXPECT_EQ(kernel.GetModuleList(ListIrradianceEstimators).Count(), 2u);
}

TEST_F(ApplyRenderSettingsTest, AtMostOneDirectEstimatorEndsEnabled)
{
    for (int i = 0; i < 2; ++i) {
        kernel.AddDirectLightEstimator(kernel.GetModuleRegistry().FindClass(String(kPerceptualDirect), 5));
    }
    kernel.GetActiveModule(ListDirectLightEstimators).Release();
    Apply(EngineCoreUnbiasedMr1);
    ASSERT_EQ(kernel.GetModuleList(ListDirectLightEstimators).Count(), 2u);
    EXPECT_TRUE(As<DirectEstimator>(kernel.GetModuleList(ListDirectLightEstimators)[0]).Boolean("Enabled"));
    EXPECT_FALSE(As<DirectEstimator>(kernel.GetModuleList(ListDirectLightEstimators)[1]).Boolean("Enabled"));
    EXPECT_EQ(kernel.GetActiveModule(ListDirectLightEstimators), kernel.GetModuleList(ListDirectLightEstimators)[0]);

    settings.directAdaptiveSampling = 0;
    Apply(EngineCoreUnbiasedMr1);
    ASSERT_EQ(kernel.GetModuleList(ListDirectLightEstimators).Count(), 3u);
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListDirectLightEstimators)), kAdaptiveDirect);
    EXPECT_FALSE(As<DirectEstimator>(kernel.GetModuleList(ListDirectLightEstimators)[0]).Boolean("Enabled"));
    EXPECT_TRUE(As<DirectEstimator>(kernel.GetModuleList(ListDirectLightEstimators)[2]).Boolean("Enabled"));
}

struct DeviceCase {
    int32_t mask;
    int32_t devices;
};
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << CaseText("mask", c.mask); }

class DeviceCountTest : public ApplyRenderSettingsTest, public testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceCountTest, TheMaskSelectsDriverSlots)
{
    GetCorvexDeviceCounts().slots[0] = 2;
    GetCorvexDeviceCounts().slots[1] = 8;
    GetCorvexDeviceCounts().slots[2] = 5;
    settings.deviceMask = GetParam().mask;
    settings.threads = 0;
    TestEngine& engine = Apply(EngineCoreCorvexAo);
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListRayTracers)), kCorvex);
    EXPECT_EQ(engine.Integer("Devices"), GetParam().devices);
    EXPECT_EQ(engine.Integer("Threads"), int32_t(GetProcessorCount()));
    EXPECT_TRUE(engine.Boolean("Biased Tracing"));
}

INSTANTIATE_TEST_SUITE_P(Masks, DeviceCountTest,
                         testing::Values(DeviceCase{3, 10}, DeviceCase{0, 1}, DeviceCase{4, 5}, DeviceCase{7, 15},
                                         DeviceCase{8, 1}));

TEST_F(ApplyRenderSettingsTest, TheEngineChoosesTheEnvironment)
{
    SetDefaultEnvironmentClass(String(kBvhEnvironment));
    Apply(EngineCoreUnbiasedMr1);
    ASSERT_EQ(kernel.GetModuleList(ListEnvironments).Count(), 1u);
    const ObjectRef first = kernel.GetActiveModule(ListEnvironments);
    EXPECT_EQ(ClassOf(first), kBvhEnvironment);
    EXPECT_EQ(As<TestEnvironment>(first).stampClears, 1);

    Apply(EngineCoreUnbiasedMr1);
    EXPECT_EQ(kernel.GetActiveModule(ListEnvironments), first);
    EXPECT_EQ(As<TestEnvironment>(first).stampClears, 2);

    Apply(EngineCoreCorvexMc);
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListEnvironments)), kGpuEnvironment);
    EXPECT_EQ(kernel.GetModuleList(ListEnvironments).Count(), 1u);

    // Without a class to make, a base environment stands in.
    Kernel bare;
    bare.ApplyRenderSettings(settings);
    EXPECT_EQ(bare.GetActiveModule(ListEnvironments)->GetKind(), KindEnvironment);
}

TEST_F(ApplyRenderSettingsTest, PrioritySeedAndUploadPeriod)
{
    kernel.GetModuleList(ListRayTracers).Append(ObjectRef());
    settings.priority = 0;
    settings.seed = 77;
    Apply(EngineCoreUnbiasedMr1);
    EXPECT_EQ(GetRenderThreadSetting(), -2);
    EXPECT_EQ(kernel.GetModuleList(ListRayTracers)[0]->GetKind(), KindRayTracer);
    EXPECT_EQ(As<TestEngine>(kernel.GetModuleList(ListRayTracers)[1]).Integer("Custom Seed"), 77);
    EXPECT_FALSE(As<TestEngine>(kernel.GetModuleList(ListRayTracers)[1]).Has("Upload Low"));

    Register<TestDistributed, kDistributed, KindRayTracer>(kernel);
    settings.priority = 2;
    settings.threads = 2;
    settings.network = 2;
    settings.uploadPeriod = 9;
    Apply(EngineCoreUnbiasedMr1);
    EXPECT_EQ(GetRenderThreadSetting(), 0);
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListRayTracers)), kDistributed);
    EXPECT_EQ(As<TestDistributed>(kernel.GetActiveModule(ListRayTracers)).Integer("Upload High"), 9);
    EXPECT_EQ(As<TestDistributed>(kernel.GetActiveModule(ListRayTracers)).Text("Network Mode"), "Server");
    for (const ObjectRef& engine : kernel.GetModuleList(ListRayTracers)) {
        EXPECT_EQ(As<Recording<RayTracer>>(engine).Integer("Custom Seed"), 77) << NameOf(engine);
    }
    SetRenderThreadSetting(-1);
}

}  // namespace
}  // namespace mireo
