#include "core/foundation/ConditionVariable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/foundation/Mutex.h"

namespace mireo {
namespace {

struct Tokens {
    Mutex mutex;
    ConditionVariable wake;
    int available = 0;
    std::atomic<int> taken{0};
    std::atomic<int> asleep{0};

    void Take()
    {
        mutex.Lock();
        while (available == 0) {
            ++asleep;
            wake.Wait(mutex);
            --asleep;
        }
        --available;
        ++taken;
        mutex.Unlock();
    }
};

void WaitUntil(const std::atomic<int>& value, int wanted)
{
    while (value.load() != wanted)
        std::this_thread::yield();
}

TEST(ConditionVariable, WakeOneReleasesOneWaiterPerToken)
{
    Tokens tokens;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] { tokens.Take(); });
    WaitUntil(tokens.asleep, 3);
    for (int i = 1; i <= 3; ++i) {
        tokens.mutex.Lock();
        ++tokens.available;
        tokens.wake.WakeOne();
        tokens.mutex.Unlock();
        WaitUntil(tokens.taken, i);
        EXPECT_EQ(tokens.taken.load(), i);
    }
    for (auto& waiter : waiters)
        waiter.join();
}

TEST(ConditionVariable, WakeAllReleasesEveryWaiter)
{
    Tokens tokens;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] { tokens.Take(); });
    WaitUntil(tokens.asleep, 4);
    tokens.mutex.Lock();
    tokens.available = 4;
    tokens.wake.WakeAll();
    tokens.mutex.Unlock();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(tokens.taken.load(), 4);
    EXPECT_EQ(tokens.available, 0);
}

} // namespace
} // namespace mireo
