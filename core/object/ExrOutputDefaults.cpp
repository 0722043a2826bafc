#include "core/object/ExrOutputDefaults.h"

#include "core/object/Film.h"

namespace mireo {

ExrOutputDefaults& ExrOutputDefaults::Global()
{
    static constinit ExrOutputDefaults defaults;
    return defaults;
}

uint32_t GetChannelBitDepth(const Film& film, uint32_t channelId)
{
    const ExrOutputDefaults& defaults = ExrOutputDefaults::Global();
    const uint32_t list = (channelId >> 24) & 0x7F;
    if (channelId == 0 || (list != 1 && list != 2)) {
        return list == 0 ? defaults.channelBits[0] : 16;
    }
    if (list == 1) {
        return defaults.channelBits[1];
    }
    const uint32_t index = channelId & 0xFFFFFF;
    if (index >= film.outputChannels.size()) {
        return defaults.channelBits[2];
    }
    // Prefixes in the order they are tried, with their entries.
    struct Prefix {
        const char* text;
        uint32_t entry;
    };
    static const Prefix kPrefixes[] = {
        {"Normal", 2},       {"Depth", 3},      {"Alpha", 4},        {"Object Id", 5},
        {"Material Id", 6},  {"Direct", 7},     {"AO", 8},           {"GI", 9},
        {"SSS", 10},         {"Reflection", 11}, {"Refraction", 12}, {"Transparent", 13},
        {"Irradiance", 14},  {"Position", 15},  {"UV", 16},          {"Shadow", 17},
        {"Mask", 18},        {"Raw Diffuse Color", 19}, {"Raw Diffuse Lighting", 20},
        {"Raw Diffuse GI", 21}, {"Self Illumination", 22},
    };
    const char* name = film.outputChannels[index].name.GetText();
    for (const Prefix& prefix : kPrefixes) {
        uint32_t i = 0;
        while (prefix.text[i] != 0 && name != nullptr && name[i] == prefix.text[i]) {
            ++i;
        }
        if (prefix.text[i] == 0) {
            return defaults.channelBits[prefix.entry];
        }
    }
    return defaults.channelBits[2];
}

}  // namespace mireo
