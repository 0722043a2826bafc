#include "app/tasks/BackgroundTask.h"

#include <algorithm>

#include "core/runtime/KernelSettings.h"
#include "core/runtime/LogStream.h"
#include "kernel/Kernel.h"
#include "kernel/KernelStartup.h"

namespace mireo {

namespace {

// Swallows whatever it is given; the log of tasks run without a kernel.
LogStream& NullLog()
{
    static LogStream sink;
    return sink;
}

}  // namespace

bool BackgroundTask::ReleaseFinishedThread()
{
    if (handle == nullptr) {
        return true;
    }
    if (!WaitForThread(handle)) {
        return false;
    }
    handle = nullptr;
    return true;
}

bool BackgroundTask::StartThread()
{
    onTaskThread_ = true;
    if (!Start(-1, 3)) {
        onTaskThread_ = false;
        return false;
    }
    return true;
}

Kernel* BackgroundTask::TaskKernel()
{
    return KernelStartup::GetApplicationKernel();
}

LogStream& BackgroundTask::TaskLog()
{
    Kernel* kernel = TaskKernel();
    return kernel != nullptr ? kernel->GetLogStream() : NullLog();
}

void BackgroundTask::LogDuration(std::time_t start)
{
    const std::time_t now = std::time(nullptr);
    TaskLog().WriteText("Finished in ").WriteInteger(int32_t(now - start)).WriteText(" seconds!\n");
}

void BackgroundTask::ApplyRenderPriority() const
{
    if (!onTaskThread_) {
        return;
    }
    const int32_t level = std::clamp(GetRenderThreadSetting(), -2, 2) + 3;
    SetThreadPriorityLevel(GetCurrentThreadHandle(), level);
}

}  // namespace mireo
