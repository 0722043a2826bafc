#include "app/tasks/PrepareProjectTask.h"

#include "core/object/CommandTrustScope.h"
#include "core/object/RayTracer.h"
#include "core/runtime/LogStream.h"
#include "kernel/Kernel.h"
#include "scene/Scene.h"

namespace mireo {

namespace {

// Exchanges the task's settings with the scene's, each through Assign.
void SwapSettings(Scene& scene, RenderSettings& settings)
{
    const RenderSettings held(scene.renderSettings);
    scene.renderSettings.Assign(settings);
    settings.Assign(held);
}

}  // namespace

bool PrepareProjectTask::Start(const RenderSettings& renderSettings, int32_t value)
{
    if (!ReleaseFinishedThread()) {
        return false;
    }
    settings.Assign(renderSettings);
    argument = value;
    return StartThread();
}

int32_t PrepareProjectTask::RunHere(const RenderSettings& renderSettings, int32_t value)
{
    PrepareRunHere();
    settings.Assign(renderSettings);
    argument = value;
    return Run();
}

int32_t PrepareProjectTask::Run()
{
    Kernel* kernel = TaskKernel();
    if (kernel == nullptr) {
        return 0;
    }
    SwapSettings(static_cast<Scene&>(kernel->EnsureCurrentScene()), settings);
    try {
        ObjectRef& engine = kernel->GetActiveModule(ListRayTracers);
        EnsureNullRayTracer(engine);
        const CommandTrustScope internal(CommandTrust::Trusted);
        engine->Message(String("Prepare Project"), nullptr);
    } catch (...) {
        SwapSettings(static_cast<Scene&>(kernel->EnsureCurrentScene()), settings);
        TaskLog().WriteText("Fatal error during project preparation!\n");
        return 1;
    }
    SwapSettings(static_cast<Scene&>(kernel->EnsureCurrentScene()), settings);
    return 0;
}

PrepareProjectTask& GetPrepareProjectTask()
{
    static PrepareProjectTask task;
    return task;
}

}  // namespace mireo
