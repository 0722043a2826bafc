#pragma once
// The float RGB pixel store of a bitmap entry.

#include "core/object/StaticDefault.h"
#include "shading/PixelBuffer.h"

namespace mireo {

class BitmapFloatRGB final : public PixelBuffer<FloatRgbPixel> {};

inline BitmapFloatRGB& SharedEmptyFloatPixelBuffer()
{
    return SharedDefaultSlot<BitmapFloatRGB, DefaultRank::SharedEmptyFloatPixelBuffer>::Get();
}
template <>
struct SharedDefaultOf<BitmapFloatRGB> {
    static BitmapFloatRGB& Get() { return SharedEmptyFloatPixelBuffer(); }
};

}  // namespace mireo
