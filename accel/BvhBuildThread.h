#pragma once
// A build thread of the BVH Environment: claims sub-levels of the top level
// from a shared counter and builds each whole.

#include <atomic>
#include <cstdint>

#include "core/foundation/Thread.h"

namespace mireo {

class AcceleratorScene;

class BvhBuildThread : public Thread {
public:
    BvhBuildThread(int32_t workerIndex, uint32_t threads, AcceleratorScene& top, const uint8_t* runningByte,
                   std::atomic<uint32_t>& nextSubLevel)
        : index(workerIndex), threadsPerLevel(threads), parentLevel(top), running(runningByte), next(nextSubLevel)
    {
    }
    ~BvhBuildThread() override = default;

    // The claim loop; also run by the calling thread as worker 0. Result 0.
    int32_t Run() override;

    int32_t index;
    uint32_t threadsPerLevel;
    AcceleratorScene& parentLevel;
    const uint8_t* running;
    std::atomic<uint32_t>& next;
};

}  // namespace mireo
