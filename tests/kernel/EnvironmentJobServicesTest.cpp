// What the kernel installs for the environments: the render job's camera
// and scene slots (the kernel's current scene without a job) and its
// preparation-skip byte, as a BVH Environment build reads them.

#include <gtest/gtest.h>

#include "accel/BvhEnvironment.h"
#include "kernel/Kernel.h"
#include "scene/EnvironmentServices.h"
#include "scene/Scene.h"
#include "engines/RenderJob.h"
#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {
namespace {

TEST(EnvironmentJobServices, SlotsOfTheJobOrOfTheKernelsScene)
{
    ObjectRef kernelRef;
    kernelRef.InitNew(new Kernel());
    Kernel* kernel = static_cast<Kernel*>(kernelRef.Get());
    Ref<RenderJob> job;
    job.ResetNew(new RenderJob());
    using Slot = EnvironmentServices::JobSlot;
    EXPECT_EQ(EnvironmentServices::Slot(job.Get(), kernel, Slot::Camera), &job->camera);
    EXPECT_EQ(EnvironmentServices::Slot(job.Get(), kernel, Slot::Scene), &job->scene);
    EXPECT_EQ(EnvironmentServices::Slot(nullptr, kernel, Slot::Scene), &kernel->GetCurrentSceneSlot());
    EXPECT_EQ(EnvironmentServices::Slot(nullptr, nullptr, Slot::Camera), nullptr);
    EXPECT_FALSE(EnvironmentServices::SkipsPreparation(job.Get()));
    job->skipPreparation = 1;
    EXPECT_TRUE(EnvironmentServices::SkipsPreparation(job.Get()));
    EXPECT_FALSE(EnvironmentServices::SkipsPreparation(nullptr));
}

TEST(EnvironmentJobServices, BuildReadsTheJobsSceneAndSkipByte)
{
    Ref<RenderJob> job;
    job.ResetNew(new RenderJob());
    ObjectRefArray models;
    models.Append(QuadModel(0.0f));
    for (const uint8_t skip : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(testing::Message() << "skip " << int(skip));
        job->skipPreparation = skip;
        BvhEnvironment environment;
        environment.SetControl(Ref<PlainRefCounted>(job.Get()));
        ASSERT_TRUE(environment.Build(models, nullptr, true, 1, true, false, 0xFFFFFFFFu));
        // An empty scene slot receives a new scene; gathering happens either way.
        EXPECT_TRUE(job->scene);
        EXPECT_EQ(environment.gatheredModels.Count(), 1u);
        EXPECT_EQ(environment.topLevel.nodeStore != nullptr, skip == 0);
    }
}

}  // namespace
}  // namespace mireo
