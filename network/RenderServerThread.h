#pragma once
// The thread of every worker of a distributed render: it renders whole
// passes with its own engine into the shared film under the tracer's film
// lock, or takes region parts from the part scheduler. Its owner fills the
// fields before the start; afterwards only the thread writes them, except
// stopRequested.

#include <atomic>
#include <cstdint>

#include "core/foundation/Thread.h"
#include "core/object/ObjectRef.h"

namespace mireo {

class DistributedRayTracer;
class Film;
class FrameScheduler;
class PartScheduler;
class RayTracer;

class RenderServerThread : public Thread {
public:
    RenderServerThread() = default;
    // Waits for a thread that still runs: its engine has been told to stop
    // by then, so the wait ends (never a forced termination mid-merge).
    ~RenderServerThread() override;

    // The thread body; 0 on success, 1 on failure (also stored in failed).
    int32_t Run() override;
    // The loop of a local worker with a part scheduler; false when a part
    // failed to render.
    bool RunLocalParts(bool& ok);
    // Waits for the thread (when started) and closes its handle; true when
    // no thread is left behind.
    bool Join();

    // The worker's engine; empty for the listener and frame threads.
    ObjectRef engine;
    PartScheduler* partScheduler = nullptr;
    FrameScheduler* frameScheduler = nullptr;
    uint32_t workerIndex = 0;
    // Worker threads in the render: the film's count at the start.
    uint32_t serverThreads = 0;
    // Processor the thread is pinned to; -1 for none.
    int32_t processorIndex = -1;
    // 1 when the run ended in failure; written before running is cleared.
    std::atomic<uint32_t> failed{0};
    uint8_t stopState = 0;
    uint8_t mapsOffered = 0;
    uint8_t listenerMode = 0;
    uint8_t remoteParts = 0;
    std::atomic<uint8_t> stopRequested{0};
    Film* film = nullptr;
    DistributedRayTracer* tracer = nullptr;
};

}  // namespace mireo
