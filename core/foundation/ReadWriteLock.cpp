#include "core/foundation/ReadWriteLock.h"

namespace mireo {

void ReadWriteLock::Init()
{
    guard.Init();
    waitingReaders = 0;
    waitingWriters = 0;
    state = 0;
}

void ReadWriteLock::LockRead()
{
    guard.Lock();
    while (state < 0 || waitingWriters != 0) {
        ++waitingReaders;
        readerWake.Wait(guard);
        --waitingReaders;
    }
    ++state;
    guard.Unlock();
}

void ReadWriteLock::UnlockRead()
{
    guard.Lock();
    if (--state == 0)
        WakeAfterRelease();
    guard.Unlock();
}

void ReadWriteLock::LockWrite()
{
    guard.Lock();
    while (state != 0) {
        ++waitingWriters;
        writerWake.Wait(guard);
        --waitingWriters;
    }
    state = -1;
    guard.Unlock();
}

void ReadWriteLock::UnlockWrite()
{
    guard.Lock();
    if (++state == 0)
        WakeAfterRelease();
    guard.Unlock();
}

// One waiting writer if there is any, else every waiting reader.
void ReadWriteLock::WakeAfterRelease()
{
    if (waitingWriters != 0)
        writerWake.WakeOne();
    else if (waitingReaders != 0)
        readerWake.WakeAll();
}

int32_t ReadWriteLock::State()
{
    guard.Lock();
    const int32_t value = state;
    guard.Unlock();
    return value;
}

int32_t ReadWriteLock::WaitingReaders()
{
    guard.Lock();
    const int32_t value = waitingReaders;
    guard.Unlock();
    return value;
}

int32_t ReadWriteLock::WaitingWriters()
{
    guard.Lock();
    const int32_t value = waitingWriters;
    guard.Unlock();
    return value;
}

} // namespace mireo
