#pragma once
// The pixel part of every bitmap store: owned or borrowed pixel storage in
// rows of columns pixels, row-major.

#include <cstdint>

#include "core/foundation/Array.h"

namespace mireo {

// 32-bit RGBE texel: three mantissas and a shared exponent byte, in memory order.
struct RgbePixel {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t exponent = 0;
};

struct Rgb8Pixel {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

struct Rgba8Pixel {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
};

struct FloatRgbPixel {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

template <class Pixel>
struct PixelImage {
    // Storage of at least rows x columns pixels; its capacity word 0 or 1
    // means no pixels. Freed with the image unless borrowed.
    Array<Pixel> pixels;
    uint32_t rows = 0;
    uint32_t columns = 0;

    // Pixels present and the storage covers every row and column.
    bool HasPixels() const
    {
        return pixels.CapacityWord() > 1 && pixels.Items() != nullptr && rows != 0 && columns != 0 &&
               uint64_t(rows) * columns <= pixels.Capacity();
    }
    const Pixel& At(uint32_t row, uint32_t column) const { return pixels.Items()[size_t(row) * columns + column]; }
};

// The 8-bit RGB image record that callers, modellers and image handlers
// pass around (previews, bitmaps read from files).
using ImageRGB8 = PixelImage<Rgb8Pixel>;

}  // namespace mireo
