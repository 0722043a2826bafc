#pragma once
// What the film reader fills when asked for a film file's header only.

#include <cstdint>

namespace mireo {

struct FilmHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channelCount = 0;
    uint32_t lightChannelCount = 0;
    uint16_t supersamplingX = 1;
    uint16_t supersamplingY = 1;
    uint32_t regionX = 0;
    uint32_t regionY = 0;
    // -1 when the file does not hold them.
    int32_t fullWidth = -1;
    int32_t fullHeight = -1;
};

}  // namespace mireo
