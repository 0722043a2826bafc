// The render job behind an engine context: fallbacks without a job or a
// kernel, the per-job objects, progress, preparing a job for a scene and
// detaching it.

#include <gtest/gtest.h>

#include "core/object/Camera.h"
#include "kernel/Kernel.h"
#include "core/runtime/LogStream.h"
#include "scene/Scene.h"
#include "scene/StandardCamera.h"
#include "scene/Display.h"
#include "engines/EngineContext.h"
#include "core/object/Film.h"
#include "core/object/RayTracer.h"
#include "engines/DirectLightEstimator.h"
#include "engines/IrradianceEstimator.h"
#include "scene/Environment.h"

#include <vector>

namespace mireo {
namespace {

class EngineContextJobTest : public testing::Test {
protected:
    void SetUp() override
    {
        kernelRef_.InitNew(new Kernel());
        kernel_ = static_cast<Kernel*>(kernelRef_.Get());
    }

    ObjectRef kernelRef_;
    Kernel* kernel_ = nullptr;
};

TEST_F(EngineContextJobTest, WithoutAJobTheOwnKernelAndTheSharedDefaultJobAnswer)
{
    EngineContext context(kernel_);
    EXPECT_EQ(context.GetKernel(), kernel_);
    EXPECT_EQ(context.GetSceneSlot(), &kernel_->GetActiveModule(ListScenes));
    LogStream& log = context.GetLogStream();
    EXPECT_EQ(&log, kernel_->PeekLogStream());
    RenderJob& shared = SharedDefaultRenderJob();
    EXPECT_EQ(shared.running, 1);
    EXPECT_EQ(context.GetStatusSlot(), &shared.partStatus);
    EXPECT_EQ(context.GetProgressSlot(), &shared.progress);
    EXPECT_EQ(context.GetNodeStatusSlot(), &shared.nodeStatus);
    EXPECT_EQ(context.GetNodeTableSlot(), &shared.nodeTable);

    // Camera and display come from the current scene, made on demand.
    ObjectRef* display = context.GetDisplaySlot();
    ASSERT_NE(display, nullptr);
    Scene* scene = static_cast<Scene*>(kernel_->GetActiveModule(ListScenes).Get());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(display, &scene->display);
    EXPECT_EQ(context.GetCameraSlot(), &scene->activeCamera);

    context.SetProgress(3, 0.5f);
    context.SetJobRunning(0);
    EXPECT_EQ(context.GetProgressValue(), nullptr);
    String text("stale");
    EXPECT_EQ(context.GetProgress(&text), 0.0f);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(shared.progress);
    EXPECT_EQ(shared.running, 1);

    EngineContext bare;
    EXPECT_EQ(bare.GetSceneSlot(), nullptr);
    EXPECT_EQ(bare.GetDisplaySlot(), nullptr);
    EXPECT_EQ(&bare.GetLogStream(), &SharedNullLogStream());
}

TEST_F(EngineContextJobTest, AJobWithoutKernelMakesOneOnlyWhenAskedToLog)
{
    EngineContext context(kernel_);
    context.EnsureProgressSlot();
    ASSERT_TRUE(context.job);
    EXPECT_EQ(context.GetKernel(), nullptr);
    EXPECT_EQ(context.GetSceneSlot(), &context.job->scene);

    EXPECT_EQ(&context.PeekLogStream(), &SharedNullLogStream());
    EXPECT_FALSE(context.job->kernel);
    LogStream& log = context.GetLogStream();
    ASSERT_TRUE(context.job->kernel);
    EXPECT_EQ(context.job->kernel->GetKind(), KindKernel);
    EXPECT_EQ(&context.PeekLogStream(), &log);
}

TEST_F(EngineContextJobTest, ProgressGoesToTheJobsRecord)
{
    EngineContext context;
    context.SetProgress(2, 0.25f);
    Ref<ProgressRecord>* slot = context.EnsureProgressSlot();
    EXPECT_EQ(context.GetProgressValue(), nullptr);  // the slot is filled by the caller
    slot->InitNew(new ProgressRecord());
    context.SetProgress(4, 0.25f);
    context.SetProgressValue(0.5f);
    EXPECT_EQ((*slot)->stage, 4u);
    EXPECT_EQ(*context.GetProgressValue(), 0.5f);
    String text;
    EXPECT_EQ(context.GetProgress(&text), 0.5f);
    EXPECT_TRUE(text == "Shutting Down (Threads: 1)");
    context.SetProgressStage(ProgressRecord::kSynchronizing);
    context.GetProgress(&text);
    EXPECT_TRUE(text == "Synchronizing (Threads: 1)");
    context.SetJobRunning(0);
    EXPECT_EQ(context.job->running, 0);
}

TEST_F(EngineContextJobTest, PreparingAJobBindsTheSceneAndResetsTheRun)
{
    Scene& scene = static_cast<Scene&>(kernel_->EnsureCurrentScene());
    scene.activeCamera.InitNew(new StandardCamera());
    EngineContext context;
    context.BindToKernel(kernel_);
    context.job->running = 0;
    context.job->deviceStop = 1;
    context.job->nodeTable->role = NodeTable::RoleClient;
    context.job->nodeTable->nodes.Append(NetworkNodeRecord{});
    context.job->partStatus->enabled = 1;
    context.job->progress->stage = 9;
    Ref<NodeTable> table = context.job->nodeTable;

    context.PrepareJobForScene(&kernel_->GetActiveModule(ListScenes));
    RenderJob& job = *context.job;
    EXPECT_EQ(context.GetKernel(), kernel_);
    EXPECT_EQ(job.scene.Get(), &scene);
    EXPECT_EQ(job.display.Get(), scene.display.Get());
    ASSERT_TRUE(job.camera);
    EXPECT_NE(job.camera.Get(), scene.activeCamera.Get());
    EXPECT_TRUE(job.camera->GetClassName() == "Standard Camera");
    EXPECT_EQ(job.running, 1);
    EXPECT_EQ(job.deviceStop, 0);
    EXPECT_EQ(job.nodeTable.Get(), table.Get());
    EXPECT_EQ(job.nodeTable->role, 0u);
    EXPECT_EQ(job.nodeTable->nodes.Count(), 0u);
    EXPECT_EQ(job.partStatus->enabled, 0);
    EXPECT_EQ(job.partStatus->oneWords[1], 1u);
    EXPECT_EQ(job.progress->stage, 0u);
    EXPECT_EQ(job.nodeStatus->active, 1);

    // An empty scene slot: the default scene's display and no camera.
    EngineContext empty;
    ObjectRef none;
    empty.PrepareJobForScene(&none);
    EXPECT_FALSE(empty.job->camera);
    EXPECT_EQ(empty.job->display.Get(), SharedDefaultScene().display.Get());
}

TEST_F(EngineContextJobTest, DetachingKeepsTheStatusRecordsOnlyWhenAsked)
{
    EngineContext context;
    context.BindToKernel(kernel_);
    Ref<ProgressRecord> progress = context.job->progress;
    Ref<NodeStatus> status = context.job->nodeStatus;
    context.job->running = 0;

    context.DetachJob(true);
    ASSERT_TRUE(context.job);
    EXPECT_EQ(context.job->progress.Get(), progress.Get());
    EXPECT_EQ(context.job->nodeStatus.Get(), status.Get());
    EXPECT_FALSE(context.job->kernel);
    EXPECT_FALSE(context.job->scene);
    EXPECT_EQ(context.job->running, 1);

    context.DetachJob(false);
    EXPECT_FALSE(context.job);
    context.DetachJob(false);
    EXPECT_FALSE(context.job);
}

TEST_F(EngineContextJobTest, ProjectionsNeedACameraThatProjects)
{
    ProjectionPoint point;
    point.position[2] = -5.0;
    float out[2] = {9.0f, 9.0f};

    // No camera anywhere: the default base camera answers (0, 0).
    EngineContext bare;
    bare.ProjectPoint(out, point);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);

