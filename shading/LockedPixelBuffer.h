#pragma once
// Pixel store with colour statistics, derived records and a lock: the base
// of the 8-bit colour and grey stores of a bitmap entry.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Mutex.h"
#include "core/foundation/String.h"
#include "shading/PixelBuffer.h"

namespace mireo {

// A record derived from the base image (a reduced level), known by name.
struct DerivedImageRecord {
    String name;
};

// The components of an 8-bit pixel scaled to 0..1; a grey pixel gives three
// equal components.
inline void PixelComponents(const Rgb8Pixel& pixel, float out[3])
{
    out[0] = float(pixel.red) * (1.0f / 255.0f);
    out[1] = float(pixel.green) * (1.0f / 255.0f);
    out[2] = float(pixel.blue) * (1.0f / 255.0f);
}
inline void PixelComponents(uint8_t pixel, float out[3])
{
    out[0] = out[1] = out[2] = float(pixel) * (1.0f / 255.0f);
}

template <class Pixel>
class LockedPixelBuffer : public PixelBuffer<Pixel> {
public:
    // Average and brightest colour of the pixels (the brightest is the pixel
    // with the largest component sum); drops the derived records; mip levels
    // are to be made when asked and the larger side exceeds one pixel.
    void ComputeStatistics(bool mipChoice)
    {
        const PixelImage<Pixel>& pixels = this->image;
        double sum[3] = {0.0, 0.0, 0.0};
        float best = -1.0f;
        for (int k = 0; k < 3; ++k) {
            averageColour[k] = brightestColour[k] = 0.0f;
        }
        if (pixels.HasPixels()) {
            const uint64_t count = uint64_t(pixels.rows) * pixels.columns;
            for (uint64_t i = 0; i < count; ++i) {
                float colour[3];
                PixelComponents(pixels.pixels.Items()[i], colour);
                for (int k = 0; k < 3; ++k) {
                    sum[k] += colour[k];
                }
                const float brightness = colour[0] + colour[1] + colour[2];
                if (brightness > best) {
                    best = brightness;
                    for (int k = 0; k < 3; ++k) {
                        brightestColour[k] = colour[k];
                    }
                }
            }
            for (int k = 0; k < 3; ++k) {
                averageColour[k] = float(sum[k] / double(count));
            }
        }
        derivedRecords.Destroy();
        const uint32_t largerSide = pixels.rows > pixels.columns ? pixels.rows : pixels.columns;
        mipMapping = mipChoice && largerSide > 1 ? 1 : 0;
        keep = 0;
        displayLevel = 255;
    }

    float averageColour[3] = {0.0f, 0.0f, 0.0f};
    float brightestColour[3] = {0.0f, 0.0f, 0.0f};
    Array<DerivedImageRecord> derivedRecords;
    Mutex lock;
    uint8_t mipMapping = 0;
    uint8_t keep = 0;
    uint8_t displayLevel = 255;
};

}  // namespace mireo
