#pragma once
// The image records that image files are read into and written from: one
// layout (PixelImage), differing only in the pixel. Rows run from the top
// down; the pixel at (row, column) lies at row x (columns + padding) + column.

#include <cstdint>

#include "core/object/PixelImage.h"

namespace mireo {

using ImageRGB8 = PixelImage<Rgb8Pixel>;
using ImageGray8 = PixelImage<uint8_t>;
using ImageRGBA8 = PixelImage<Rgba8Pixel>;
using ImageRGBF = PixelImage<FloatRgbPixel>;
using ImageFloat = PixelImage<float>;
using ImageRGBE = PixelImage<RgbePixel>;

// Frees owned storage and zeroes the size; a borrowed record keeps its
// storage and size.
template <class Pixel>
void EmptyImage(PixelImage<Pixel>& image)
{
    if (image.IsBorrowed()) {
        return;
    }
    image.pixels.Destroy();
    image.rows = image.columns = image.rowPadding = 0;
}

}  // namespace mireo
