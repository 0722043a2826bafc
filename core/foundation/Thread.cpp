#include "core/foundation/Thread.h"

#include <cxxabi.h>
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <mutex>
#include <new>
#include <vector>

namespace mireo {

struct ThreadControl {
    explicit ThreadControl(bool isPseudo = false) : pseudo(isPseudo) {}

    pthread_t thread{};
    ThreadFunction start = nullptr;
    void* argument = nullptr;
    bool pseudo = false;
    // Kernel id, published by the thread itself when it starts.
    std::atomic<int32_t> tid{0};
    // Held while the kernel id is used, so the thread cannot end meanwhile.
    std::mutex guard;
    bool exited = false;
    int32_t exitCode = 0;
    // One for the handle, one for the thread.
    std::atomic<int32_t> references{2};
};

namespace {

ThreadControl currentThread(true);

void Release(ThreadControl* control)
{
    if (control->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete control;
}

void* ThreadMain(void* argument)
{
    auto* control = static_cast<ThreadControl*>(argument);
    control->tid.store(static_cast<int32_t>(gettid()), std::memory_order_release);
    control->tid.notify_all();
    // Also runs when the thread is cancelled.
    struct Exit {
        ThreadControl* control;
        ~Exit()
        {
            {
                std::lock_guard<std::mutex> hold(control->guard);
                control->exited = true;
            }
            Release(control);
        }
    } exit{control};
    control->exitCode = control->start(control->argument);
    return nullptr;
}

// Calls use(tid) with the kernel id of a live thread; false when the
// thread has ended.
template <typename Use>
bool WithThreadId(ThreadHandle handle, Use use)
{
    if (handle->pseudo)
        return use(static_cast<pid_t>(gettid()));
    int32_t tid;
    while ((tid = handle->tid.load(std::memory_order_acquire)) == 0)
        handle->tid.wait(0, std::memory_order_acquire);
    std::lock_guard<std::mutex> hold(handle->guard);
    if (handle->exited)
        return false;
    return use(static_cast<pid_t>(tid));
}

struct ProcessorInfo {
    uint32_t count = 1;
    uint32_t groupCount = 1;
    uint32_t commonSize = 1;
    std::vector<int> cpus;          // allowed processors, ascending
    std::vector<uint32_t> groupSizes;
    int cpuLimit = CPU_SETSIZE;     // size of the sets passed to the kernel
};

ProcessorInfo ComputeProcessorInfo()
{
    ProcessorInfo info;
    for (int limit = CPU_SETSIZE; limit <= (1 << 16) && info.cpus.empty(); limit *= 2) {
        cpu_set_t* set = CPU_ALLOC(limit);
        if (!set)
            break;
        const size_t size = CPU_ALLOC_SIZE(limit);
        CPU_ZERO_S(size, set);
        const bool known = sched_getaffinity(0, size, set) == 0;
        const bool tooSmall = !known && errno == EINVAL;
        if (known) {
            info.cpuLimit = limit;
            for (int cpu = 0; cpu < limit; ++cpu)
                if (CPU_ISSET_S(cpu, size, set))
                    info.cpus.push_back(cpu);
        }
        CPU_FREE(set);
        if (!tooSmall)
            break;
    }
    if (info.cpus.empty()) {
        long online = sysconf(_SC_NPROCESSORS_ONLN);
        if (online < 1)
            online = 1;
        if (online > CPU_SETSIZE)
            online = CPU_SETSIZE;
        for (int cpu = 0; cpu < online; ++cpu)
            info.cpus.push_back(cpu);
    }
    info.count = static_cast<uint32_t>(info.cpus.size());
    info.groupSizes.resize((info.count + 63) / 64);
    info.groupCount = SplitProcessorGroups(info.count, info.groupSizes.data());
    info.commonSize = info.groupSizes[0];
    for (uint32_t size : info.groupSizes)
        if (size != info.commonSize)
            info.commonSize = 0;
    return info;
}

const ProcessorInfo& Processors()
{
    static const ProcessorInfo info = ComputeProcessorInfo();
    return info;
}

// Taken at load, before any thread is placed, so the set is the process's.
[[maybe_unused]] const ProcessorInfo& processorsAtLoad = Processors();

// Nice value of each level 1..5; a level's band of nice values reads back
// as that level.
constexpr int niceOfLevel[6] = {0, 10, 5, 0, -5, -10};

int32_t LevelOfNice(int nice)
{
    if (nice <= -8)
        return 5;
    if (nice <= -3)
        return 4;
    if (nice <= 2)
        return 3;
    if (nice <= 7)
        return 2;
    return 1;
}

bool IsTimeShared(int policy)
{
    policy &= ~SCHED_RESET_ON_FORK;
    return policy == SCHED_OTHER || policy == SCHED_BATCH;
}

} // namespace

Thread::~Thread()
{
    if (KillThread(handle, &running))
        handle = nullptr;
}

bool Thread::Start(int32_t processorIndex, int32_t mode)
{
    if (handle)
        return false;
    running.store(true);
    ThreadHandle started = StartThread(&Thread::EntryPoint, this, processorIndex, mode);
    if (!started) {
        running.store(false);
        return false;
    }
    handle = started;
    return true;
}

// Cancellation unwinds with an exception that has no object, so catching
// it by reference binds to null.
__attribute__((no_sanitize("null"))) int32_t Thread::EntryPoint(void* argument)
{
    auto* thread = static_cast<Thread*>(argument);
    int32_t result;
    try {
        result = thread->Run();
    } catch (abi::__forced_unwind&) {
        // Cancellation by KillThread must unwind to the end.
        thread->running.store(false);
        throw;
    } catch (...) {
        result = -1;
    }
    thread->running.store(false);
    return result;
}

ThreadHandle StartThread(ThreadFunction start, void* argument, int32_t processorIndex, int32_t mode)
{
    if (!start)
        return nullptr;
    auto* control = new (std::nothrow) ThreadControl;
    if (!control)
        return nullptr;
    control->start = start;
    control->argument = argument;
    if (pthread_create(&control->thread, nullptr, ThreadMain, control) != 0) {
        delete control;
        return nullptr;
    }
    if (processorIndex >= 0)
        SetThreadProcessor(control, processorIndex, mode);
    return control;
}

bool WaitForThread(ThreadHandle handle, int32_t* exitCode)
{
    if (!handle || handle->pseudo)
        return false;
    if (pthread_join(handle->thread, nullptr) != 0)
        return false;
    if (exitCode)
        *exitCode = handle->exitCode;
    Release(handle);
    return true;
}

bool KillThread(ThreadHandle handle, std::atomic<bool>* running)
{
    if (!handle || handle->pseudo)
        return false;
    int result;
    if (pthread_equal(handle->thread, pthread_self())) {
        // A thread cannot wait for its own end: only close the handle.
        result = pthread_detach(handle->thread);
    } else if (!running || running->load()) {
        if (pthread_cancel(handle->thread) == 0 && running)
            running->store(false);
        result = pthread_join(handle->thread, nullptr);
    } else {
        result = pthread_detach(handle->thread);
    }
    if (result != 0)
        return false;
    Release(handle);
    return true;
}

ThreadHandle GetCurrentThreadHandle()
{
    return &currentThread;
}

int32_t GetThreadPriorityLevel(ThreadHandle handle)
{
    if (!handle)
        return -1;
    int32_t level = -1;
    WithThreadId(handle, [&](pid_t tid) {
        const int policy = sched_getscheduler(tid);
        if (policy < 0)
            return false;
        if (!IsTimeShared(policy)) {
            level = 0;
            return true;
        }
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
        if (nice == -1 && errno != 0)
            return false;
        level = LevelOfNice(nice);
        return true;
    });
    return level;
}

bool SetThreadPriorityLevel(ThreadHandle handle, int32_t level)
{
    if (!handle)
        return false;
    const int nice = level >= 1 && level <= 5 ? niceOfLevel[level] : 0;
    return WithThreadId(handle, [&](pid_t tid) {
        const int policy = sched_getscheduler(tid);
        if (policy < 0)
            return false;
        if (!IsTimeShared(policy)) {
            sched_param param{};
            if (sched_setscheduler(tid, SCHED_OTHER, &param) != 0)
                return false;
        }
        return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
    });
}

uint32_t GetProcessorCount()
{
    return Processors().count;
}

uint32_t GetProcessorGroupCount()
{
    return Processors().groupCount;
}

uint32_t GetCommonGroupSize()
{
    return Processors().commonSize;
}

uint32_t SplitProcessorGroups(uint32_t processorCount, uint32_t* groupSizes)
{
    const uint32_t groups = (processorCount + 63) / 64;
    for (uint32_t g = 0; g < groups; ++g)
        groupSizes[g] = processorCount / groups + (g < processorCount % groups ? 1 : 0);
    return groups;
}

void LocateProcessor(const uint32_t* groupSizes, uint32_t groupCount, uint32_t commonSize,
                     uint32_t p, uint32_t& group, uint32_t& processor, uint32_t& width)
{
    if (commonSize > 0) {
        group = groupCount == 1 ? 0 : p / commonSize;
        processor = groupCount == 1 ? p : p % commonSize;
        width = commonSize;
        return;
    }
    uint32_t before = 0;
    for (uint32_t g = 0; g < groupCount; ++g) {
        if (before + groupSizes[g] > p) {
            group = g;
            processor = p - before;
            width = groupSizes[g];
            return;
        }
        before += groupSizes[g];
    }
    group = 0;
    processor = p;
    width = before;
}

bool SetThreadProcessor(ThreadHandle handle, int32_t processorIndex, int32_t mode)
{
    if (!handle)
        return false;
    if (processorIndex < 0)
        return true;
    if (mode == 3)
        mode = 1;
    const ProcessorInfo& info = Processors();

    // The processors allowed, as positions in info.cpus.
    uint32_t first = 0;
    uint32_t count = info.count;
    if (mode != 0) {
        uint32_t group, processor, width;
        LocateProcessor(info.groupSizes.data(), info.groupCount, info.commonSize,
                        static_cast<uint32_t>(processorIndex) % info.count, group, processor, width);
        for (uint32_t g = 0; g < group; ++g)
            first += info.groupSizes[g];
        if (mode == 1) {
            count = width;
        } else {
            first += processor;
            count = 1;
        }
    }

    cpu_set_t* set = CPU_ALLOC(info.cpuLimit);
    if (!set)
        return false;
    const size_t size = CPU_ALLOC_SIZE(info.cpuLimit);
    CPU_ZERO_S(size, set);
    for (uint32_t i = first; i < first + count && i < info.count; ++i)
        CPU_SET_S(info.cpus[i], size, set);
    const bool placed = WithThreadId(handle, [&](pid_t tid) {
        return sched_setaffinity(tid, size, set) == 0;
    });
    CPU_FREE(set);
    return placed;
}

bool ResetThreadProcessor()
{
    return SetThreadProcessor(GetCurrentThreadHandle(), 0, 0);
}

} // namespace mireo