    EngineContext context;
    context.job.InitNew(new RenderJob());
    context.job->camera.InitNew(new StandardCamera());
    StandardCamera& camera = static_cast<StandardCamera&>(*context.job->camera);
    Frame frame = camera.GetFrame();
    float centre[3];
    for (int i = 0; i < 3; ++i) {
        centre[i] = frame.origin[i] + 5.0f * frame.axisZ[i];
        point.position[i] = double(centre[i]);
    }
    context.ProjectPoint(out, point);
    float expected[2] = {0.0f, 0.0f};
    ASSERT_TRUE(camera.ProjectPointInSection(centre, frame, expected));
    EXPECT_FLOAT_EQ(out[0], expected[0]);
    EXPECT_FLOAT_EQ(out[1], expected[1]);
    EXPECT_GT(out[0], 0.0f);

    // Behind the camera nothing projects.
    for (int i = 0; i < 3; ++i) {
        point.position[i] = double(frame.origin[i] - 5.0f * frame.axisZ[i]);
    }
    context.ProjectPoint(out, point);
    EXPECT_EQ(out[0], 0.0f);

    // Sections: the point's own entry only when it is used twice or more.
    for (int i = 0; i < 3; ++i) {
        point.position[i] = double(centre[i]);
    }
    CameraSectionUse uses[1];
    uses[0].camera = context.job->camera;
    uses[0].useCount = 1;
    point.sections = uses;
    point.sectionCount = 1;
    ProjectionSection section;
    section.index = 0;
    context.ProjectPointInSection(out, point, section);
    EXPECT_EQ(out[0], 0.0f);  // the section's own camera is empty
    uses[0].useCount = 2;
    context.ProjectPointInSection(out, point, section);
    EXPECT_FLOAT_EQ(out[0], expected[0]);
}

TEST_F(EngineContextJobTest, TheDisplayTakesTheCamerasFilmAndFocusButNotItsExposure)
{
    EngineContext context(kernel_);
    Scene& scene = static_cast<Scene&>(kernel_->EnsureCurrentScene());
    scene.display.Release();
    scene.activeCamera.InitNew(new StandardCamera());
    Camera& camera = static_cast<Camera&>(*scene.activeCamera);
    camera.SetShutterTime(0.01f);
    camera.SetFilmSize(0.036f, 0.024f, 0.05f);
    camera.SetFocusDistance(3.0f);
    context.EnsureDisplay();
    ASSERT_TRUE(scene.display);
    const Display& display = static_cast<const Display&>(*scene.display);
    EXPECT_FLOAT_EQ(display.shutterSpeed, 250.0f);
    EXPECT_FLOAT_EQ(display.fNumber, 5.6f);
    EXPECT_FLOAT_EQ(display.filmWidth, 0.036f);
    EXPECT_FLOAT_EQ(display.filmHeight, 0.024f);
    EXPECT_FLOAT_EQ(display.focalLength, 0.05f);
    EXPECT_FLOAT_EQ(display.focusDistance, 3.0f);

    // A job without a camera uses the default base camera's answers.
    EngineContext jobContext;
    jobContext.job.InitNew(new RenderJob());
    jobContext.EnsureDisplay();
    ASSERT_TRUE(jobContext.job->display);
    EXPECT_EQ(static_cast<const Display&>(*jobContext.job->display).shutterSpeed, 250.0f);
    EXPECT_TRUE(jobContext.job->scene);

    jobContext.RefreshSceneFrame();
    EXPECT_TRUE(jobContext.job->scene);
}

TEST(PartStatusMapTest, StatesAreRecordedOnlyWhileEnabled)
{
    PartStatusMap map;
    ASSERT_TRUE(map.SizeGrid(4, 3));
    EXPECT_FALSE(map.SetState(1, 2, 1));
    map.enabled = 1;
    Film film;
    map.film = &film;
    EXPECT_TRUE(map.SetState(1, 2, 2));
    EXPECT_TRUE(map.SetState(3, 0, 3));
    EXPECT_FALSE(map.SetState(4, 0, 1));
    EXPECT_FALSE(map.SetState(0, 3, 1));
    EXPECT_EQ(map.GetState(1, 2), 2);
    EXPECT_EQ(map.stateCounts[2].load(), 1u);
    EXPECT_NE(film.updateBits & Film::kNetworkPartMerged, 0);
    map.Reset();
    EXPECT_EQ(map.GetState(1, 2), 0);
    EXPECT_EQ(map.stateCounts[2].load(), 0u);
    EXPECT_EQ(map.film, nullptr);
}

}  // namespace
}  // namespace mireo

