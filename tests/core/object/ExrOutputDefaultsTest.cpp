#include <gtest/gtest.h>

#include "core/object/ExrOutputDefaults.h"
#include "core/object/Film.h"

namespace mireo {
namespace {

TEST(ExrOutputDefaultsTest, ChannelBitDepthFollowsListAndNamePrefix)
{
    const ExrOutputDefaults saved = ExrOutputDefaults::Global();
    ExrOutputDefaults& defaults = ExrOutputDefaults::Global();
    for (uint32_t i = 0; i < ExrOutputDefaults::kChannelCount; ++i) {
        defaults.channelBits[i] = uint8_t(100 + i);  // each entry its own value
    }
    Film film;
    const std::pair<const char*, uint32_t> outputs[] = {
        {"Normals", 2},          {"Depth", 3},          {"Alpha", 4},        {"Object Id", 5},
        {"Material Id", 6},      {"Direct Light", 7},   {"AO", 8},           {"GI", 9},
        {"SSS", 10},             {"Reflection", 11},    {"Refraction", 12},  {"Transparent", 13},
        {"Irradiance", 14},      {"Position", 15},      {"UV", 16},          {"Shadow", 17},
        {"Mask 2", 18},          {"Raw Diffuse Color", 19}, {"Raw Diffuse Lighting", 20},
        {"Raw Diffuse GI", 21},  {"Self Illumination", 22}, {"Emission", 2}, {"", 2}, {"Raw", 2},
    };
    for (const auto& [name, entry] : outputs) {
        FilmChannel channel;
        channel.name = name;
        film.outputChannels.push_back(channel);
    }
    for (uint32_t i = 0; i < sizeof outputs / sizeof outputs[0]; ++i) {
        EXPECT_EQ(GetChannelBitDepth(film, Film::kOutputChannelList + i), 100u + outputs[i].second)
            << outputs[i].first;
    }
    EXPECT_EQ(GetChannelBitDepth(film, 0), 100u);
    EXPECT_EQ(GetChannelBitDepth(film, Film::kLightChannelList + 7), 101u);
    EXPECT_EQ(GetChannelBitDepth(film, 0x3000000u), 16u);
    EXPECT_EQ(GetChannelBitDepth(film, Film::kOutputChannelList + 500), 102u);  // past the list
    ExrOutputDefaults::Global() = saved;
}

}  // namespace
}  // namespace mireo
