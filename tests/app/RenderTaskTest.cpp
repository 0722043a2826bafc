#include "app/tasks/RenderTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "app/tasks/PreviewRenderTask.h"
#include "core/foundation/Time.h"
#include "core/object/Camera.h"
#include "core/object/Film.h"
#include "core/runtime/KernelSettings.h"
#include "kernel/Kernel.h"
#include "kernel/KernelFilm.h"
#include "kernel/RenderStarter.h"
#include "scene/Scene.h"
#include "session/RenderList.h"
#include "tests/kernel/KernelTestModules.h"

namespace mireo {
namespace {

class SizedCamera : public Camera {
public:
    SizedCamera(int32_t width, int32_t height) : width_(width), height_(height) {}
    int32_t ImageWidth() const override { return width_; }
    int32_t ImageHeight() const override { return height_; }

private:
    int32_t width_, height_;
};

std::atomic<int> g_active{0};
std::atomic<int> g_mostActive{0};
std::atomic<int> g_renders{0};

bool SlowStarter(RenderBatch&, Kernel&, Film&, bool)
{
    const int active = ++g_active;
    if (active > g_mostActive) g_mostActive = active;
    SleepMicroseconds(30000);
    ++g_renders;
    --g_active;
    return true;
}

bool ThrowingStarter(RenderBatch&, Kernel&, Film&, bool)
{
    throw std::runtime_error("engine failure");
}

class RenderTaskTest : public ::testing::Test {
protected:
    RenderTaskTest()
    {
        log = new CapturingLog();
        kernel.SetOwnLogStream(AdoptNew(log));
        task.kernel = &kernel;
        task.film = &film;
    }
    ~RenderTaskTest() override
    {
        if (task.handle != nullptr) WaitForThread(task.handle);
        task.handle = nullptr;
        SetRenderStarter(nullptr);
        SetRenderThreadSetting(-1);
    }
    void AddScene(int32_t width, int32_t height)
    {
        ObjectRef scene;
        scene.InitNew(new Scene());
        As<Scene>(scene).activeCamera.InitNew(new SizedCamera(width, height));
        kernel.PushScene(scene);
    }
    int32_t Finish()
    {
        int32_t code = -5;
        EXPECT_TRUE(WaitForThread(task.handle, &code));
        task.handle = nullptr;
        return code;
    }

    Kernel kernel;
    CapturingLog* log;
    Film film;
    RenderTask task;
};

TEST_F(RenderTaskTest, ZeroResolutionFailsOnTheThreadAndHere)
{
    AddScene(0, 0);
    ASSERT_TRUE(task.Start(true));
    EXPECT_EQ(Finish(), 1);
    EXPECT_EQ(task.result, 1);
    EXPECT_EQ(log->lines, "Error: Zero camera resolution defined - can not start rendering.\n");
    EXPECT_EQ(task.RunHere(true), -1);
    EXPECT_EQ(task.result, -1);
}

TEST_F(RenderTaskTest, AnExceptionInTheRendererIsLoggedAndFails)
{
    SetRenderStarter(&ThrowingStarter);
    ASSERT_TRUE(task.Start(true));
    EXPECT_EQ(Finish(), 1);
    EXPECT_EQ(log->lines, "Fatal error during rendering!\n");
    EXPECT_GE(task.status.times.end, task.status.times.start);
    EXPECT_GT(task.status.times.start, 0);
}

TEST_F(RenderTaskTest, ASecondStartWaitsForTheFirstRender)
{
    SetRenderStarter(&SlowStarter);
    g_active = g_mostActive = g_renders = 0;
    SetRenderThreadSetting(2);
    ASSERT_TRUE(task.Start(true));
    ASSERT_TRUE(task.Start(false));
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(g_renders, 2);
    EXPECT_EQ(g_mostActive, 1);
    EXPECT_EQ(task.RunHere(true), 0);
}

TEST(RenderTaskStopTest, StopReachesEveryRegisteredRender)
{
    EXPECT_FALSE(RenderTask::StopAllRenders());
    RenderJob first, second;
    RenderList::Register(&first);
    RenderList::Register(&second);
    EXPECT_TRUE(RenderTask::StopAllRenders());
    EXPECT_FALSE(first.MayContinue());
    EXPECT_FALSE(second.MayContinue());
    RenderList::Unregister(&first);
    RenderList::Unregister(&second);
    EXPECT_FALSE(RenderTask::StopAllRenders());
}

class FakePreview : public MaterialPreviewContext {
public:
    bool Prepare() override { return prepared; }
    bool Render(Film&) override
    {
        if (throws) throw std::runtime_error("preview");
        newImage = true;
        return true;
    }
    bool prepared = true;
    bool throws = false;
};

TEST(PreviewRenderTaskTest, StartsOnlyWithAPreparedContext)
{
    PreviewRenderTask task;
    Film film;
    FakePreview preview;
    EXPECT_FALSE(task.Start(&film));  // no context
    task.context = &preview;
    preview.prepared = false;
    preview.newImage = true;
    EXPECT_FALSE(task.Start(&film));
    EXPECT_EQ(task.handle, nullptr);
    EXPECT_FALSE(preview.newImage);  // cleared before the preparation
    EXPECT_EQ(task.film, &film);

    preview.prepared = true;
    ASSERT_TRUE(task.Start(&film));
    int32_t code = -5;
    ASSERT_TRUE(WaitForThread(task.handle, &code));
    task.handle = nullptr;
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(preview.newImage);

    preview.throws = true;
    ASSERT_TRUE(task.Start(&film));
    ASSERT_TRUE(WaitForThread(task.handle, &code));
    task.handle = nullptr;
    EXPECT_EQ(code, 1);
}

}  // namespace
}  // namespace mireo
