#include "core/foundation/Mutex.h"

#include <unistd.h>

namespace mireo {

uint32_t Mutex::CurrentThreadId()
{
    static thread_local uint32_t id __attribute__((tls_model("initial-exec"))) =
        static_cast<uint32_t>(gettid());
    return id;
}

void Mutex::Lock()
{
    pthread_mutex_lock(&section);
    ownerThreadId = CurrentThreadId();
    ++depth;
}

bool Mutex::TryLock()
{
    if (pthread_mutex_trylock(&section) != 0)
        return false;
    const uint32_t self = CurrentThreadId();
    if (self == ownerThreadId) {
        // Recursive entry: undo it, the caller keeps its hold as it was.
        if (depth == 0)
            ownerThreadId = 0;
        pthread_mutex_unlock(&section);
        return false;
    }
    ++depth;
    ownerThreadId = self;
    return true;
}

void Mutex::Unlock()
{
    if (--depth == 0)
        ownerThreadId = 0;
    pthread_mutex_unlock(&section);
}

} // namespace mireo
