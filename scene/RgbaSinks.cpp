#include "scene/RgbaSinks.h"

namespace mireo {

int LuminanceByte(float r, float g, float b)
{
    // The weights sum to just under 1: a hair of slack keeps white at 255.
    const float y = 0.256193f * r + 0.6781883f * g + 0.06561861f * b + 1e-4f;
    if (!(y > 0.0f)) {
        return 0;  // negative or not a number
    }
    return y > 255.0f ? 255 : int(y);
}

void RgbaSinkBase::Begin(uint32_t rows, uint32_t columns)
{
    if (allocate != 0 && image_ != nullptr) {
        ResizePixelImage(*image_, rows, columns);
    }
}

Rgba8Pixel* RgbaSinkBase::PixelAt(uint32_t row, uint32_t column) const
{
    return image_ != nullptr ? PixelInImage(*image_, uint64_t(row) + rowOffset, uint64_t(column) + columnOffset)
                             : nullptr;
}

void RgbaColourSink::ClearPixel(uint32_t row, uint32_t column)
{
    if (Rgba8Pixel* pixel = PixelAt(row, column)) {
        *pixel = Rgba8Pixel{0, 0, 0, 255};
    }
}

void RgbaColourSink::SetPixel(uint32_t row, uint32_t column, float r, float g, float b)
{
    uint8_t bytes[3];
    QuantizeRgb8(r, g, b, bytes);
    if (Rgba8Pixel* pixel = PixelAt(row, column)) {
        *pixel = Rgba8Pixel{bytes[0], bytes[1], bytes[2], 255};
    }
}

void RgbaAlphaSink::ClearPixel(uint32_t row, uint32_t column)
{
    if (Rgba8Pixel* pixel = PixelAt(row, column)) {
        pixel->alpha = 0;
    }
}

void RgbaAlphaSink::SetPixel(uint32_t row, uint32_t column, float r, float g, float b)
{
    if (Rgba8Pixel* pixel = PixelAt(row, column)) {
        pixel->alpha = uint8_t(LuminanceByte(r, g, b));
    }
}

}  // namespace mireo
