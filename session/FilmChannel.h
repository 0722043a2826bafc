#pragma once
// One accumulation buffer of a film: its element type and size. Type 2
// holds one record per 3 x 3 pixel block, so its dimensions are a third of
// the film's.

#include <cstdint>
#include <vector>

#include "core/foundation/String.h"

namespace mireo {

struct FilmChannel {
    // The element type that stores one record per 3 x 3 pixel block.
    static constexpr uint32_t kBlockType = 2;

    // Film pixels the channel covers.
    uint64_t PixelWidth() const { return type == kBlockType ? width * 3 : width; }
    uint64_t PixelHeight() const { return type == kBlockType ? height * 3 : height; }

    // Bytes of one element of the type; 0 for an unknown type.
    static uint32_t ElementSize(uint32_t type)
    {
        static constexpr uint32_t kSizes[6] = {12, 12, 44, 4, 4, 8};
        return type < 6 ? kSizes[type] : 0;
    }
    // Elements the channel holds: height x width.
    uint64_t ElementCount() const { return height * width; }
    // Sizes the storage for height x width elements of the channel's type
    // (type 2: a third of each); false and empty when nothing fits.
    bool Allocate(uint64_t pixelHeight, uint64_t pixelWidth);

    uint32_t type = 1;
    uint32_t subtype = 1;
    uint64_t height = 0;
    uint64_t width = 0;
    // Elements row after row, as 32-bit words (identifiers are stored bitwise).
    std::vector<float> data;
    // A light's or pass's name; the main channel has none.
    String name;
};

}  // namespace mireo
