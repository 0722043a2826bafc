#pragma once
// The float RGB pixel store of a bitmap entry.

#include "core/object/StaticDefault.h"
#include "core/object/PixelBuffer.h"
#include "core/object/HdrStatistics.h"

namespace mireo {

class BitmapFloatRGB final : public PixelBuffer<FloatRgbPixel> {
public:
    // Average and brightest colour of the image.
    void ComputeStatistics()
    {
        ComputeHdrStatistics(image,
                             [](float out[3], const FloatRgbPixel& p) {
                                 out[0] = p.red, out[1] = p.green, out[2] = p.blue;
                             },
                             averageColour, brightestColour);
    }

    float averageColour[3] = {0.0f, 0.0f, 0.0f};
    float brightestColour[3] = {0.0f, 0.0f, 0.0f};
};

inline BitmapFloatRGB& SharedEmptyFloatPixelBuffer()
{
    return SharedDefaultSlot<BitmapFloatRGB, DefaultRank::SharedEmptyFloatPixelBuffer>::Get();
}
template <>
struct SharedDefaultOf<BitmapFloatRGB> {
    static BitmapFloatRGB& Get() { return SharedEmptyFloatPixelBuffer(); }
};

}  // namespace mireo
