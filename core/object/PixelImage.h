#pragma once
// The pixel part of every bitmap store and the record of every 8-bit RGB
// picture of the system: owned or borrowed pixel storage (the array's
// capacity word is pixel capacity x 2, bit 0 marking borrowed storage), rows
// of columns pixels, each row followed by rowPadding pixels before the next
// one. Owned images made here are packed (no padding); a borrowed image may
// describe a rectangle inside a larger picture.

#include <cstddef>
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

// Copies rows x pixelsPerRow RGB pixels (3 bytes each); each row starts
// stride x 3 bytes after the previous one on its side. Correct for any
// overlap of the two areas.
void CopyRGB8Rows(uint8_t* destination, const uint8_t* source, uint32_t rows, uint32_t pixelsPerRow,
                  uint32_t destinationStride, uint32_t sourceStride);
// The same for pixels of `size` bytes.
void CopyPixelRows(uint8_t* destination, const uint8_t* source, uint32_t rows, uint32_t pixelsPerRow,
                   uint32_t destinationStride, uint32_t sourceStride, uint32_t size);

template <class Pixel>
struct PixelImage {
    // Storage of the image's pixels; freed with the image unless borrowed.
    Array<Pixel> pixels;
    uint32_t rows = 0;
    uint32_t columns = 0;
    uint32_t rowPadding = 0;

    // Pixels per row step.
    uint32_t Stride() const { return columns + rowPadding; }
    // The storage's pixel capacity (the flags word / 2); 0 is an empty image.
    uint32_t PixelCapacity() const { return pixels.Capacity(); }
    bool IsEmpty() const { return pixels.Capacity() == 0; }
    bool IsBorrowed() const { return pixels.IsBorrowed(); }
    // Pixels present and the storage covers every row and column.
    bool HasPixels() const
    {
        return pixels.CapacityWord() > 1 && pixels.Items() != nullptr && rows != 0 && columns != 0 &&
               uint64_t(rows - 1) * Stride() + columns <= pixels.Capacity();
    }
    const Pixel& At(uint32_t row, uint32_t column) const
    {
        return pixels.Items()[size_t(row) * Stride() + column];
    }
    Pixel& At(uint32_t row, uint32_t column) { return pixels.Items()[size_t(row) * Stride() + column]; }

    // Copy assignment; the target alone chooses the case. A borrowed target
    // keeps its storage and size and takes the top-left rectangle of the
    // source (only where the source has pixels). An owned target of the
    // source's capacity reuses its storage; any other owned target gets new
    // storage of the source's capacity. Owned results are packed with the
    // source's rows and columns. Source and target may share storage.
    // When new storage cannot be made the target becomes empty.
    PixelImage& CopyFrom(const PixelImage& source);
};

template <class Pixel>
PixelImage<Pixel>& PixelImage<Pixel>::CopyFrom(const PixelImage& source)
{
    auto bytes = [](const Pixel* p) { return reinterpret_cast<const uint8_t*>(p); };
    auto copyRows = [&](Pixel* to, uint32_t n, uint32_t perRow, uint32_t toStride) {
        if (n == 0 || perRow == 0 || to == nullptr || source.pixels.Items() == nullptr) return;
        CopyPixelRows(reinterpret_cast<uint8_t*>(to), bytes(source.pixels.Items()), n, perRow, toStride,
                      source.Stride(), uint32_t(sizeof(Pixel)));
    };
    if (IsBorrowed()) {
        // Only the overlap: the source is read within its own rows and columns.
        const uint32_t n = rows < source.rows ? rows : source.rows;
        const uint32_t perRow = columns < source.columns ? columns : source.columns;
        copyRows(pixels.Items(), n, perRow, Stride());
        return *this;
    }
    if (PixelCapacity() == source.PixelCapacity()) {
        copyRows(pixels.Items(), source.rows, source.columns, source.columns);
        rows = source.rows;
        columns = source.columns;
        return *this;
    }
    Array<Pixel> fresh;
    const uint32_t capacity = source.PixelCapacity();
    if (capacity != 0 && !fresh.Reserve(capacity)) {
        pixels.Destroy();
        rows = columns = rowPadding = 0;
        return *this;
    }
    copyRows(fresh.Items(), source.rows, source.columns, source.columns);
    fresh.SetCount(capacity);
    pixels = static_cast<Array<Pixel>&&>(fresh);
    rows = source.rows;
    columns = source.columns;
    return *this;
}

// The record of every 8-bit RGB picture (bytes R, G, B per pixel) and its
// one-byte grey sibling.
using RgbPixelBuffer = PixelImage<Rgb8Pixel>;
using GrayPixelBuffer = PixelImage<uint8_t>;

}  // namespace mireo
