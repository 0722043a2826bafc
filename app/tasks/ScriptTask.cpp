#include "app/tasks/ScriptTask.h"

#include <cstdio>

#include "core/runtime/LogStream.h"
#include "kernel/Kernel.h"
#include "kernel/ScriptInterpreter.h"

namespace mireo {

uint8_t ScriptExecutionActive = 0;

namespace {

void LogQuoted(LogStream& log, const char* what, const String& name)
{
    log.WriteText(what).WriteText("\"").WriteText(name.GetText()).WriteText("\"\n");
}

}  // namespace

bool ScriptTask::Start()
{
    if (!ReleaseFinishedThread()) {
        return false;
    }
    startTime = int64_t(std::time(nullptr));
    pausedSeconds = 0;
    return StartThread();
}

int32_t ScriptTask::RunHere()
{
    PrepareRunHere();
    startTime = int64_t(std::time(nullptr));
    pausedSeconds = 0;
    return Run();
}

void ScriptTask::ResetProgress()
{
    progress.stepCount = 0;
    progress.renderCount = 0;
    progress.currentLine = 0;
    progress.failingLine = ScriptJob::kNoLine;
    progress.recordFailure = 1;
    progress.stopOnError = 0;
    progress.exitRequested = 0;
    progress.stopRequested.store(0);
    progress.renderStarting.Release();
    progress.renderFinished.Release();
}

bool ScriptTask::RunPass(bool executing)
{
    Kernel* kernel = TaskKernel();
    if (kernel == nullptr) {
        TaskLog().WriteText("Fatal error during ")
            .WriteText(executing ? "script execution" : "script inspection")
            .WriteText("!\n");
        return false;
    }
    const ScriptInterpreter interpreter(trust);
    const CommandTrustScope scope(trust);
    if (commandLineScript.IsEmpty()) {
        return interpreter.RunFile(scriptFile, *kernel, progress, executing);
    }
    return interpreter.RunText(commandLineScript, *kernel, progress, executing);
}

int32_t ScriptTask::Run()
{
    const bool commandLine = !commandLineScript.IsEmpty();
    LogStream& log = TaskLog();
    bool succeeded = false;
    result = 0;
    if (inspect != 0) {
        if (commandLine) {
            log.WriteText("Inspecting command line\n");
        } else {
            LogQuoted(log, "Inspecting script ", scriptFile);
        }
        ResetProgress();
        try {
            succeeded = RunPass(false);
        } catch (...) {
            succeeded = false;
            log.WriteText("Fatal error during script inspection!\n");
        }
        stepCount = progress.stepCount;
        renderJobCount = progress.renderCount;
        exitRequested = progress.exitRequested;
    }
    if (execute != 0) {
        if (commandLine) {
            log.WriteText("Executing command line\n");
        } else {
            LogQuoted(log, "Executing script ", scriptFile);
        }
        ResetProgress();
        progress.stopOnError = stopOnError;
        progress.renderStarting = beforeRender;
        progress.renderFinished = afterRender;
        ApplyRenderPriority();
        const uint8_t wasActive = ScriptExecutionActive;
        ScriptExecutionActive = 1;
        try {
            succeeded = RunPass(true);
        } catch (...) {
            succeeded = false;
            log.WriteText("Fatal error during script execution!\n");
        }
        ScriptExecutionActive = wasActive;
        LogDuration(std::time_t(startTime));
    }
    result = succeeded ? 1 : 0;
    endTime = int64_t(std::time(nullptr));
    return result;
}

float ScriptTask::ReportProgress(String& text) const
{
    const uint32_t done = progress.renderCount;
    const uint32_t currentLine = progress.currentLine;
    char line[160];
    if (progress.recordFailure != 0) {
        std::snprintf(line, sizeof line, "Render Job %u/%u, Line %u", done, renderJobCount, currentLine);
    } else {
        std::snprintf(line, sizeof line, "Render Job %u/%u, Line %u, Failure at line %u", done, renderJobCount,
                      currentLine, progress.failingLine);
    }
    text = String(line);
    // A script without render jobs shows no progress rather than a division by zero.
    return renderJobCount == 0 ? 0.0f : float(done) / float(renderJobCount);
}

ScriptTask& GetScriptTask()
{
    static ScriptTask task;
    return task;
}

}  // namespace mireo
