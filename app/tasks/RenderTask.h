#pragma once
// The production render on a task thread: the current scene of the
// application kernel rendered into the kernel's film with the render
// settings kept in the task's controller. One static task exists; a second
// start waits for the first render to end. StopAllRenders asks every
// registered render to stop, not only this task's.

#include <atomic>
#include <cstdint>

#include "app/shell/AppServices.h"
#include "core/foundation/Thread.h"
#include "session/RenderBatch.h"

namespace mireo {

class Film;
class Kernel;

class RenderTask : public Thread {
public:
    RenderTask() = default;
    ~RenderTask() override = default;

    // The program's task; its status is installed for the interface.
    static RenderTask& Instance();

    // Waits for an earlier run (false when that wait fails), then starts a
    // thread that renders: restart true for a new render, false to resume.
    bool Start(bool restart);
    // The same render on the calling thread, for console runs: 0 when it
    // succeeded, -1 otherwise.
    int32_t RunHere(bool restart);
    // The thread body: 0 after a successful render, else 1.
    int32_t Run() override;

    static bool StopAllRenders();

    // What the task renders: the application kernel and its film unless the
    // owner points it elsewhere.
    Kernel* kernel = nullptr;
    Film* film = nullptr;

    std::atomic<int32_t> result{0};
    RenderBatch controller;
    // The last render's start and end in seconds since the epoch (end 0
    // while it runs), read by the interface's timing queries.
    RenderTaskStatus status;

private:
    Kernel* Target() const;
    bool Render(bool restart);

    bool restart_ = true;
};

// Sets the calling thread's priority from the render settings: the
// setting (-2 to 2, -1 before any render) plus 3.
void RaiseToRenderPriority(ThreadHandle thread);

}  // namespace mireo
