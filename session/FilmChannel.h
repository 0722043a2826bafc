#pragma once
// One accumulation buffer of a film: its element type and size. Type 2
// holds one record per 3 x 3 pixel block, so its dimensions are a third of
// the film's.

#include <cstdint>

namespace mireo {

struct FilmChannel {
    // The element type that stores one record per 3 x 3 pixel block.
    static constexpr uint32_t kBlockType = 2;

    // Film pixels the channel covers.
    uint64_t PixelWidth() const { return type == kBlockType ? width * 3 : width; }
    uint64_t PixelHeight() const { return type == kBlockType ? height * 3 : height; }

    uint32_t type = 1;
    uint32_t subtype = 1;
    uint64_t height = 0;
    uint64_t width = 0;
};

}  // namespace mireo
