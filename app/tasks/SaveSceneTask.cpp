#include "app/tasks/SaveSceneTask.h"

#include "app/shell/AppServices.h"
#include "kernel/Kernel.h"

namespace mireo {

bool SaveSceneTask::Start()
{
    return ReleaseFinishedThread() && StartThread();
}

int32_t SaveSceneTask::RunHere()
{
    PrepareRunHere();
    return Run();
}

int32_t SaveSceneTask::Run()
{
    state = Idle;
    result = 0;
    if (IsBackupEnabled()) {
        state = MakingBackup;
    }
    try {
        BackupFile(path);
        Kernel* kernel = TaskKernel();
        if (kernel != nullptr) {
            if (path.EndsWith(".pack.mireo", false)) {
                state = WritingPackage;
                result = kernel->WritePackFile(path, preview, nullptr) ? 1 : 0;
            } else {
                state = SavingScene;
                result = kernel->Save(path, 0, preview) ? 1 : 0;
            }
        }
    } catch (...) {
        result = 0;
    }
    state = Idle;
    return result != 0 ? 0 : 1;
}

SaveSceneTask& GetSaveSceneTask()
{
    static SaveSceneTask task;
    return task;
}

}  // namespace mireo
