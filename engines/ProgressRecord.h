#pragma once
// The progress record of a render job: the stage and completed fraction
// that engines report, the limits the render runs under and what the
// status line reads. Used by one thread at a time.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/PlainRefCounted.h"

namespace mireo {

class ProgressRecord : public PlainRefCounted {
public:
    // Stages whose progress line names them.
    static constexpr uint32_t kSynchronizing = 7;
    static constexpr uint32_t kSubscribingClient = 18;
    static constexpr uint32_t kShuttingDownServer = 19;
    static constexpr uint32_t kShuttingDownClient = 20;

    ProgressRecord() = default;

    // Back to the initial values (the count word stays).
    void Reset() { *this = ProgressRecord(); }
    // The progress line of the record's stage: its name where it has one,
    // else the completed percentage.
    void FormatLine(String& out) const;

    uint32_t stage = 0;
    // Completed fraction, 0 to 1.
    float value = 0.0f;
    uint32_t passCounters[2] = {1, 1};
    int32_t timeLimit = 0;
    float sampleLimit = 0.0f;
    float samplesPerPixel = 0.0f;
    int64_t lastUpdateTime = 0;
    int64_t startTime = 0;
    uint8_t fractionProgress = 0;
    uint16_t factors[2] = {1, 1};
};

}  // namespace mireo
