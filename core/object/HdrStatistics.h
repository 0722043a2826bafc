#pragma once
// Average and brightest colour of a high dynamic range pixel store.

#include <cstdint>

#include "core/object/PixelImage.h"

namespace mireo {

// The brightest texel is the one with the largest component sum; the first
// of equals stays. Both are black for an image without pixels.
template <class Pixel, class Decode>
void ComputeHdrStatistics(const PixelImage<Pixel>& image, Decode decode, float average[3], float brightest[3])
{
    double sum[3] = {0.0, 0.0, 0.0};
    float best = -1.0f;
    for (int k = 0; k < 3; ++k) average[k] = brightest[k] = 0.0f;
    if (!image.HasPixels()) return;
    for (uint32_t y = 0; y < image.rows; ++y) {
        for (uint32_t x = 0; x < image.columns; ++x) {
            float c[3];
            decode(c, image.At(y, x));
            for (int k = 0; k < 3; ++k) sum[k] += c[k];
            const float brightness = c[0] + c[1] + c[2];
            if (brightness > best) {
                best = brightness;
                for (int k = 0; k < 3; ++k) brightest[k] = c[k];
            }
        }
    }
    const double count = double(image.rows) * double(image.columns);
    for (int k = 0; k < 3; ++k) average[k] = float(sum[k] / count);
}

}  // namespace mireo
