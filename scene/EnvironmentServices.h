#pragma once
// What the environments need of the layers above them, installed by the
// render-core set-up at start-up: writing a line to a kernel's log, and the
// running byte of a render job (which builds poll and "Stop Building"
// clears). Without an installed writer log lines are dropped; without a job
// (or a lookup) a shared byte that stays set is read.

#include <cstdint>

#include "core/object/ObjectRef.h"
#include "core/object/PlainRefCounted.h"

namespace mireo {

class Kernel;
class Object;

struct EnvironmentServices {
    // Writes one line (its "\n" included) to the kernel's log stream,
    // attaching a stream that drops all text when the kernel has none.
    using LogWriter = void (*)(Kernel* kernel, const char* text);
    // The address of the job's running byte.
    using RunningByteLookup = uint8_t* (*)(PlainRefCounted* job);
    // The render camera or scene slot of a job, or without a job those of
    // the kernel's current scene; null when there is neither.
    enum class JobSlot { Camera, Scene };
    using JobSlotLookup = ObjectRef* (*)(PlainRefCounted* job, Kernel* kernel, JobSlot slot);
    // Whether the job asks the accelerators to skip their scene preparation.
    using PreparationSkipQuery = bool (*)(PlainRefCounted* job);

    // The "Passive Emitter" switch of an appearance (false without a query).
    using PassiveEmitterQuery = bool (*)(const Object& appearance);
    // The area factor of an emittance for an emitting surface of that area
    // (1/area for power units that are not per square metre, else 1);
    // without a query the emittance's own factor is used.
    using AreaFactorQuery = float (*)(const Object& emittance, float area);

    static inline LogWriter logWriter = nullptr;
    static inline RunningByteLookup runningByteLookup = nullptr;
    static inline JobSlotLookup jobSlotLookup = nullptr;
    static inline PreparationSkipQuery preparationSkipQuery = nullptr;
    static inline PassiveEmitterQuery passiveEmitterQuery = nullptr;
    static inline AreaFactorQuery areaFactorQuery = nullptr;

    static void WriteLog(Kernel* kernel, const char* text)
    {
        if (logWriter != nullptr && kernel != nullptr) {
            logWriter(kernel, text);
        }
    }
    static ObjectRef* Slot(PlainRefCounted* job, Kernel* kernel, JobSlot slot)
    {
        return jobSlotLookup != nullptr ? jobSlotLookup(job, kernel, slot) : nullptr;
    }
    static bool SkipsPreparation(PlainRefCounted* job)
    {
        return job != nullptr && preparationSkipQuery != nullptr && preparationSkipQuery(job);
    }
    // The byte a build polls: the job's, or the default job's (set once,
    // never cleared) when there is no job.
    static uint8_t* RunningByte(PlainRefCounted* job)
    {
        static uint8_t defaultRunning = 1;
        if (job == nullptr || runningByteLookup == nullptr) {
            return &defaultRunning;
        }
        uint8_t* byte = runningByteLookup(job);
        return byte != nullptr ? byte : &defaultRunning;
    }
};

}  // namespace mireo
