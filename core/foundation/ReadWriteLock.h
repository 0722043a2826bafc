#pragma once

#include <cstdint>

#include "core/foundation/ConditionVariable.h"
#include "core/foundation/Mutex.h"

namespace mireo {

// Readers-writer lock that prefers writers. Not reentrant in either mode.
class ReadWriteLock {
public:
    ReadWriteLock() = default;
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    // The constructor initialises and the destructor releases; Init clears
    // the counters of a free lock, Destroy does nothing.
    void Init();
    void Destroy() {}

    void LockRead();
    void UnlockRead();
    void LockWrite();
    void UnlockWrite();

    // 0 free, n > 0 readers hold it, -1 a writer holds it.
    int32_t State();
    int32_t WaitingReaders();
    int32_t WaitingWriters();

private:
    void WakeAfterRelease();

    Mutex guard;
    ConditionVariable readerWake;
    ConditionVariable writerWake;
    int32_t waitingReaders = 0;
    int32_t waitingWriters = 0;
    int32_t state = 0;
};

} // namespace mireo
