#pragma once
// The record a production render carries: the kernel and the film it
// renders into, the callbacks of its owner, its timing, the engine context
// the engines reach the job through, and a copy of the render settings.
// Its owner keeps it for the whole render (the kernel's render message on
// its stack, a background render task embedded).

#include <cstdint>

#include "core/foundation/String.h"
#include "engines/EngineContext.h"
#include "scene/RenderSettings.h"

namespace mireo {

class Film;
class Kernel;
struct RenderBatch;

// Called once when the render has ended.
using RenderCompletionCallback = void (*)(uint64_t userData, RenderBatch& batch);
// Told of every file the frame saving writes (path null for a result
// without a file).
using RenderOutputCallback = void (*)(uint64_t userData, const char* path, uint32_t frame, int32_t selector,
                                      uint32_t namedChannels, uint32_t relightChannels);

struct RenderBatch {
    // Seconds left of the render from the progress record of the job, the
    // start time and the excluded seconds; -1 without an estimate.
    int32_t GetRemainingSeconds(int64_t now) const;
    int32_t GetRemainingSeconds() const;

    Kernel* kernel = nullptr;
    Film* film = nullptr;
    RenderCompletionCallback completionCallback = nullptr;
    uint64_t completionUserData = 0;
    RenderOutputCallback outputCallback = nullptr;
    uint64_t outputUserData = 0;
    // Seconds since 1970: set when the project is prepared and when the
    // render returns.
    int64_t startTime = 0;
    int64_t endTime = 0;
    // Seconds the interface spent in its own modal work; not render time.
    uint32_t excludedSeconds = 0;
    EngineContext engineContext;
    // Part grid of the active engine, 1 by 1 when it renders in one piece.
    uint32_t partColumns = 1;
    uint32_t partRows = 1;
    String outputFileName = "output.png";
    RenderSettings renderSettings;
};

// Ends a production render: the batch's job leaves the render list, the
// context keeps a fresh job showing the last render's state, and the
// completion callback is told. Always true.
bool FinishRender(RenderBatch& batch);

}  // namespace mireo
