#include "accel/BvhBuildThread.h"

#include "accel/BvhLevel.h"
#include "accel/BvhLevelBuild.h"

namespace mireo {

int32_t BvhBuildThread::Run()
{
    const uint32_t count = parentLevel.subLevels.Count();
    for (uint32_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
        if (running != nullptr && __atomic_load_n(running, __ATOMIC_RELAXED) == 0) {
            break;
        }
        Ref<AcceleratorScene>& slot = parentLevel.subLevels[i];
        if (!slot) {
            slot.ResetNew(new BvhLevel());
        }
        BuildLevel(*slot, true, threadsPerLevel, running);
    }
    return 0;
}

}  // namespace mireo
