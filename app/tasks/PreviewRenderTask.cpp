#include "app/tasks/PreviewRenderTask.h"

#include "core/runtime/KernelServicesAccess.h"
#include "core/runtime/LogStream.h"

namespace mireo {

PreviewRenderTask& PreviewRenderTask::Instance()
{
    static PreviewRenderTask task;
    return task;
}

bool PreviewRenderTask::Start(Film* into)
{
    film = into;
    if (handle != nullptr) {
        if (!WaitForThread(handle)) {
            return false;
        }
        handle = nullptr;
    }
    if (context == nullptr || film == nullptr) {
        return false;
    }
    context->newImage = false;
    if (!context->Prepare()) {
        return false;
    }
    return Thread::Start(-1);
}

int32_t PreviewRenderTask::Run()
{
    result = 0;
    bool ok = false;
    try {
        ok = context->Render(*film);
    } catch (...) {
        LogOf(nullptr).WriteText("Fatal error during rendering!\n");
        ok = false;
    }
    result = ok ? 0 : 1;
    return result;
}

}  // namespace mireo
