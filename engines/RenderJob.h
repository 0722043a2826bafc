#pragma once
// One render: the objects it renders and the bytes through which the
// controller steers the engines, shared by every module that takes part
// through its engine context. The control bytes are written by controller
// threads and polled by render threads without a lock; everything else is
// set up before the workers start.

#include <cstdint>

#include "core/object/Object.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/Ref.h"
#include "core/object/StaticDefault.h"
#include "engines/NodeStatus.h"
#include "engines/NodeTable.h"
#include "engines/PartStatusMap.h"
#include "engines/ProgressRecord.h"

namespace mireo {

// The callback engines call with its user data at every check while the
// job's callback byte is set.
using JobProgressCallback = ProgressCallback;

class RenderJob : public PlainRefCounted {
public:
    RenderJob() = default;

    // The run bytes of a job about to render: running, nothing else set,
    // no progress callback.
    void ResetRunBytes()
    {
        running = 1;
        stopRequested = callbackInstalled = deviceStop = 0;
        progressCallback = nullptr;
        progressUserData = nullptr;
        passDone = precomputeOnly = precomputeLocked = renderModeFlag = 0;
    }
    // True while engines may go on: running and no stop request.
    bool MayContinue() const { return running != 0 && stopRequested == 0; }

    // Released last, last declared first.
    ObjectRef kernel;
    ObjectRef scene;
    // A clone of the scene's active camera made when the job is prepared.
    ObjectRef camera;
    ObjectRef display;
    // 1 while the render may go on; engines end when it reads 0.
    uint8_t running = 1;
    // Ends the engine at its next check without clearing running.
    uint8_t stopRequested = 0;
    uint8_t callbackInstalled = 0;
    // Passed on to the devices of engines that render on their own.
    uint8_t deviceStop = 0;
    JobProgressCallback progressCallback = nullptr;
    void* progressUserData = nullptr;
    // Set each time a finished pass was recorded in the progress record.
    uint8_t passDone = 0;
    // Part rendering: the first pass only precomputes; later passes use it.
    uint8_t precomputeOnly = 0;
    uint8_t precomputeLocked = 0;
    // Whether the wrapped engine reports render mode 3.
    uint8_t renderModeFlag = 0;
    // Tested by the render threads; cleared when the user lets rendering go on.
    uint8_t paused = 0;
    // The accelerators gather the scene but leave their structures unbuilt.
    uint8_t skipPreparation = 0;
    // Released first, last declared first; created on demand.
    Ref<PartStatusMap> partStatus;
    Ref<ProgressRecord> progress;
    Ref<NodeStatus> nodeStatus;
    Ref<NodeTable> nodeTable;
};

// The job of an engine context that has none: running, all else empty.
inline RenderJob& SharedDefaultRenderJob()
{
    return SharedDefaultSlot<RenderJob, DefaultRank::SharedDefaultRenderJob>::Get();
}
template <>
struct SharedDefaultOf<RenderJob> {
    static RenderJob& Get() { return SharedDefaultRenderJob(); }
};

}  // namespace mireo
