#include "core/foundation/ReadWriteLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace mireo {
namespace {

template <typename Pred>
void WaitUntil(Pred pred)
{
    while (!pred())
        std::this_thread::yield();
}

// Acquisition order, written by holders.
struct Log {
    Mutex mutex;
    std::string order;
    void Add(char who)
    {
        mutex.Lock();
        order += who;
        mutex.Unlock();
    }
};

TEST(ReadWriteLock, ReadersShareWritersExclude)
{
    ReadWriteLock lock;
    int a = 0, b = 0;
    std::atomic<bool> torn{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                lock.LockWrite();
                ++a;
                ++b;
                lock.UnlockWrite();
            }
        });
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                lock.LockRead();
                if (a != b)
                    torn = true;
                lock.UnlockRead();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(torn.load());
    EXPECT_EQ(a, 10000);
    EXPECT_EQ(lock.State(), 0);

    lock.LockRead();
    std::thread([&] {
        lock.LockRead();
        EXPECT_EQ(lock.State(), 2);
        lock.UnlockRead();
    }).join();
    lock.UnlockRead();
}

// A reader arriving while a writer waits sleeps even though only readers
// hold the lock; it gets in after the writer.
TEST(ReadWriteLock, WaitingWriterGoesBeforeNewReaders)
{
    ReadWriteLock lock;
    Log log;
    lock.LockRead();
    std::thread writer([&] {
        lock.LockWrite();
        log.Add('W');
        lock.UnlockWrite();
    });
    WaitUntil([&] { return lock.WaitingWriters() == 1; });
    std::thread reader([&] {
        lock.LockRead();
        log.Add('R');
        lock.UnlockRead();
    });
    WaitUntil([&] { return lock.WaitingReaders() == 1; });
    EXPECT_EQ(lock.State(), 1);
    lock.UnlockRead();
    writer.join();
    reader.join();
    EXPECT_EQ(log.order, "WR");
}

// Releasing a write lock wakes one writer and no reader while writers wait;
// the readers come in together once no writer is left.
TEST(ReadWriteLock, ReleaseWakesWritersFirstThenAllReaders)
{
    ReadWriteLock lock;
    Log log;
    std::atomic<bool> gate{false};
    lock.LockWrite();
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] {
            lock.LockRead();
            log.Add('R');
            WaitUntil([&] { return gate.load(); });
            lock.UnlockRead();
        });
    WaitUntil([&] { return lock.WaitingReaders() == 3; });
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&] {
            lock.LockWrite();
            log.Add('W');
            lock.UnlockWrite();
        });
    WaitUntil([&] { return lock.WaitingWriters() == 2; });
    lock.UnlockWrite();
    // All three readers hold the lock at once.
    WaitUntil([&] { return lock.State() == 3; });
    gate = true;
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(log.order, "WWRRR");
    EXPECT_EQ(lock.State(), 0);
}

} // namespace
} // namespace mireo
