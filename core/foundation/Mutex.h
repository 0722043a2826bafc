#pragma once

#include <pthread.h>

#include <cstdint>

namespace mireo {

class ConditionVariable;

// Recursive lock that remembers its holder and how often the holder has
// locked it. Each Lock needs its own Unlock.
class Mutex {
public:
    Mutex() = default;
    ~Mutex() { pthread_mutex_destroy(&section); }
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // The constructor initialises; Init only clears the bookkeeping of a
    // free mutex.
    void Init() { ownerThreadId = 0; depth = 0; }

    void Lock();
    // Never blocks; false when another thread holds the mutex or when the
    // caller already holds it (its hold is left unchanged).
    bool TryLock();
    void Unlock();

    uint32_t OwnerThreadId() const { return ownerThreadId; }
    int32_t Depth() const { return depth; }

    // Platform id of the calling thread (never 0).
    static uint32_t CurrentThreadId();

private:
    friend class ConditionVariable;

    pthread_mutex_t section = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
    uint32_t ownerThreadId = 0;
    int32_t depth = 0;
};

} // namespace mireo
