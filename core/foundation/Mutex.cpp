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
    section.lock();
    ownerThreadId = CurrentThreadId();
    ++depth;
}

bool Mutex::TryLock()
{
    if (!section.try_lock())
        return false;
    const uint32_t self = CurrentThreadId();
    if (self == ownerThreadId) {
        // Recursive entry: undo it, the caller keeps its hold as it was.
        if (depth == 0)
            ownerThreadId = 0;
        section.unlock();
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
    section.unlock();
}

} // namespace mireo
