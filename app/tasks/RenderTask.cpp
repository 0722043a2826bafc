#include "app/tasks/RenderTask.h"

#include <ctime>

#include "core/runtime/KernelSettings.h"
#include "core/runtime/KernelServicesAccess.h"
#include "core/runtime/LogStream.h"
#include "kernel/Kernel.h"
#include "kernel/KernelFilm.h"
#include "kernel/KernelStartup.h"
#include "kernel/RenderStarter.h"
#include "session/RenderList.h"

namespace mireo {

namespace {

int64_t Seconds()
{
    return int64_t(std::time(nullptr));
}

}  // namespace

void RaiseToRenderPriority(ThreadHandle thread)
{
    int32_t setting = GetRenderThreadSetting();
    setting = setting < -2 ? -2 : (setting > 2 ? 2 : setting);
    SetThreadPriorityLevel(thread, setting + 3);
}

RenderTask& RenderTask::Instance()
{
    static RenderTask task;
    static const bool installed = (SetRenderTaskStatus(&task.status), true);
    (void)installed;
    return task;
}

bool RenderTask::Start(bool restart)
{
    if (handle != nullptr) {
        if (!WaitForThread(handle)) {
            return false;
        }
        handle = nullptr;
    }
    restart_ = restart;
    return Thread::Start(-1);
}

Kernel* RenderTask::Target() const
{
    return kernel != nullptr ? kernel : KernelStartup::GetApplicationKernel();
}

bool RenderTask::Render(bool restart)
{
    Kernel* target = Target();
    Film& into = film != nullptr ? *film : KernelFilm();
    status.times.start = Seconds();
    status.times.end = 0;
    bool ok = false;
    if (target == nullptr) {
        LogOf(nullptr).WriteText("Error: No kernel to render with.\n");
    } else {
        ok = GetRenderStarter()(controller, *target, into, restart);
    }
    status.times.end = Seconds();
    return ok;
}

int32_t RenderTask::RunHere(bool restart)
{
    result = Render(restart) ? 0 : -1;
    return result;
}

int32_t RenderTask::Run()
{
    result = 0;
    RaiseToRenderPriority(handle);
    bool ok = false;
    try {
        ok = Render(restart_);
    } catch (...) {
        LogOf(Target()).WriteText("Fatal error during rendering!\n");
        status.times.end = Seconds();
        ok = false;
    }
    result = ok ? 0 : 1;
    return result;
}

bool RenderTask::StopAllRenders()
{
    return RequestStopAllRenders();
}

}  // namespace mireo
