#include "core/foundation/JobPool.h"

#include <xmmintrin.h>

#include <cstring>

namespace mireo {

struct JobPool::Job {
    WorkFunction work;
    void* jobData;
    FinishFunction finish;
    void* finishData;
    std::atomic<int64_t> remaining;
    std::atomic<int64_t> unfinished;
};

namespace {

struct WorkerStart {
    uint64_t index;
    JobPool* pool;
};

} // namespace

JobPool::JobPool(uint64_t count, void* data, bool pin)
    : userData(data), pinned(pin)
{
    jobs = new Job*[JobStackSize];
    jobCapacity = JobStackSize;
    if (count == 0)
        count = GetProcessorCount();
    if (count > MaxThreads)
        count = MaxThreads;
    threadCount = count;
    startBarrier.SetExpected(static_cast<int32_t>(count));
    goBarrier.SetExpected(static_cast<int32_t>(count));
    endBarrier.SetExpected(static_cast<int32_t>(count));
    if (count > 1) {
        const int32_t level = GetThreadPriorityLevel(GetCurrentThreadHandle());
        for (uint64_t i = 1; i < count; ++i) {
            auto* start = new WorkerStart{i, this};
            ThreadHandle worker = StartThread(&JobPool::WorkerEntry, start,
                                              pinned ? static_cast<int32_t>(i) : -1, 3);
            if (!worker) {
                // Run with the workers that did start.
                delete start;
                threadCount = i;
                startBarrier.SetExpected(static_cast<int32_t>(i));
                goBarrier.SetExpected(static_cast<int32_t>(i));
                endBarrier.SetExpected(static_cast<int32_t>(i));
                break;
            }
            SetThreadPriorityLevel(worker, level);
            workers[workerCount++] = worker;
        }
    }
    startBarrier.Wait();
}

JobPool::~JobPool()
{
    Destroy();
    delete[] jobs;
}

void JobPool::AddJob(WorkFunction work, void* jobData, uint64_t itemCount,
                     FinishFunction finish, void* finishData)
{
    // No items: one item without work, so finish still runs once.
    if (itemCount == 0)
        work = nullptr;
    const int64_t items = itemCount == 0 ? 1 : static_cast<int64_t>(itemCount);
    Job* job = new Job{work, jobData, finish, finishData, {items}, {items}};
    pendingJobs.fetch_add(1);
    jobLock.Lock();
    if (jobTop.load(std::memory_order_relaxed) == jobCapacity) {
        // More jobs pending than the stack holds: grow it.
        Job** grown = new Job*[jobCapacity * 2ull];
        std::memcpy(grown, jobs, jobCapacity * sizeof(Job*));
        delete[] jobs;
        jobs = grown;
        jobCapacity *= 2;
    }
    const uint32_t top = jobTop.load(std::memory_order_relaxed);
    jobs[top] = job;
    jobTop.store(top + 1, std::memory_order_relaxed);
    jobLock.Unlock();
}

void JobPool::Work()
{
    goBarrier.Wait();
    RunJobs(0);
    endBarrier.Wait();
}

void JobPool::RunJobs(uint64_t thread)
{
    while (pendingJobs.load() != 0) {
        // Items of popped jobs may still run elsewhere: poll until the
        // stack has a job again or nothing is pending.
        if (jobTop.load(std::memory_order_relaxed) == 0) {
            _mm_pause();
            continue;
        }
        Job* job = nullptr;
        int64_t item = 0;
        jobLock.Lock();
        const uint32_t top = jobTop.load(std::memory_order_relaxed);
        if (top > 0) {
            job = jobs[top - 1];
            const int64_t before = job->remaining.fetch_sub(1);
            item = before - 1;
            if (before == 1)
                jobTop.store(top - 1, std::memory_order_relaxed);
        }
        jobLock.Unlock();
        if (!job)
            continue;
        if (job->work)
            job->work(thread, job->jobData, item);
        if (job->unfinished.fetch_sub(1) == 1) {
            if (job->finish)
                job->finish(thread, job->finishData);
            delete job;
            pendingJobs.fetch_sub(1);
        }
    }
}

int32_t JobPool::WorkerEntry(void* argument)
{
    auto* start = static_cast<WorkerStart*>(argument);
    const uint64_t index = start->index;
    JobPool* pool = start->pool;
    delete start;
    // Flush denormal results to zero and read denormal inputs as zero.
    _mm_setcsr(_mm_getcsr() | 0x8040);
    pool->startBarrier.Wait();
    for (;;) {
        pool->goBarrier.Wait();
        if (pool->stopping.load())
            return 0;
        pool->RunJobs(index);
        pool->endBarrier.Wait();
    }
}

void JobPool::Destroy()
{
    stopping.store(true);
    if (workerCount > 0) {
        goBarrier.Wait();
        for (uint32_t i = 0; i < workerCount; ++i)
            WaitForThread(workers[i]);
        workerCount = 0;
        threadCount = 1;
        goBarrier.SetExpected(1);
        endBarrier.SetExpected(1);
    }
    if (pinned) {
        ResetThreadProcessor();
        pinned = false;
    }
    stopping.store(false);
}

} // namespace mireo
