#include <string>

#include "kernel/Kernel.h"
#include "kernel/KernelFilm.h"
#include "kernel/RenderStarter.h"
#include "core/object/Camera.h"
#include "scene/Scene.h"
#include "core/object/Film.h"
#include "session/RenderBatch.h"
#include "scene/RenderSettings.h"
#include "tests/kernel/KernelTestModules.h"
#include "tests/CaseText.h"

#include <gtest/gtest.h>

namespace mireo {
namespace {

class TestCamera : public Camera {
public:
    TestCamera(int32_t width, int32_t height) : width_(width), height_(height) {}

    int32_t ImageWidth() const override { return width_; }
    int32_t ImageHeight() const override { return height_; }
    void SetRenderRegion(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override
    {
        region[0] = x0, region[1] = y0, region[2] = x1, region[3] = y1;
    }
    void SetRenderRegionEnabled(bool enabled) override { regionEnabled = enabled; }

    int32_t region[4] = {-1, -1, -1, -1};
    bool regionEnabled = false;

private:
    int32_t width_;
    int32_t height_;
};

class KernelRenderTest : public testing::Test {
protected:
    KernelRenderTest()
    {
        log = new CapturingLog();
        kernel.SetOwnLogStream(AdoptNew(log));
        Register<TestEngine, kUnbiasedMr1, KindRayTracer>(kernel);
    }
    ~KernelRenderTest() override
    {
        KernelFilm() = Film();
        SetRenderStarter(nullptr);
        SetRenderThreadSetting(-1);
    }

    // A listed, current scene looking through a camera of that size.
    Scene& AddScene(int32_t width, int32_t height)
    {
        ObjectRef scene;
        scene.InitNew(new Scene());
        As<Scene>(scene).activeCamera.InitNew(new TestCamera(width, height));
        kernel.PushScene(scene);
        return As<Scene>(scene);
    }
    TestCamera& CameraOf(Scene& scene) { return As<TestCamera>(scene.activeCamera); }

