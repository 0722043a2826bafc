#pragma once
// The shape of every background task: a Thread with one run operation and
// at most one worker thread at a time. The windowed modes start a task on
// its thread and poll `running`; the console runs the same operation on the
// calling thread (RunHere), so headless runs behave like windowed ones.
//
// A derived task copies its arguments into its members, then calls
// StartThread or runs Run itself. Destroying a task whose thread still runs
// terminates that thread (Thread's destructor).

#include <cstdint>
#include <ctime>

#include "core/foundation/Thread.h"

namespace mireo {

class Kernel;
class LogStream;

class BackgroundTask : public Thread {
public:
    // True while Run executes on the task's own thread (not from RunHere).
    bool IsOnTaskThread() const { return onTaskThread_; }

protected:
    // Waits for the thread of an earlier start and forgets it. False when
    // the wait fails; the task is then unchanged.
    bool ReleaseFinishedThread();
    // Starts Run on a new thread, unpinned, at normal priority.
    bool StartThread();
    // Marks the coming Run as one on the calling thread.
    void PrepareRunHere() { onTaskThread_ = false; }

    // The kernel the tasks work on (the application's) and its log.
    static Kernel* TaskKernel();
    static LogStream& TaskLog();
    // "Finished in N seconds!" for a run that began at start.
    static void LogDuration(std::time_t start);
    // Raises or lowers the task thread by the render priority setting; does
    // nothing for a run on the calling thread.
    void ApplyRenderPriority() const;

private:
    bool onTaskThread_ = false;
};

}  // namespace mireo
