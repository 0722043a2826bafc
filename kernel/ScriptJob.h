#pragma once
// The records a script run shares with its caller: the job (counters,
// current and failing line, control flags, render callbacks), the step table
// and the hooks of single command lines.

#include <atomic>
#include <cstdint>

#include "core/foundation/String.h"
#include "kernel/ScriptCallback.h"
#include "core/object/Ref.h"

namespace mireo {

enum ScriptStepKind : uint32_t {
    PluginStep = 1,
    MessageStep = 2,
    SetStep = 3,
    ShellStep = 4,
    LoadStep = 5,    // a message beginning "Load "
    RenderStep = 6,  // the message "Render" or "Resume"
};

// One reported step of a run.
struct ScriptStep {
    uint32_t kind = 0;
    // Wall-clock seconds since 1970, truncated to 32 bits.
    uint32_t time = 0;
    // 1 when its line, or a later line that reported no step, failed.
    uint32_t failed = 0;
    // The line number within its own file.
    uint32_t line = 0;
    String text;
};

// One run, shared by its lines and included files. Owned by the caller.
struct ScriptJob {
    static constexpr uint32_t kNoLine = 0xFFFFFFFFu;

    uint32_t stepCount = 0;
    uint32_t renderCount = 0;
    uint32_t currentLine = 0;
    uint32_t failingLine = kNoLine;
    uint8_t recordFailure = 1;
    uint8_t stopOnError = 0;
    uint8_t exitRequested = 0;
    // Set by the job's owner, from any thread, to end the run before its next line.
    std::atomic<uint8_t> stopRequested{0};
    // Invoked just before and just after a "Render" or "Resume" message.
    Ref<ScriptCallback> renderStarting;
    Ref<ScriptCallback> renderFinished;
};

// Intercepts the lines of a single command; a null hook lets the line go on.
struct ScriptHooks {
    Ref<ScriptCallback> message;
    Ref<ScriptCallback> setText;
    Ref<ScriptCallback> setValue;
    Ref<ScriptCallback> get;
    Ref<ScriptCallback> getValues;
};

}  // namespace mireo
