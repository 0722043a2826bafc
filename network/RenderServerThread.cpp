#include "network/RenderServerThread.h"

#include <sched.h>

#include "core/object/Film.h"
#include "core/object/RayTracer.h"
#include "core/runtime/KernelSettings.h"
#include "network/DistributedRayTracer.h"
#include "network/PartScheduler.h"

namespace mireo {

RenderServerThread::~RenderServerThread()
{
    Join();
}

bool RenderServerThread::Join()
{
    if (handle == nullptr) {
        return true;
    }
    const bool joined = WaitForThread(handle);
    if (joined) {
        handle = nullptr;
    }
    return joined;
}

int32_t RenderServerThread::Run()
{
    int32_t setting = GetRenderThreadSetting();
    setting = setting < -2 ? -2 : setting > 2 ? 2 : setting;
    SetThreadPriorityLevel(GetCurrentThreadHandle(), setting + 3);
    bool ok = true;
    failed = 0;
    serverThreads = film != nullptr ? film->threadCount : 0;
    try {
        RayTracer* worker = engine && engine->GetKind() == KindRayTracer ? static_cast<RayTracer*>(engine.Get())
                                                                          : nullptr;
        if (listenerMode != 0 || frameScheduler != nullptr || remoteParts != 0) {
            // The listener, the frame uploads and the remote parts need the
            // network roles, which this program does not run.
            ok = false;
        } else if (worker == nullptr || film == nullptr || tracer == nullptr) {
            ok = false;
        } else if (partScheduler == nullptr) {
            ok = worker->RenderPass(*film, &tracer->GetFilmLock());
        } else {
            RunLocalParts(ok);
        }
    } catch (...) {
        // The run ends with the ok flag as it stood.
    }
    failed = ok ? 0 : 1;
    return int32_t(failed.load());
}

bool RenderServerThread::RunLocalParts(bool& ok)
{
    auto* worker = static_cast<RayTracer*>(engine.Get());
    PartScheduler& scheduler = *partScheduler;
    int32_t x0 = 0, y0 = 0;
    uint32_t x1 = 0, y1 = 0, pass = 0;
    uint32_t item = scheduler.NextLocalPart();
    bool more = scheduler.GetPartRect(x0, y0, x1, y1, pass, item, true);
    while (more) {
        scheduler.SetPartState(item, 1);
        uint32_t regionPass = pass;
        const bool rendered = worker->RenderRegion(*film, uint32_t(x0), uint32_t(y0), x1, y1, regionPass, nullptr, 0);
        ok = ok && rendered;
        uint32_t waitPass = PartScheduler::kNone;
        const bool finished = scheduler.FinishLocalPart(item, rendered, waitPass);
        if (finished && rendered) {
            worker->RenderRegionPass(*film, uint32_t(x0), uint32_t(y0), x1, y1, nullptr);
            scheduler.SetPartState(item, 3);
        } else if (!rendered && waitPass == PartScheduler::kNone) {
            break;
        }
        if (waitPass != PartScheduler::kNone) {
            while (scheduler.CurrentPass() < waitPass && tracer->JobRunning()) {
                sched_yield();
            }
            if (!tracer->JobRunning() || !rendered) {
                break;
            }
        }
        item = scheduler.NextLocalPart();
        more = scheduler.GetPartRect(x0, y0, x1, y1, pass, item, true);
    }
    if (ok) {
        tracer->TakeEngineChangedFlags();
    }
    return ok;
}

}  // namespace mireo
