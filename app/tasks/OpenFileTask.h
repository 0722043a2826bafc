#pragma once
// Loads a scene or object file into the kernel (Open, Merge and the import
// commands) while the interface shows the kernel's loading progress.

#include <cstdint>

#include "app/tasks/BackgroundTask.h"
#include "core/foundation/String.h"
#include "core/object/PixelImage.h"

namespace mireo {

class OpenFileTask : public BackgroundTask {
public:
    // Waits for an earlier run, then loads on the task thread.
    bool Start();
    int32_t RunHere();
    // 0 when the load succeeded, else 1.
    int32_t Run() override;

    String path;
    // Merge into the current scene: nothing is replaced, no preview is read.
    uint8_t merge = 0;
    uint8_t result = 0;
    // The preview image a scene file carries, when the load replaces the scene.
    RgbPixelBuffer preview;
};

OpenFileTask& GetOpenFileTask();

}  // namespace mireo
