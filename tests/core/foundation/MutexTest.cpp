#include "core/foundation/Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/foundation/ConditionVariable.h"

namespace mireo {
namespace {

bool TryLockElsewhere(Mutex& mutex)
{
    bool taken = false;
    std::thread([&] {
        taken = mutex.TryLock();
        if (taken)
            mutex.Unlock();
    }).join();
    return taken;
}

TEST(Mutex, RecursionNeedsOneUnlockPerLock)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    mutex.Unlock();
    EXPECT_EQ(mutex.Depth(), 1);
    EXPECT_EQ(mutex.OwnerThreadId(), Mutex::CurrentThreadId());
    EXPECT_FALSE(TryLockElsewhere(mutex));
    mutex.Unlock();
    EXPECT_EQ(mutex.Depth(), 0);
    EXPECT_EQ(mutex.OwnerThreadId(), 0u);
    EXPECT_TRUE(TryLockElsewhere(mutex));
}

TEST(Mutex, TryLockByHolderFailsAndKeepsTheHold)
{
    Mutex mutex;
    ASSERT_TRUE(mutex.TryLock());
    EXPECT_EQ(mutex.Depth(), 1);
    EXPECT_FALSE(mutex.TryLock());
    EXPECT_EQ(mutex.Depth(), 1);
    EXPECT_EQ(mutex.OwnerThreadId(), Mutex::CurrentThreadId());
    mutex.Unlock();
    EXPECT_EQ(mutex.Depth(), 0);
    EXPECT_EQ(mutex.OwnerThreadId(), 0u);
    EXPECT_TRUE(TryLockElsewhere(mutex));
}

TEST(Mutex, ExcludesOtherThreads)
{
    Mutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                mutex.Lock();
                mutex.Lock();
                ++counter;
                mutex.Unlock();
                mutex.Unlock();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 4 * 20000);
    EXPECT_EQ(mutex.Depth(), 0);
}

// While a thread sleeps in a wait the mutex is free, and its bookkeeping
// must say so: another thread's TryLock succeeds and leaves it free again.
TEST(Mutex, WaitHandsTheMutexOverAndRestoresTheHold)
{
    Mutex mutex;
    ConditionVariable wake;
    std::atomic<bool> waiting{false};
    bool go = false;
    uint32_t ownerAfterWait = 0;
    int32_t depthAfterWait = -1;
    std::thread waiter([&] {
        mutex.Lock();
        waiting = true;
        while (!go)
            wake.Wait(mutex);
        ownerAfterWait = mutex.OwnerThreadId();
        depthAfterWait = mutex.Depth();
        mutex.Unlock();
    });
    while (!waiting)
        std::this_thread::yield();
    for (int attempt = 0; attempt < 2; ++attempt) {
        while (!mutex.TryLock())
            std::this_thread::yield();
        EXPECT_EQ(mutex.Depth(), 1);
        EXPECT_EQ(mutex.OwnerThreadId(), Mutex::CurrentThreadId());
        mutex.Unlock();
        EXPECT_EQ(mutex.OwnerThreadId(), 0u);
    }
    mutex.Lock();
    go = true;
    wake.WakeAll();
    mutex.Unlock();
    waiter.join();
    EXPECT_NE(ownerAfterWait, 0u);
    EXPECT_NE(ownerAfterWait, Mutex::CurrentThreadId());
    EXPECT_EQ(depthAfterWait, 1);
    EXPECT_EQ(mutex.Depth(), 0);
}

} // namespace
} // namespace mireo
