#pragma once

#include <atomic>
#include <cstdint>

#include "core/foundation/Barrier.h"
#include "core/foundation/Mutex.h"
#include "core/foundation/Thread.h"

namespace mireo {

// Runs indexed work items on a fixed set of worker threads plus the thread
// that calls Work. Jobs may push further jobs while the pool runs; all of
// them complete within the same Work.
class JobPool {
public:
    // Called once per item; thread 0 is the thread in Work, workers are
    // 1 .. ThreadCount() - 1.
    using WorkFunction = void (*)(uint64_t thread, void* jobData, int64_t item);
    // Called once after the last item of a job has completed.
    using FinishFunction = void (*)(uint64_t thread, void* finishData);

    static constexpr uint64_t MaxThreads = 128;
    static constexpr uint32_t JobStackSize = 100000;

    // threadCount 0 takes GetProcessorCount(); at most MaxThreads. Returns
    // when every worker runs. Pinned workers are placed by their index.
    explicit JobPool(uint64_t threadCount = 0, void* userData = nullptr, bool pinned = false);
    ~JobPool();
    JobPool(const JobPool&) = delete;
    JobPool& operator=(const JobPool&) = delete;

    // Callable from any thread, also from work and finish functions. An
    // item count of 0 makes a job that only calls finish.
    void AddJob(WorkFunction work, void* jobData, uint64_t itemCount,
                FinishFunction finish = nullptr, void* finishData = nullptr);

    // Runs jobs on the calling thread and every worker until none is pending.
    // One thread at a time.
    void Work();

    // Stops and joins the workers; the destructor calls it.
    void Destroy();

    uint64_t ThreadCount() const { return threadCount; }
    void* UserData() const { return userData; }
    bool Pinned() const { return pinned; }

    static int32_t WorkerEntry(void* start);

private:
    struct Job;

    void RunJobs(uint64_t thread);

    std::atomic<bool> stopping{false};
    ThreadHandle workers[MaxThreads - 1] = {};
    uint32_t workerCount = 0;
    uint64_t threadCount = 1;
    Barrier startBarrier;
    Barrier goBarrier;
    Barrier endBarrier;
    void* userData = nullptr;
    Mutex jobLock;
    // Written under jobLock; read without it only to skip an empty stack.
    std::atomic<uint32_t> jobTop{0};
    uint32_t jobCapacity = 0;
    std::atomic<int64_t> pendingJobs{0};
    Job** jobs = nullptr;
    bool pinned = false;
};

} // namespace mireo
