#pragma once

#include <atomic>
#include <cstdint>

namespace mireo {

// Platform record behind a thread handle.
struct ThreadControl;
using ThreadHandle = ThreadControl*;
using ThreadFunction = int32_t (*)(void* argument);

// Base of every threaded object: a derived class implements Run.
class Thread {
public:
    Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // Terminates the thread when Run is still running, closes the handle.
    virtual ~Thread();

    virtual int32_t Run() = 0;

    // False when `handle` is set or the thread cannot be created. A processor
    // index >= 0 places the new thread (see SetThreadProcessor).
    bool Start(int32_t processorIndex = -1, int32_t mode = 3);

    // Start routine: Run inside a catch-all (an exception gives -1), then
    // `running` = 0; the result is the thread's exit code.
    static int32_t EntryPoint(void* thread);

    ThreadHandle handle = nullptr;
    // 1 from Start until Run has returned or the thread was terminated.
    std::atomic<bool> running{false};
};

// Starts start(argument) on a new thread, placed as by SetThreadProcessor
// when processorIndex >= 0. Null when the thread cannot be created.
ThreadHandle StartThread(ThreadFunction start, void* argument,
                         int32_t processorIndex = -1, int32_t mode = 3);

// Waits for the thread to end and closes the handle; exitCode (optional)
// receives the exit code. False for a null handle or when the wait fails
// (the handle then stays open).
bool WaitForThread(ThreadHandle handle, int32_t* exitCode = nullptr);

// Without a flag, or when *running is set: terminates the thread (it ends
// at its next cancellation point; this waits for that) and clears the flag.
// Then closes the handle. A thread whose flag is clear keeps running.
bool KillThread(ThreadHandle handle, std::atomic<bool>* running = nullptr);

// Handle that always means the calling thread; never waited for or closed.
ThreadHandle GetCurrentThreadHandle();

// Priority levels 1 lowest, 2 below normal, 3 normal, 4 above normal,
// 5 highest. Get answers 0 for idle or real-time scheduling, -1 on error.
int32_t GetThreadPriorityLevel(ThreadHandle handle);
// Any level outside 1..5 sets normal. False when the platform refuses.
bool SetThreadPriorityLevel(ThreadHandle handle, int32_t level);

// Processors the process may run on, over all processor groups; a group
// holds at most 64 processors.
uint32_t GetProcessorCount();
uint32_t GetProcessorGroupCount();
// Processors of every group when all groups are equal, else 0.
uint32_t GetCommonGroupSize();

// Places a thread by processor index (taken modulo the processor count).
// Modes: 0 all processors; 1 and 3 every processor of the index's group;
// any other mode exactly that processor. A negative index changes nothing
// and succeeds.
bool SetThreadProcessor(ThreadHandle handle, int32_t processorIndex, int32_t mode);
// The calling thread may run on all processors again.
bool ResetThreadProcessor();

// Splits processorCount processors into the fewest groups of at most 64,
// as evenly as possible; writes the group sizes and returns the group count.
uint32_t SplitProcessorGroups(uint32_t processorCount, uint32_t* groupSizes);
// Finds the group of processor p (0 <= p < sum of groupSizes), its position
// in the group and the group's width. commonSize is the size of every
// group, or 0 when the groups differ.
void LocateProcessor(const uint32_t* groupSizes, uint32_t groupCount, uint32_t commonSize,
                     uint32_t p, uint32_t& group, uint32_t& processor, uint32_t& width);

} // namespace mireo
