#pragma once
// Where the film-to-image conversion puts its pixels. Values arrive on a
// 0..256 scale (256 is display white); colour values are already encoded
// with the display gamma recorded in `gamma`. A sink is used by one thread
// at a time; the conversion sets the dither generator, gamma and the signed
// flag for its duration and resets them afterwards.

#include <cstdint>

#include "core/object/PixelImage.h"
#include "core/object/PlainRefCounted.h"
#include "core/runtime/MersenneTwister.h"

namespace mireo {

class PixelSink : public PlainRefCounted {
public:
    PixelSink() = default;
    ~PixelSink() override = default;

    // The size of the image that follows, in output pixels; once per
    // conversion, before any pixel.
    virtual void Begin(uint32_t rows, uint32_t columns) = 0;
    // Black at (row + rowOffset, column + columnOffset).
    virtual void ClearPixel(uint32_t row, uint32_t column) = 0;
    // One colour on the 0..256 scale at (row + rowOffset, column + columnOffset).
    virtual void SetPixel(uint32_t row, uint32_t column, float r, float g, float b) = 0;
    // True when the sink stores 8-bit display values.
    virtual bool IsEightBit() const = 0;

    // Display values to bytes: dither noise of one step when a generator is
    // set (three draws, red first), negatives to 0 (their magnitude with
    // signedValues), then truncation with 255 at and above 255.
    void QuantizeRgb8(float r, float g, float b, uint8_t out[3]);
    // The linear value of a delivered component: sign x (|v| / 256) ^ gamma.
    float LinearValue(float v) const;

    // The image ImageRGB8Sink writes; unused by the other sinks.
    RgbPixelBuffer* target = nullptr;
    MersenneTwister* ditherGenerator = nullptr;
    float gamma = 1.0f;
    // Begin sizes the sink's storage when set.
    uint8_t allocate = 1;
    uint8_t signedValues = 0;
    // A second conversion delivering an alpha channel.
    uint8_t alphaPass = 0;
    uint32_t columnOffset = 0;
    uint32_t rowOffset = 0;
};

// Fills an 8-bit RGB image, typically the display's own.
class ImageRGB8Sink : public PixelSink {
public:
    ImageRGB8Sink() = default;
    explicit ImageRGB8Sink(RgbPixelBuffer* image) { target = image; }

    void Begin(uint32_t rows, uint32_t columns) override;
    void ClearPixel(uint32_t row, uint32_t column) override;
    void SetPixel(uint32_t row, uint32_t column, float r, float g, float b) override;
    bool IsEightBit() const override { return true; }

private:
    // The pixel at the position with the offsets added, or null when it lies
    // outside the image or its storage.
    Rgb8Pixel* PixelAt(uint32_t row, uint32_t column) const;
};

// Resizes an image to exactly rows x columns pixels of storage: a borrowed
// image stays as it is; storage is replaced only when its capacity differs;
// on allocation failure the image has no pixels and capacity 0. The row
// padding is kept.
template <class Pixel>
void ResizePixelImage(PixelImage<Pixel>& image, uint32_t rows, uint32_t columns)
{
    if (image.IsBorrowed()) {
        return;
    }
    const uint64_t wanted = uint64_t(rows) * columns;
    if (wanted != image.PixelCapacity()) {
        image.pixels.Destroy();
        if (wanted != 0 && wanted <= UINT32_MAX && image.pixels.Reserve(uint32_t(wanted))) {
            image.pixels.SetCount(uint32_t(wanted));
        } else {
            image.pixels.Destroy();
        }
    }
    image.rows = rows;
    image.columns = columns;
}
inline void ResizeImageRGB8(RgbPixelBuffer& image, uint32_t rows, uint32_t columns)
{
    ResizePixelImage(image, rows, columns);
}

// The pixel at (row, column) of the image, or null when it lies outside the
// image or past its storage (a padded stride may reach beyond it).
template <class Pixel>
Pixel* PixelInImage(PixelImage<Pixel>& image, uint64_t row, uint64_t column)
{
    if (image.pixels.Items() == nullptr || row >= image.rows || column >= image.columns) {
        return nullptr;
    }
    const uint64_t index = row * (uint64_t(image.columns) + image.rowPadding) + column;
    return index < image.PixelCapacity() ? image.pixels.Items() + index : nullptr;
}

}  // namespace mireo
