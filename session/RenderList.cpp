#include "session/RenderList.h"

namespace mireo {

Mutex& RenderList::Lock()
{
    static Mutex lock;
    return lock;
}

Array<RenderJob*>& RenderList::Jobs()
{
    static Array<RenderJob*> jobs;
    return jobs;
}

void RenderList::Register(RenderJob* job)
{
    Lock().Lock();
    Jobs().Append(job);
    Lock().Unlock();
}

void RenderList::Unregister(RenderJob* job)
{
    Lock().Lock();
    Array<RenderJob*>& jobs = Jobs();
    const uint32_t index = jobs.Find(job);
    if (index != Array<RenderJob*>::kNone) {
        jobs.RemoveAt(index, 1);
    }
    Lock().Unlock();
}

uint32_t RenderList::Count()
{
    Lock().Lock();
    const uint32_t count = Jobs().Count();
    Lock().Unlock();
    return count;
}

RenderJob* RenderList::First()
{
    Array<RenderJob*>& jobs = Jobs();
    return jobs.Count() != 0 ? jobs[0] : nullptr;
}

bool ClearRenderPause()
{
    Mutex& lock = RenderList::Lock();
    lock.Lock();
    RenderJob* first = RenderList::First();
    if (first != nullptr) {
        first->paused = 0;
    }
    lock.Unlock();
    return first != nullptr;
}

bool RequestStopAllRenders()
{
    Mutex& lock = RenderList::Lock();
    lock.Lock();
    RenderJob* first = RenderList::First();
    for (RenderJob* job : RenderList::Jobs()) {
        // The batch stops between frames, the engines at their next check,
        // the devices on their own.
        if (!job->nodeStatus) {
            job->nodeStatus = MakeRef<NodeStatus>();
        }
        job->nodeStatus->active = 0;
        job->running = 0;
        job->stopRequested = 1;
        job->deviceStop = 1;
    }
    lock.Unlock();
    return first != nullptr;
}

}  // namespace mireo
