#include "core/foundation/JobPool.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <xmmintrin.h>

#include <atomic>
#include <thread>
#include <vector>

namespace mireo {
namespace {

// Records every work call of a job.
struct Calls {
    Mutex lock;
    std::vector<int64_t> items;
    std::vector<uint64_t> threads;
    std::atomic<int> finished{0};
    int itemsAtFinish = -1;
};

void Record(uint64_t thread, void* data, int64_t item)
{
    auto* calls = static_cast<Calls*>(data);
    calls->lock.Lock();
    calls->items.push_back(item);
    calls->threads.push_back(thread);
    calls->lock.Unlock();
}

void Finish(uint64_t, void* data)
{
    auto* calls = static_cast<Calls*>(data);
    calls->lock.Lock();
    calls->itemsAtFinish = static_cast<int>(calls->items.size());
    calls->lock.Unlock();
    ++calls->finished;
}

TEST(JobPool, OneThreadRunsItemsDownwardsOnTheCaller)
{
    JobPool pool(1);
    EXPECT_EQ(pool.ThreadCount(), 1u);
    Calls calls;
    pool.AddJob(&Record, &calls, 5, &Finish, &calls);
    pool.Work();
    EXPECT_EQ(calls.items, (std::vector<int64_t>{4, 3, 2, 1, 0}));
    EXPECT_EQ(calls.threads, std::vector<uint64_t>(5, 0));
    EXPECT_EQ(calls.finished.load(), 1);
    EXPECT_EQ(calls.itemsAtFinish, 5);
}

TEST(JobPool, EveryItemOnceAndFinishLastOnAllCores)
{
    JobPool pool;
    EXPECT_EQ(pool.ThreadCount(), std::min<uint64_t>(GetProcessorCount(), JobPool::MaxThreads));
    for (int round = 0; round < 3; ++round) {
        Calls calls;
        constexpr int items = 2000;
        pool.AddJob(&Record, &calls, items, &Finish, &calls);
        pool.Work();
        std::vector<int> seen(items, 0);
        for (int64_t item : calls.items)
            ++seen[item];
        EXPECT_EQ(seen, std::vector<int>(items, 1));
        for (uint64_t thread : calls.threads)
            EXPECT_LT(thread, pool.ThreadCount());
        EXPECT_EQ(calls.finished.load(), 1);
        EXPECT_EQ(calls.itemsAtFinish, items);
    }
}

TEST(JobPool, WorkWithoutJobsAndJobsWithoutWork)
{
    JobPool pool(3);
    pool.Work();
    Calls calls;
    pool.AddJob(nullptr, nullptr, 4, &Finish, &calls);
    pool.AddJob(&Record, &calls, 0, &Finish, &calls);  // no items: finish only
    pool.Work();
    EXPECT_TRUE(calls.items.empty());
    EXPECT_EQ(calls.finished.load(), 2);
    pool.Work();
}

// Sums a range by splitting it into a tree of jobs. A node is complete when
// its own job has finished and so have its children's; it then adds its
// sum into its parent.
struct Range {
    JobPool* pool;
    Range* parent;
    int64_t first, last;
    std::atomic<int64_t>* total;
    std::atomic<int64_t> sum{0};
    std::atomic<int> open{1};  // own finish + children not yet complete
};

void Close(Range* range)
{
    while (range && --range->open == 0) {
        Range* parent = range->parent;
        *(parent ? &parent->sum : range->total) += range->sum.load();
        delete range;
        range = parent;
    }
}

void FinishRange(uint64_t, void* data)
{
    Close(static_cast<Range*>(data));
}

void SplitRange(uint64_t, void* data, int64_t)
{
    auto* range = static_cast<Range*>(data);
    if (range->last - range->first <= 8) {
        for (int64_t i = range->first; i < range->last; ++i)
            range->sum += i;
        return;
    }
    const int64_t middle = (range->first + range->last) / 2;
    range->open += 2;
    for (auto [first, last] : {std::pair{range->first, middle}, std::pair{middle, range->last}}) {
        auto* child = new Range{range->pool, range, first, last, range->total};
        range->pool->AddJob(&SplitRange, child, 1, &FinishRange, child);
    }
}

TEST(JobPool, NestedJobsCompleteWithinOneWork)
{
    JobPool pool;
    for (int64_t n : {1, 100, 50000}) {
        std::atomic<int64_t> total{0};
        auto* root = new Range{&pool, nullptr, 0, n, &total};
        pool.AddJob(&SplitRange, root, 1, &FinishRange, root);
        pool.Work();
        EXPECT_EQ(total.load(), n * (n - 1) / 2) << n;
    }
}

void Count(uint64_t, void* data, int64_t)
{
    ++*static_cast<std::atomic<int64_t>*>(data);
}

TEST(JobPool, MoreJobsThanTheStackHolds)
{
    JobPool pool(4);
    std::atomic<int64_t> count{0};
    const int64_t jobs = JobPool::JobStackSize + 10;
    for (int64_t i = 0; i < jobs; ++i)
        pool.AddJob(&Count, &count, 1);
    pool.Work();
    EXPECT_EQ(count.load(), jobs);
}

constexpr unsigned flushBits = 0x8040;  // flush-to-zero and denormals-are-zero

bool DenormalReadsAsZero()
{
    volatile float tiny = 1e-40f;  // denormal
    volatile float product = tiny * 1.0f;
    return product == 0.0f;
}

struct FloatModes {
    static constexpr int threads = 4;
    std::atomic<int> started{0};
    unsigned csr[threads] = {};
    bool zero[threads] = {};
};

// Every item waits until all are running, so each thread runs exactly one.
void ReadFloatMode(uint64_t thread, void* data, int64_t)
{
    auto* modes = static_cast<FloatModes*>(data);
    ++modes->started;
    while (modes->started.load() < FloatModes::threads)
        std::this_thread::yield();
    modes->csr[thread] = _mm_getcsr() & flushBits;
    modes->zero[thread] = DenormalReadsAsZero();
}

TEST(JobPool, WorkersFlushDenormalsTheCallerDoesNot)
{
    ASSERT_EQ(_mm_getcsr() & flushBits, 0u);
    ASSERT_FALSE(DenormalReadsAsZero());
    JobPool pool(FloatModes::threads);
    FloatModes modes;
    pool.AddJob(&ReadFloatMode, &modes, FloatModes::threads);
    pool.Work();
    EXPECT_EQ(modes.csr[0], 0u);
    EXPECT_FALSE(modes.zero[0]);
    for (int thread = 1; thread < FloatModes::threads; ++thread) {
        EXPECT_EQ(modes.csr[thread], flushBits) << thread;
        EXPECT_TRUE(modes.zero[thread]) << thread;
    }
    EXPECT_EQ(_mm_getcsr() & flushBits, 0u);
}

void ReadLevel(uint64_t thread, void* data, int64_t)
{
    static_cast<int32_t*>(data)[thread] = GetThreadPriorityLevel(GetCurrentThreadHandle());
}

TEST(JobPool, WorkersTakeTheBuildersPriority)
{
    std::thread([] {
        SetThreadPriorityLevel(GetCurrentThreadHandle(), 2);
        const int32_t builder = GetThreadPriorityLevel(GetCurrentThreadHandle());
        JobPool pool(FloatModes::threads);
        int32_t levels[FloatModes::threads] = {};
        for (int i = 0; i < 50; ++i)
            pool.AddJob(&ReadLevel, levels, 64);
        pool.Work();
        for (int32_t level : levels)
            EXPECT_TRUE(level == 0 || level == builder) << level;  // 0: the thread took no item
    }).join();
}

int OwnProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    return CPU_COUNT(&set);
}

TEST(JobPool, PinnedPoolLeavesTheOwnerFree)
{
    std::thread([] {
        ASSERT_TRUE(SetThreadProcessor(GetCurrentThreadHandle(), 0, 2));
        ASSERT_EQ(OwnProcessorCount(), 1);
        {
            JobPool pool(0, &pool, true);
            EXPECT_TRUE(pool.Pinned());
            EXPECT_EQ(pool.UserData(), &pool);
            std::atomic<int64_t> count{0};
            pool.AddJob(&Count, &count, 1000);
            pool.Work();
            EXPECT_EQ(count.load(), 1000);
        }
        EXPECT_EQ(static_cast<uint32_t>(OwnProcessorCount()), GetProcessorCount());
    }).join();
}

TEST(JobPool, ThreadCountIsCapped)
{
    JobPool pool(1000);
    EXPECT_EQ(pool.ThreadCount(), JobPool::MaxThreads);
    std::atomic<int64_t> count{0};
    pool.AddJob(&Count, &count, 10);
    pool.Work();
    EXPECT_EQ(count.load(), 10);
}

} // namespace
} // namespace mireo
