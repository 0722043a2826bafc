#pragma once
// The progress record of a render job: the stage and completed fraction
// that engines report, the limits the render runs under, the thread or
// device count and network role the status line shows. Fields are plain
// values written by render threads and read by the interface without a
// lock; a reader may see a line that mixes two updates.

#include <cstdint>

#include "core/foundation/String.h"
#include "core/object/PlainRefCounted.h"

namespace mireo {

class ProgressRecord : public PlainRefCounted {
public:
    // Stages with a fixed meaning for the render loops.
    static constexpr uint32_t kIdle = 0;
    static constexpr uint32_t kBuildingEnvironment = 1;
    static constexpr uint32_t kRayTracing = 2;
    static constexpr uint32_t kSamplesPerPixel = 3;
    static constexpr uint32_t kShuttingDown = 4;
    static constexpr uint32_t kSynchronizing = 7;
    static constexpr uint32_t kPrecomputationPass = 12;
    static constexpr uint32_t kPreparingProject = 17;
    static constexpr uint32_t kSubscribingClient = 18;
    static constexpr uint32_t kShuttingDownServer = 19;
    static constexpr uint32_t kShuttingDownClient = 20;
    static constexpr uint32_t kLastNamedStage = 30;

    ProgressRecord() = default;

    // Back to the initial values (the count word stays).
    void Reset() { *this = ProgressRecord(); }
    // The one-line progress text: the stage text, the thread (or device)
    // count and the network role, e.g. "Ray Tracing : 12 s/p (Threads: 8) [Server]".
    void FormatLine(String& out) const;
    // The literal text of a stage; empty for stage 0, the computed stages
    // (3 and 12) and stages past the last named one.
    static const char* StageText(uint32_t stage);

    uint32_t stage = 0;
    // Completed fraction, 0 to 1.
    float value = 0.0f;
    uint32_t passCounters[2] = {1, 1};
    int32_t timeLimit = 0;
    float sampleLimit = 0.0f;
    float samplesPerPixel = 0.0f;
    // Seconds since 1970 when samplesPerPixel was last updated.
    int64_t lastUpdateTime = 0;
    int64_t startTime = 0;
    // The remaining time is estimated from value instead of the limits.
    uint8_t fractionProgress = 0;
    // Supersampling factors of the film (x, y).
    uint16_t factors[2] = {1, 1};
    // Worker threads of the engine, and render devices of a device engine.
    uint32_t threads = 1;
    uint32_t devices = 1;
    // The render's network role.
    uint8_t server = 0;
    uint8_t client = 0;
    // The engine counts devices rather than threads.
    uint8_t countsDevices = 0;
    // Current pass of a multi-pass precomputation (from 0) and their number.
    uint32_t pass = 0;
    uint32_t passCount = 1;
};

}  // namespace mireo
