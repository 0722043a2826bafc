#pragma once
// The process-wide EXR output settings that the image writers read: the
// sample width of each film channel, the force-RGB byte and the flag word.

#include <cstdint>

namespace mireo {

struct ExrOutputDefaults {
    static constexpr uint32_t kChannelCount = 23;
    // Flag word bit: all channels go into one multi-layer file.
    static constexpr uint32_t kSaveMultiLayered = 0x80000000u;

    // Depth in bits per channel; above 16 the channel is written as 32-bit
    // float, otherwise as 16-bit half.
    uint8_t channelBits[kChannelCount] = {16, 16, 16, 32, 16, 16, 16, 16, 16, 16, 16, 16,
                                          16, 16, 16, 32, 32, 16, 16, 16, 16, 16, 16};
    uint8_t forceRgb = 0;
    uint32_t flags = kSaveMultiLayered;

    // The one process-wide set.
    static ExrOutputDefaults& Global();
};

}  // namespace mireo
