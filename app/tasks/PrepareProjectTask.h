#pragma once
// Runs just before a network render in which this machine serves clients:
// the active engine packs the project for them with the render settings of
// the render about to start. The task works on its own copy of the
// settings, so the interface may go on editing the scene's.

#include <cstdint>

#include "app/tasks/BackgroundTask.h"
#include "scene/RenderSettings.h"

namespace mireo {

class PrepareProjectTask : public BackgroundTask {
public:
    // Waits for an earlier run, copies the settings and the argument, starts
    // the thread. False (settings unused) when it cannot wait or start.
    bool Start(const RenderSettings& renderSettings, int32_t argument);
    int32_t RunHere(const RenderSettings& renderSettings, int32_t argument);
    // 0; 1 when the packing threw (the scene's settings are back in place).
    int32_t Run() override;

    RenderSettings settings;
    // Kept for the caller (the interface's resume choice).
    int32_t argument = 0;
};

PrepareProjectTask& GetPrepareProjectTask();

}  // namespace mireo
