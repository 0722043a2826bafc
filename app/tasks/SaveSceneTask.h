#pragma once
// Saves the current scene, as a package when the name ends ".pack.mireo",
// after an optional backup of the file it replaces.

#include <atomic>
#include <cstdint>

#include "app/tasks/BackgroundTask.h"
#include "core/foundation/String.h"
#include "core/object/PixelImage.h"

namespace mireo {

class SaveSceneTask : public BackgroundTask {
public:
    enum State : int32_t { Idle = 0, MakingBackup = 1, SavingScene = 2, WritingPackage = 3 };

    bool Start();
    int32_t RunHere();
    // 0 when the save succeeded, else 1.
    int32_t Run() override;

    String path;
    // The image stored as the file's preview; none lets the kernel make one.
    RgbPixelBuffer* preview = nullptr;
    // Read by the interface's status text while the task runs.
    std::atomic<int32_t> state{Idle};
    uint8_t result = 0;
};

SaveSceneTask& GetSaveSceneTask();

}  // namespace mireo