namespace mireo {
namespace {

// Modules of the four kinds the job walk reaches, recording what they got.
struct WalkRecord {
    PlainRefCounted* control = nullptr;
    uint32_t controlCalls = 0;
    uint32_t releaseCalls = 0;
};

class WalkEngine : public RayTracer {
public:
    WalkRecord record;
    bool SetControl(const Ref<PlainRefCounted>& job) override
    {
        held = job;
        record.control = job.Get();
        ++record.controlCalls;
        return true;
    }
    void ReleaseReferences() override
    {
        ++record.releaseCalls;
        RayTracer::ReleaseReferences();
    }
    Ref<PlainRefCounted> held;
};

class WalkIrradiance : public IrradianceEstimator {
public:
    WalkRecord record;
    bool SetControl(const Ref<PlainRefCounted>& job) override
    {
        held = job;
        record.control = job.Get();
        ++record.controlCalls;
        return true;
    }
    void ReleaseReferences() override { ++record.releaseCalls; }
    Ref<PlainRefCounted> held;
};

class WalkDirect : public DirectLightEstimator {
public:
    WalkRecord record;
    bool SetControl(const Ref<PlainRefCounted>& job) override
    {
        held = job;
        record.control = job.Get();
        ++record.controlCalls;
        return true;
    }
    void ReleaseReferences() override { ++record.releaseCalls; }
    Ref<PlainRefCounted> held;
};

class WalkEnvironment : public Environment {
public:
    WalkRecord record;
    bool SetControl(const Ref<PlainRefCounted>& job) override
    {
        held = job;
        record.control = job.Get();
        ++record.controlCalls;
        return true;
    }
    void ReleaseReferences() override { ++record.releaseCalls; }
    Ref<PlainRefCounted> held;
};

class JobWalkTest : public EngineContextJobTest {
protected:
    void SetUp() override
    {
        EngineContextJobTest::SetUp();
        engine_ = Add<WalkEngine>(ListRayTracers);
        kernel_->GetModuleList(ListRayTracers).Append(ObjectRef());  // an empty entry
        irradiance_ = Add<WalkIrradiance>(ListIrradianceEstimators);
        direct_ = Add<WalkDirect>(ListDirectLightEstimators);
        environment_ = Add<WalkEnvironment>(ListEnvironments);
        job_.ResetNew(new RenderJob());
        job_->kernel.Assign(kernel_);
    }

