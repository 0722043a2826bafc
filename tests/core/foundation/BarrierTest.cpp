#include "core/foundation/Barrier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace mireo {
namespace {

TEST(Barrier, OnePartyPassesAtOnce)
{
    Barrier barrier;
    EXPECT_EQ(barrier.Expected(), 1);
    barrier.Wait();
    barrier.Wait();
    EXPECT_EQ(barrier.Arrived(), 0);
}

TEST(Barrier, PartiesSleepUntilTheLastArrives)
{
    Barrier barrier;
    barrier.SetExpected(3);
    std::atomic<int> passed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&] {
            barrier.Wait();
            ++passed;
        });
    while (barrier.Arrived() != 2)
        std::this_thread::yield();
    EXPECT_EQ(passed.load(), 0);
    barrier.Wait();
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(passed.load(), 2);
    EXPECT_EQ(barrier.Arrived(), 0);
}

// Parties pass the same barrier back to back; a party that re-enters at
// once must not hold back the sleepers of the cycle before.
TEST(Barrier, ManyCyclesOnOneBarrier)
{
    constexpr int parties = 4;
    constexpr int cycles = 500;
    Barrier barrier;
    barrier.SetExpected(parties);
    std::atomic<int> counter{0};
    std::atomic<bool> wrong{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < parties; ++t)
        threads.emplace_back([&] {
            for (int c = 0; c < cycles; ++c) {
                ++counter;
                barrier.Wait();
                if (counter.load() != parties * (c + 1))
                    wrong = true;
                barrier.Wait();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(wrong.load());
    EXPECT_EQ(counter.load(), parties * cycles);
}

TEST(Barrier, TwoPartyHandOffRepeats)
{
    Barrier barrier;
    barrier.SetExpected(2);
    int request = 0, done = 0;
    std::thread server([&] {
        for (int i = 0; i < 1000; ++i) {
            barrier.Wait();
            done = request;
            barrier.Wait();
        }
    });
    bool matched = true;
    for (int i = 1; i <= 1000; ++i) {
        request = i;
        barrier.Wait();
        barrier.Wait();
        matched = matched && done == i;
    }
    server.join();
    EXPECT_TRUE(matched);
}

TEST(Barrier, LoweringExpectedReleasesWaiters)
{
    Barrier barrier;
    barrier.SetExpected(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&] { barrier.Wait(); });
    while (barrier.Arrived() != 2)
        std::this_thread::yield();
    barrier.SetExpected(2);
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(barrier.Arrived(), 0);
}

} // namespace
} // namespace mireo
