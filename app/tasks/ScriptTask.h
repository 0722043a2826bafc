#pragma once
// Runs a script file or the start-up script in two passes: an inspection
// that checks and counts every line without executing anything, and the
// execution. The interface polls ReportProgress while it runs.

#include <cstdint>
#include <ctime>

#include "app/tasks/BackgroundTask.h"
#include "core/foundation/String.h"
#include "core/object/CommandTrustScope.h"
#include "kernel/ScriptJob.h"

namespace mireo {

// 1 while an execution pass runs: the render preparation then packs the
// project for network clients itself.
extern uint8_t ScriptExecutionActive;

class ScriptTask : public BackgroundTask {
public:
    ScriptTask() = default;

    // Waits for an earlier run, then starts Run on the task thread. The
    // caller sets the script members and the pass flags before.
    bool Start();
    // Run on the calling thread (console mode and the inspection).
    int32_t RunHere();
    // 1 when the last pass that ran succeeded, else 0.
    int32_t Run() override;
    // The render-job fraction done; text receives the status line.
    float ReportProgress(String& text) const;

    String scriptFile;
    // When not empty it is run and the script file is ignored.
    String commandLineScript;
    uint8_t result = 0;
    uint8_t inspect = 1;
    uint8_t execute = 1;
    uint8_t stopOnError = 1;
    uint8_t exitRequested = 0;
    uint32_t stepCount = 0;
    uint32_t renderJobCount = 0;
    ScriptJob progress;
    int64_t startTime = 0;
    int64_t endTime = 0;
    uint32_t pausedSeconds = 0;
    Ref<ScriptCallback> beforeRender;
    Ref<ScriptCallback> afterRender;
    // Scripts of the local user are trusted; a peer's are not.
    CommandTrust trust = CommandTrust::Trusted;

private:
    void ResetProgress();
    bool RunPass(bool executing);
};

// The task of the main window's script command and of the start-up script.
ScriptTask& GetScriptTask();

}  // namespace mireo
