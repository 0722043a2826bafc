#pragma once
// The render devices that the Corvex engine host finds in its three driver
// slots (0 the ZIVO devices, 1 the CPU devices, 2 the third slot). The host
// updates them when it loads drivers or devices change; the kernel reads
// them when it sets up a Corvex render.

#include <cstdint>

namespace mireo {

struct CorvexDeviceCounts {
    static constexpr uint32_t kSlotCount = 3;

    uint32_t slots[kSlotCount] = {0, 0, 0};
};

inline CorvexDeviceCounts& GetCorvexDeviceCounts()
{
    static CorvexDeviceCounts counts;
    return counts;
}

}  // namespace mireo
