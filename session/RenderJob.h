#pragma once
// One render: the objects it renders and the bytes through which hosts
// steer the engines. Used by one thread at a time, except the control bytes,
// which render threads read without a lock.

#include <cstdint>

#include "core/object/Object.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/Ref.h"
#include "core/object/StaticDefault.h"
#include "session/JobStatusRecord.h"
#include "session/NodeTable.h"

namespace mireo {

using JobProgressCallback = void (*)(void* userData);

class RenderJob : public PlainRefCounted {
public:
    RenderJob() = default;

    // Released last, last declared first.
    ObjectRef kernel;
    ObjectRef scene;
    ObjectRef camera;
    ObjectRef display;
    uint8_t changed = 1;
    uint8_t running = 0;
    uint8_t stopRequested = 0;
    // Tested by the render threads; cleared when the user lets rendering go on.
    uint8_t paused = 0;
    JobProgressCallback progressCallback = nullptr;
    void* progressUserData = nullptr;
    // Released first, last declared first.
    Ref<JobStatusRecord> status;
    Ref<PlainRefCounted> progress;
    Ref<PlainRefCounted> nodeStatus;
    Ref<NodeTable> nodeTable;
};

// The job of an engine context that has none.
inline RenderJob& SharedDefaultRenderJob()
{
    return SharedDefaultSlot<RenderJob, DefaultRank::SharedDefaultRenderJob>::Get();
}
template <>
struct SharedDefaultOf<RenderJob> {
    static RenderJob& Get() { return SharedDefaultRenderJob(); }
};

}  // namespace mireo
