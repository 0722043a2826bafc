#include "scene/PixelSink.h"

#include <cmath>

namespace mireo {

void PixelSink::QuantizeRgb8(float r, float g, float b, uint8_t out[3])
{
    float values[3] = {r, g, b};
    if (ditherGenerator != nullptr) {
        for (float& v : values) {
            const float u = float(double(ditherGenerator->NextWord()) * (1.0 / 4294967296.0));
            v = v - 0.5f + u;
        }
    }
    for (int i = 0; i < 3; ++i) {
        float v = values[i];
        if (signedValues != 0) {
            v = std::fabs(v);
        } else if (!(v >= 0.0f)) {
            v = 0.0f;  // negative or not a number
        }
        out[i] = v < 255.0f ? uint8_t(v) : uint8_t(255);
    }
}

float PixelSink::LinearValue(float v) const
{
    if (gamma == 1.0f) {
        return v / 256.0f;
    }
    const float magnitude = std::pow(std::fabs(v) / 256.0f, gamma);
    return v < 0.0f ? -magnitude : magnitude;
}

void ImageRGB8Sink::Begin(uint32_t rows, uint32_t columns)
{
    if (allocate != 0 && target != nullptr) {
        ResizeImageRGB8(*target, rows, columns);
    }
}

Rgb8Pixel* ImageRGB8Sink::PixelAt(uint32_t row, uint32_t column) const
{
    return target != nullptr ? PixelInImage(*target, uint64_t(row) + rowOffset, uint64_t(column) + columnOffset)
                             : nullptr;
}

void ImageRGB8Sink::ClearPixel(uint32_t row, uint32_t column)
{
    if (Rgb8Pixel* pixel = PixelAt(row, column)) {
        *pixel = Rgb8Pixel{};
    }
}

void ImageRGB8Sink::SetPixel(uint32_t row, uint32_t column, float r, float g, float b)
{
    uint8_t bytes[3];
    // Quantise first: the dither draws happen for every delivered pixel.
    QuantizeRgb8(r, g, b, bytes);
    if (Rgb8Pixel* pixel = PixelAt(row, column)) {
        *pixel = Rgb8Pixel{bytes[0], bytes[1], bytes[2]};
    }
}

}  // namespace mireo
