#include "core/foundation/ConditionVariable.h"

#include "core/foundation/Mutex.h"

namespace mireo {

bool ConditionVariable::Wait(Mutex& mutex)
{
    // The wait gives up one level; the bookkeeping follows, and the
    // waiter's hold is restored once it has the section again.
    const uint32_t owner = mutex.ownerThreadId;
    const int32_t depth = mutex.depth;
    if (--mutex.depth == 0)
        mutex.ownerThreadId = 0;
    pthread_cond_wait(&variable, &mutex.section);
    mutex.ownerThreadId = owner;
    mutex.depth = depth;
    return true;
}

} // namespace mireo
