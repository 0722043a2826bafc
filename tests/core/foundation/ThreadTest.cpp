#include "core/foundation/Thread.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace mireo {
namespace {

void WaitFor(const std::atomic<bool>& flag, bool wanted = true)
{
    while (flag.load() != wanted)
        std::this_thread::yield();
}

class Worker : public Thread {
public:
    explicit Worker(int32_t result, bool fail = false) : result(result), fail(fail) {}
    ~Worker() override
    {
        gate = true;
        if (handle && WaitForThread(handle))
            handle = nullptr;
    }
    int32_t Run() override
    {
        WaitFor(gate);
        ++runs;
        if (fail)
            throw std::runtime_error("run failed");
        return result;
    }
    std::atomic<bool> gate{false};
    std::atomic<int> runs{0};
    int32_t result;
    bool fail;
};

TEST(Thread, StartsOnceUntilWaitedFor)
{
    Worker worker(42);
    ASSERT_TRUE(worker.Start());
    EXPECT_TRUE(worker.running.load());
    EXPECT_FALSE(worker.Start());
    worker.gate = true;
    int32_t code = 0;
    ASSERT_TRUE(WaitForThread(worker.handle, &code));
    worker.handle = nullptr;
    EXPECT_EQ(code, 42);
    EXPECT_FALSE(worker.running.load());
    EXPECT_EQ(worker.runs.load(), 1);

    worker.result = 7;
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(WaitForThread(worker.handle, &code));
    worker.handle = nullptr;
    EXPECT_EQ(code, 7);
    EXPECT_EQ(worker.runs.load(), 2);
}

TEST(Thread, ExceptionBecomesExitCodeMinusOne)
{
    Worker worker(5, true);
    worker.gate = true;
    ASSERT_TRUE(worker.Start());
    int32_t code = 0;
    ASSERT_TRUE(WaitForThread(worker.handle, &code));
    worker.handle = nullptr;
    EXPECT_EQ(static_cast<uint32_t>(code), 0xFFFFFFFFu);
    EXPECT_FALSE(worker.running.load());
}

class Sleeper : public Thread {
public:
    int32_t Run() override
    {
        started = true;
        for (;;)
            usleep(200);
    }
    std::atomic<bool> started{false};
};

TEST(Thread, KillTerminatesARunningThread)
{
    Sleeper sleeper;
    ASSERT_TRUE(sleeper.Start());
    WaitFor(sleeper.started);
    EXPECT_TRUE(KillThread(sleeper.handle, &sleeper.running));
    sleeper.handle = nullptr;
    EXPECT_FALSE(sleeper.running.load());

    // Destroying a thread object whose Run still runs terminates it.
    auto* other = new Sleeper;
    ASSERT_TRUE(other->Start());
    WaitFor(other->started);
    delete other;
}

int32_t WaitForGate(void* argument)
{
    auto* flags = static_cast<std::atomic<bool>*>(argument);
    WaitFor(flags[0]);
    flags[1] = true;
    return 3;
}

TEST(Thread, KillWithClearFlagOnlyClosesTheHandle)
{
    std::atomic<bool> flags[2] = {false, false};
    ThreadHandle handle = StartThread(&WaitForGate, flags);
    ASSERT_NE(handle, nullptr);
    std::atomic<bool> running{false};
    EXPECT_TRUE(KillThread(handle, &running));
    flags[0] = true;
    WaitFor(flags[1]);
}

TEST(Thread, HandleEdges)
{
    EXPECT_FALSE(WaitForThread(nullptr));
    EXPECT_FALSE(KillThread(nullptr));
    EXPECT_EQ(StartThread(nullptr, nullptr), nullptr);
    EXPECT_FALSE(WaitForThread(GetCurrentThreadHandle()));
    EXPECT_FALSE(KillThread(GetCurrentThreadHandle()));
    EXPECT_EQ(GetThreadPriorityLevel(nullptr), -1);
    EXPECT_FALSE(SetThreadPriorityLevel(nullptr, 3));
    EXPECT_FALSE(SetThreadProcessor(nullptr, 0, 1));
}

// Runs check on a fresh thread so the test thread keeps its settings.
template <typename Check>
void OnOwnThread(Check check)
{
    std::thread(check).join();
}

TEST(ThreadPriority, LevelsReadBack)
{
    const int32_t mine = GetThreadPriorityLevel(GetCurrentThreadHandle());
    EXPECT_GE(mine, 1);
    EXPECT_LE(mine, 5);
    if (mine != 3)
        GTEST_SKIP() << "the process does not run at normal priority";
    for (int32_t level : {2, 1}) {
        OnOwnThread([level] {
            ThreadHandle self = GetCurrentThreadHandle();
            ASSERT_TRUE(SetThreadPriorityLevel(self, level));
            EXPECT_EQ(GetThreadPriorityLevel(self), level);
        });
    }
    // Levels outside 1..5 set normal.
    for (int32_t level : {0, 7}) {
        OnOwnThread([level] {
            ThreadHandle self = GetCurrentThreadHandle();
            ASSERT_TRUE(SetThreadPriorityLevel(self, level));
            EXPECT_EQ(GetThreadPriorityLevel(self), 3);
        });
    }
}

TEST(ThreadPriority, IdleSchedulingReadsAsZero)
{
    OnOwnThread([] {
        sched_param param{};
        ASSERT_EQ(pthread_setschedparam(pthread_self(), SCHED_IDLE, &param), 0);
        ThreadHandle self = GetCurrentThreadHandle();
        EXPECT_EQ(GetThreadPriorityLevel(self), 0);
        // Leaving idle scheduling needs privilege; when granted, normal.
        if (SetThreadPriorityLevel(self, 0)) {
            EXPECT_EQ(GetThreadPriorityLevel(self), 3);
        }
    });
}

int32_t LowerAndWait(void* argument)
{
    auto* flags = static_cast<std::atomic<bool>*>(argument);
    WaitFor(flags[0]);
    return 0;
}

TEST(ThreadPriority, AppliesToAnotherThread)
{
    std::atomic<bool> gate[1] = {false};
    ThreadHandle handle = StartThread(&LowerAndWait, gate);
    ASSERT_NE(handle, nullptr);
    // Lowering is always allowed unless the thread is already below.
    const bool set = SetThreadPriorityLevel(handle, 1);
    if (GetThreadPriorityLevel(GetCurrentThreadHandle()) >= 2) {
        EXPECT_TRUE(set);
    }
    EXPECT_EQ(GetThreadPriorityLevel(handle), 1);
    gate[0] = true;
    ASSERT_TRUE(WaitForThread(handle));
}

// The processors the calling thread may run on, ascending. On the test
// thread, which is never placed, these are the process's.
std::vector<int> OwnProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            cpus.push_back(cpu);
    return cpus;
}