    template <class T>
    T* Add(KernelModuleList list)
    {
        ObjectRef module;
        module.InitNew(new T());
        kernel_->GetModuleList(list).Append(module);
        return static_cast<T*>(module.Get());
    }

    std::vector<const WalkRecord*> Records() const
    {
        return {&engine_->record, &irradiance_->record, &direct_->record, &environment_->record};
    }

    WalkEngine* engine_ = nullptr;
    WalkIrradiance* irradiance_ = nullptr;
    WalkDirect* direct_ = nullptr;
    WalkEnvironment* environment_ = nullptr;
    Ref<RenderJob> job_;
};

TEST_F(JobWalkTest, AttachReachesEveryModuleAndDetachLeavesNoReference)
{
    const uint32_t before = job_->GetCountWord();
    AttachJobToModules(job_, job_);
    for (const WalkRecord* record : Records()) {
        EXPECT_EQ(record->control, job_.Get());
        EXPECT_EQ(record->controlCalls, 1u);
    }
    // The empty engine entry got a base engine, which stores nothing.
    const ObjectRef& filled = kernel_->GetModuleList(ListRayTracers)[1];
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->GetKind(), KindRayTracer);
    EXPECT_GT(job_->GetCountWord(), before);

    EngineContext context;
    context.job = job_;
    context.DetachJob(false);
    EXPECT_FALSE(context.job);
    for (const WalkRecord* record : Records()) {
        EXPECT_EQ(record->control, nullptr);
        EXPECT_EQ(record->controlCalls, 2u);
    }
    // Only this test's reference is left.
    EXPECT_EQ(job_->GetCountWord(), before);
}

TEST_F(JobWalkTest, ReleaseWalksTheSameListsAndAnEmptySlotGetsAJob)
{
    ReleaseModuleReferences(job_);
    for (const WalkRecord* record : Records()) {
        EXPECT_EQ(record->releaseCalls, 1u);
        EXPECT_EQ(record->controlCalls, 0u);
    }
    // A job is made in an empty slot; without a kernel nothing is walked.
    Ref<RenderJob> empty;
    AttachJobToModules(empty, job_);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->kernel);
    EXPECT_EQ(engine_->record.controlCalls, 0u);
}

}  // namespace
}  // namespace mireo
