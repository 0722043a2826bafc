#pragma once
// Bloom and glare: a buffer at output resolution of the light that bright
// areas of a film channel spill into their surroundings, built once per
// conversion from the median-filtered block sums of the channel.

#include <cstdint>

#include "core/object/PixelImage.h"

namespace mireo {

struct FilmChannel;

// X, Y, Z per output pixel.
using BloomBuffer = PixelImage<FloatRgbPixel>;

// A round halo distributing the weight w over a disc whose diameter is the
// radius times the larger image side (at most 40 pixels). False, and no
// buffer, for w 0 or a disc under one pixel.
bool ComputeBloom(const FilmChannel& channel, BloomBuffer& buffer, float weight, float radius, uint32_t ssx,
                  uint32_t ssy);
// A star of `blades` streaks, each carrying w / blades.
bool ComputeGlare(const FilmChannel& channel, BloomBuffer& buffer, float weight, float radius, int32_t blades,
                  uint32_t ssx, uint32_t ssy);
// The buffer's value at film pixel (row, column), interpolated between
// output pixels; code = ssy x 65536 + ssx.
void SampleBloomBuffer(const BloomBuffer& buffer, uint64_t row, uint64_t column, uint32_t code, float out[3]);

}  // namespace mireo
