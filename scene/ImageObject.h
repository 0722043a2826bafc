#pragma once
// The image that an image handler creates for the display to fill and then
// writes: rows x columns pixels of RGB and alpha in floats. The display
// writes 8-bit kinds as display values in [0, 1] and the float kind as
// linear values; the handler converts when it writes.

#include <cstdint>
#include <vector>

#include "core/object/RefCounted.h"

namespace mireo {

class ImageObject : public RefCounted {
public:
    // ImageHandler::CreateImage kinds.
    enum Kind : uint32_t { KindRgb8 = 0, KindRgba8 = 1, KindFloatRgb = 3 };

    explicit ImageObject(uint32_t imageKind) : kind(imageKind) {}

    // New size with cleared pixels; ignored while resizing is not allowed.
    // False when the size cannot be held.
    virtual bool Resize(uint32_t newRows, uint32_t newColumns)
    {
        if (resizeAllowed == 0) {
            return true;
        }
        try {
            pixels.assign(size_t(newRows) * newColumns * 4, 0.0f);
        } catch (...) {
            pixels.clear();
            rows = columns = 0;
            return false;
        }
        rows = newRows;
        columns = newColumns;
        return true;
    }
    // Writes at (row + rowOffset, column + columnOffset): the colour, or in
    // the alpha pass the colour's mean into alpha. Writes outside are dropped.
    void WritePixel(uint64_t row, uint64_t column, const float rgb[3])
    {
        row += rowOffset;
        column += columnOffset;
        if (row >= rows || column >= columns) {
            return;
        }
        float* pixel = &pixels[(size_t(row) * columns + column) * 4];
        if (alphaPass != 0) {
            pixel[3] = (rgb[0] + rgb[1] + rgb[2]) / 3.0f;
        } else {
            pixel[0] = rgb[0];
            pixel[1] = rgb[1];
            pixel[2] = rgb[2];
        }
    }
    const float* PixelAt(uint32_t row, uint32_t column) const { return &pixels[(size_t(row) * columns + column) * 4]; }

    uint32_t kind;
    uint32_t rows = 0;
    uint32_t columns = 0;
    // Added to every pixel write.
    uint32_t columnOffset = 0;
    uint32_t rowOffset = 0;
    uint8_t alphaPass = 0;
    uint8_t resizeAllowed = 1;
    // Four floats per pixel: red, green, blue, alpha.
    std::vector<float> pixels;
};

}  // namespace mireo