TEST(ThreadAffinity, ProcessorInformationFollowsTheAllowedSet)
{
    const std::vector<int> allowed = OwnProcessors();
    EXPECT_EQ(GetProcessorCount(), allowed.size());
    EXPECT_EQ(GetProcessorGroupCount(), (allowed.size() + 63) / 64);
    if (allowed.size() <= 64) {
        EXPECT_EQ(GetCommonGroupSize(), allowed.size());
    }
}

TEST(ThreadAffinity, ModesSetWhatReadsBack)
{
    const std::vector<int> allowed = OwnProcessors();
    if (allowed.size() > 64)
        GTEST_SKIP() << "expects one processor group";
    const int32_t n = static_cast<int32_t>(allowed.size());
    struct Case {
        int32_t index;
        int32_t mode;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {n - 1, 2, {allowed[n - 1]}},
        {0, 5, {allowed[0]}},
        {n + 1, 2, {allowed[1 % n]}},   // the index wraps at the processor count
        {n - 1, 1, allowed},            // the whole group
        {n - 1, 3, allowed},
        {0, 0, allowed},
    };
    for (const Case& c : cases) {
        OnOwnThread([&] {
            ASSERT_TRUE(SetThreadProcessor(GetCurrentThreadHandle(), c.index, c.mode));
            EXPECT_EQ(OwnProcessors(), c.expected) << "index " << c.index << " mode " << c.mode;
        });
    }
    OnOwnThread([&] {
        ASSERT_TRUE(SetThreadProcessor(GetCurrentThreadHandle(), n - 1, 2));
        EXPECT_TRUE(SetThreadProcessor(GetCurrentThreadHandle(), -1, 2));
        EXPECT_EQ(OwnProcessors(), std::vector<int>{allowed[n - 1]});
        EXPECT_TRUE(ResetThreadProcessor());
        EXPECT_EQ(OwnProcessors(), allowed);
    });
}

struct Placed {
    std::atomic<bool> gate{false};
    std::vector<int> cpus;
};

int32_t ReadPlacement(void* argument)
{
    auto* placed = static_cast<Placed*>(argument);
    WaitFor(placed->gate);
    placed->cpus = OwnProcessors();
    return 0;
}

TEST(ThreadAffinity, StartThreadPlacesTheNewThread)
{
    const std::vector<int> allowed = OwnProcessors();
    if (allowed.size() > 64)
        GTEST_SKIP() << "expects one processor group";
    Placed placed;
    const int32_t index = static_cast<int32_t>(allowed.size()) - 1;
    ThreadHandle handle = StartThread(&ReadPlacement, &placed, index, 2);
    ASSERT_NE(handle, nullptr);
    placed.gate = true;
    ASSERT_TRUE(WaitForThread(handle));
    EXPECT_EQ(placed.cpus, std::vector<int>{allowed.back()});
}

TEST(ThreadAffinity, GroupsSplitEvenly)
{
    struct Case {
        uint32_t processors;
        std::vector<uint32_t> sizes;
    };
    const Case cases[] = {
        {1, {1}}, {8, {8}}, {64, {64}}, {65, {33, 32}}, {96, {48, 48}}, {130, {44, 43, 43}},
    };
    for (const Case& c : cases) {
        uint32_t sizes[8] = {};
        const uint32_t groups = SplitProcessorGroups(c.processors, sizes);
        EXPECT_EQ(std::vector<uint32_t>(sizes, sizes + groups), c.sizes) << c.processors;
    }
}

TEST(ThreadAffinity, LocatesGroupAndProcessor)
{
    struct Case {
        std::vector<uint32_t> sizes;
        uint32_t common;
        uint32_t p;
        uint32_t group, processor, width;
    };
    const Case cases[] = {
        {{48, 48}, 48, 50, 1, 2, 48},
        {{48, 48}, 48, 47, 0, 47, 48},
        {{64}, 64, 63, 0, 63, 64},
        {{64, 32}, 0, 70, 1, 6, 32},
        {{64, 32}, 0, 10, 0, 10, 64},
        {{64, 32}, 0, 96, 0, 96, 96},  // beyond the last group
    };
    for (const Case& c : cases) {
        uint32_t group = 99, processor = 99, width = 99;
        LocateProcessor(c.sizes.data(), static_cast<uint32_t>(c.sizes.size()), c.common, c.p, group,
                        processor, width);
        EXPECT_EQ(group, c.group) << c.p;
        EXPECT_EQ(processor, c.processor) << c.p;
        EXPECT_EQ(width, c.width) << c.p;
    }
}

} // namespace
} // namespace mireo
