#pragma once
// The status record of a render job: what part scheduling, the network log
// and the driver host read while a job runs. Used by one thread at a time.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class JobStatusRecord : public PlainRefCounted {
public:
    JobStatusRecord() = default;

    uintptr_t owner = 0;
    // Part scheduling changes a part's state only while this is set.
    uint8_t acceptsParts = 0;
    uint32_t partsDone = 0;
    uint32_t partsRunning = 0;
    uint32_t passCount = 1;
    uint32_t partCount = 1;
    String message;
    uint32_t samplesDone = 0;
    uint32_t nodesActive = 0;
    UIntArray partStates;
};

// The status of a job that holds none.
inline JobStatusRecord& SharedDefaultJobStatus()
{
    return SharedDefaultSlot<JobStatusRecord, DefaultRank::SharedDefaultJobStatus>::Get();
}
template <>
struct SharedDefaultOf<JobStatusRecord> {
    static JobStatusRecord& Get() { return SharedDefaultJobStatus(); }
};

}  // namespace mireo
