#pragma once
// The render controller's list of registered renders, under its lock.

#include "core/foundation/Array.h"
#include "core/foundation/Mutex.h"
#include "engines/RenderJob.h"

namespace mireo {

class RenderList {
public:
    // The list of registered jobs; the owner keeps each alive while listed.
    static Mutex& Lock();
    static void Register(RenderJob* job);
    static void Unregister(RenderJob* job);
    static uint32_t Count();
    // The first registered job, or null; the caller holds the lock.
    static RenderJob* First();

private:
    friend bool RequestStopAllRenders();
    static Array<RenderJob*>& Jobs();
};

// Clears the pause byte of the first registered render; false when none is
// registered. The render-pause dialog calls it when rendering goes on.
bool ClearRenderPause();

// Asks every registered render to stop (engines poll the request); false
// when none is registered.
bool RequestStopAllRenders();

}  // namespace mireo
