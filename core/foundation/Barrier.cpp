#include "core/foundation/Barrier.h"

namespace mireo {

void Barrier::Wait()
{
    if (Expected() == 1)
        return;
    lock.Lock();
    if (++arrived >= Expected()) {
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
    __atomic_store_n(&expected, count, __ATOMIC_RELAXED);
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
