#include "core/foundation/Barrier.h"

namespace mireo {

void Barrier::Wait()
{
    if (expected.load(std::memory_order_relaxed) == 1)
        return;
    lock.Lock();
    if (++arrived >= expected.load(std::memory_order_relaxed)) {
        Release();
    } else {
        const uint32_t mine = cycle;
        while (cycle == mine)
            release.Wait(lock);
    }
    lock.Unlock();
}

void Barrier::SetExpected(int32_t parties)
{
    const int32_t count = parties < 1 ? 1 : parties;
    lock.Lock();
    expected.store(count, std::memory_order_relaxed);
    if (arrived > 0 && arrived >= count)
        Release();
    lock.Unlock();
}

int32_t Barrier::Arrived()
{
    lock.Lock();
    const int32_t value = arrived;
    lock.Unlock();
    return value;
}

void Barrier::Release()
{
    arrived = 0;
    ++cycle;
    release.WakeAll();
}

} // namespace mireo
