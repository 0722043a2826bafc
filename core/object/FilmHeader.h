#pragma once
// What the film reader fills when asked for a film file's header only.

#include <cstdint>

namespace mireo {

struct FilmHeader {
    // The value of a full size that the block does not hold.
    static constexpr uint32_t kAbsent = 0xFFFFFFFFu;

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t lightChannelCount = 0;
    uint32_t channelCount = 0;
    uint16_t supersamplingX = 1;
    uint16_t supersamplingY = 1;
    uint32_t regionX = 0;
    uint32_t regionY = 0;
    uint32_t fullWidth = kAbsent;
    uint32_t fullHeight = kAbsent;
};

}  // namespace mireo
