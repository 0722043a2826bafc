#pragma once
// The process-wide EXR output settings that the image writers read: the
// sample width of each film channel, the force-RGB byte and the flag word.

#include <cstdint>

namespace mireo {

class Film;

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

// The configured bit depth of a film channel for image saving: "Main Bits"
// for the main channel, "Relight Bits" for light channels, and for output
// channels the entry of the first name prefix that matches (Normal, Depth,
// Alpha, Object Id, Material Id, Direct, AO, GI, SSS, Reflection,
// Refraction, Transparent, Irradiance, Position, UV, Shadow, Mask, Raw
// Diffuse Color, Raw Diffuse Lighting, Raw Diffuse GI, Self Illumination),
// "Normal Bits" when none does; 16 for ids of any other list.
uint32_t GetChannelBitDepth(const Film& film, uint32_t channelId);

}  // namespace mireo