    Kernel kernel;
    CapturingLog* log;
};

TEST_F(KernelRenderTest, RenderWithoutASceneMakesOneAndReportsItsCamera)
{
    EXPECT_FALSE(kernel.RenderCurrentScene(false));
    ASSERT_TRUE(kernel.GetActiveModule(ListScenes));
    EXPECT_EQ(kernel.GetModuleList(ListScenes).Count(), 0u);
    EXPECT_EQ(As<Scene>(kernel.GetActiveModule(ListScenes)).activeCamera->GetKind(), KindCamera);
    EXPECT_EQ(ClassOf(kernel.GetActiveModule(ListRayTracers)), kUnbiasedMr1);  // the scene's settings were applied
    EXPECT_EQ(As<TestEngine>(kernel.GetActiveModule(ListRayTracers)).renders, 0);
    EXPECT_EQ(log->lines, "Error: Zero camera resolution defined - can not start rendering.\n");
}

TEST_F(KernelRenderTest, RenderAndResumeRunTheConfiguredEngineIntoTheKernelFilm)
{
    Scene& scene = AddScene(800, 600);
    scene.renderSettings.threads = 1;
    scene.renderSettings.priority = 2;
    EXPECT_TRUE(kernel.RenderCurrentScene(false));
    TestEngine& engine = As<TestEngine>(kernel.GetActiveModule(ListRayTracers));
    EXPECT_EQ(engine.renders, 1);
    EXPECT_EQ(engine.lastRestart, 1);
    EXPECT_EQ(GetRenderThreadSetting(), 0);

    Film& film = KernelFilm();
    film.mainChannel.width = 400;
    film.mainChannel.height = 300;
    film.supersamplingX = film.supersamplingY = 2;
    film.regionX = 200;
    film.regionY = 100;
    EXPECT_TRUE(kernel.RenderCurrentScene(true));
    EXPECT_EQ(engine.renders, 2);
    EXPECT_EQ(engine.lastRestart, 0);
    EXPECT_TRUE(CameraOf(scene).regionEnabled);
    EXPECT_EQ(CameraOf(scene).region[2], 300);
}

struct ResumeCase {
    const char* name;
    uint32_t type;
    uint64_t width, height;
    uint32_t supersamplingX, supersamplingY;
    uint32_t regionX, regionY;
    bool changed;
    int32_t region[4];
};
void PrintTo(const ResumeCase& c, std::ostream* os) { *os << CaseText(c.name); }

class PrepareResumeTest : public KernelRenderTest, public testing::WithParamInterface<ResumeCase> {};

TEST_P(PrepareResumeTest, TheRegionCoversTheFilm)
{
    const ResumeCase& c = GetParam();
    Scene& scene = AddScene(800, 600);
    Film film;
    film.mainChannel.type = c.type;
    film.mainChannel.width = c.width;
    film.mainChannel.height = c.height;
    film.supersamplingX = c.supersamplingX;
    film.supersamplingY = c.supersamplingY;
    film.regionX = c.regionX;
    film.regionY = c.regionY;
    EXPECT_EQ(kernel.PrepareResume(film), c.changed);
    EXPECT_EQ(CameraOf(scene).regionEnabled, c.changed);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(CameraOf(scene).region[i], c.region[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Films, PrepareResumeTest,
    testing::Values(ResumeCase{"FullFrame", 1, 1600, 1200, 2, 2, 0, 0, false, {-1, -1, -1, -1}},
                    ResumeCase{"Region", 1, 400, 300, 2, 2, 200, 100, true, {100, 50, 300, 200}},
                    ResumeCase{"BlockRecords", 2, 200, 100, 1, 1, 0, 0, true, {0, 0, 600, 300}},
                    ResumeCase{"NoSupersampling", 1, 80, 60, 0, 0, 10, 20, true, {10, 20, 90, 80}}),
    [](const testing::TestParamInfo<ResumeCase>& info) { return info.param.name; });

TEST_F(KernelRenderTest, ResumeWithoutACameraChangesNothing)
{
    EXPECT_FALSE(kernel.PrepareResume(KernelFilm()));
    kernel.EnsureCurrentScene();
    EXPECT_FALSE(kernel.PrepareResume(KernelFilm()));
}

int callbackCalls = 0;
void* callbackArgument = nullptr;
void NoteCallback(void* argument)
{
    ++callbackCalls;
    callbackArgument = argument;
}

TEST_F(KernelRenderTest, RenderCallbackRunsAfterTheRenderWithoutApplyingSettings)
{
    Scene& scene = AddScene(64, 64);
    ObjectRef engine;
    engine.InitNew(new TestEngine("Own Engine"));
    kernel.AddRayTracer(engine);
    int argument = 0;
    EXPECT_TRUE(kernel.RenderWithCallback(&NoteCallback, &argument));
    EXPECT_EQ(callbackCalls, 1);
    EXPECT_EQ(callbackArgument, &argument);
    EXPECT_EQ(As<TestEngine>(engine).renders, 1);
    EXPECT_EQ(kernel.GetActiveModule(ListRayTracers), engine);

    EXPECT_TRUE(kernel.RenderWithCallback(nullptr, &argument));
    EXPECT_EQ(callbackCalls, 1);
    (void)scene;
}

bool NoteStarter(RenderBatch& batch, Kernel& kernel, Film& film, bool restart)
{
    return batch.outputFileName == "output.png" && batch.renderSettings.engineCore == EngineCoreUnbiasedMr1 &&
           &film == &KernelFilm() && !restart && kernel.GetKind() == KindKernel;
}

TEST_F(KernelRenderTest, AnInstalledStarterTakesTheRender)
{
    AddScene(0, 0);
    SetRenderStarter(&NoteStarter);
    EXPECT_TRUE(kernel.Render(KernelFilm(), false));
    EXPECT_FALSE(kernel.Render(KernelFilm(), true));
    EXPECT_EQ(log->lines, "");
}

TEST_F(KernelRenderTest, RenderSettingsAreCopiedBothWays)
{
    Ref<RenderSettings> copy;
    kernel.CopyRenderSettings(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->engineCore, EngineCoreUnbiasedMr1);
    copy->engineCore = EngineCoreCorvexMc;
    kernel.StoreRenderSettings(*copy);
    EXPECT_FALSE(kernel.GetActiveModule(ListScenes));

    Scene& scene = AddScene(10, 10);
    scene.renderSettings.SetName(String("Preset"));
    scene.renderSettings.serverAddress = "10.1.2.3";
    kernel.CopyRenderSettings(copy);
    EXPECT_EQ(copy->GetName(), "Preset");
    EXPECT_EQ(copy->serverAddress, "10.1.2.3");
    copy->sampleLimit = 7;
    kernel.StoreRenderSettings(*copy);
    EXPECT_EQ(scene.renderSettings.sampleLimit, 7);
}

}  // namespace
}  // namespace mireo
