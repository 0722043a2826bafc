#pragma once
// Two sinks that build one RGBA picture: the colour conversion stores the
// quantised colour with alpha 255, a second conversion of another channel
// stores its luminance as alpha and keeps the colour.

#include <cstdint>

#include "core/object/PixelImage.h"
#include "scene/PixelSink.h"

namespace mireo {

using RgbaPixelBuffer = PixelImage<Rgba8Pixel>;

// trunc(0.256193 r + 0.6781883 g + 0.06561861 b) within 0..255.
int LuminanceByte(float r, float g, float b);

// Both sinks size the target alike: a borrowed target stays as it is; new
// storage only when the capacity differs, so a second Begin of the same
// size keeps the pixels.
class RgbaSinkBase : public PixelSink {
public:
    explicit RgbaSinkBase(RgbaPixelBuffer* image) : image_(image) {}
    void Begin(uint32_t rows, uint32_t columns) override;
    bool IsEightBit() const override { return true; }

protected:
    // The pixel with the offsets added, or null outside the image or its storage.
    Rgba8Pixel* PixelAt(uint32_t row, uint32_t column) const;

private:
    RgbaPixelBuffer* image_;
};

class RgbaColourSink : public RgbaSinkBase {
public:
    using RgbaSinkBase::RgbaSinkBase;
    void ClearPixel(uint32_t row, uint32_t column) override;
    void SetPixel(uint32_t row, uint32_t column, float r, float g, float b) override;
};

class RgbaAlphaSink : public RgbaSinkBase {
public:
    using RgbaSinkBase::RgbaSinkBase;
    void ClearPixel(uint32_t row, uint32_t column) override;
    void SetPixel(uint32_t row, uint32_t column, float r, float g, float b) override;
};

}  // namespace mireo
