#include "app/tasks/OpenFileTask.h"

#include "core/runtime/LogStream.h"
#include "kernel/Kernel.h"

namespace mireo {

bool OpenFileTask::Start()
{
    return ReleaseFinishedThread() && StartThread();
}

int32_t OpenFileTask::RunHere()
{
    PrepareRunHere();
    return Run();
}

int32_t OpenFileTask::Run()
{
    result = 0;
    LogStream& log = TaskLog();
    log.WriteText("Opening file \"").WriteText(path.GetText()).WriteText("\"\n");
    const std::time_t start = std::time(nullptr);
    try {
        Kernel* kernel = TaskKernel();
        if (kernel != nullptr) {
            RgbPixelBuffer* image = nullptr;
            if (merge == 0) {
                preview = RgbPixelBuffer();
                image = &preview;
            }
            result = kernel->Load(path, merge == 0, image) ? 1 : 0;
        }
    } catch (...) {
        result = 0;
        log.WriteText("Fatal error during loading file!\n");
    }
    LogDuration(start);
    return result != 0 ? 0 : 1;
}

OpenFileTask& GetOpenFileTask()
{
    static OpenFileTask task;
    return task;
}

}  // namespace mireo
