// The two sinks that draw processed films into FreeImage bitmaps.

#include <FreeImage.h>

#include "scene/RgbaSinks.h"
#include "session/FreeImageBridge.h"

namespace mireo {

namespace {

// FreeImage row of an output position (rows counted from the bottom), or
// -1 when the position lies outside the bitmap.
int64_t BitmapRow(FIBITMAP* bitmap, int32_t rows, uint32_t rowOffset, uint32_t row)
{
    const int64_t y = int64_t(rows) - int64_t(rowOffset) - int64_t(row) - 1;
    return bitmap != nullptr && y >= 0 && y < int64_t(FreeImage_GetHeight(bitmap)) ? y : -1;
}

bool InColumns(FIBITMAP* bitmap, uint64_t x)
{
    return bitmap != nullptr && x < FreeImage_GetWidth(bitmap);
}

FIRGBF* FloatPixel(FIBITMAP* bitmap, int32_t rows, uint32_t rowOffset, uint32_t columnOffset, uint32_t row,
                   uint32_t column)
{
    const int64_t y = BitmapRow(bitmap, rows, rowOffset, row);
    const uint64_t x = uint64_t(column) + columnOffset;
    if (y < 0 || !InColumns(bitmap, x) || FreeImage_GetImageType(bitmap) != FIT_RGBF) {
        return nullptr;
    }
    return reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(bitmap, int(y))) + x;
}

}  // namespace

void FreeImageFloatSink::Begin(uint32_t rows, uint32_t columns)
{
    if (allocate == 0 || target_ == nullptr) {
        return;
    }
    if (*target_ != nullptr) {
        FreeImage_Unload(*target_);
        *target_ = nullptr;
    }
    if (rows <= INT32_MAX && columns <= INT32_MAX) {
        *target_ = FreeImage_AllocateT(FIT_RGBF, int(columns), int(rows));
    }
    rows_ = *target_ != nullptr ? int32_t(rows) : 0;
}

void FreeImageFloatSink::ClearPixel(uint32_t row, uint32_t column)
{
    if (FIRGBF* pixel = FloatPixel(target_ != nullptr ? *target_ : nullptr, rows_, rowOffset, columnOffset, row,
                                   column)) {
        *pixel = FIRGBF{0.0f, 0.0f, 0.0f};
    }
}

void FreeImageFloatSink::SetPixel(uint32_t row, uint32_t column, float r, float g, float b)
{
    if (FIRGBF* pixel = FloatPixel(target_ != nullptr ? *target_ : nullptr, rows_, rowOffset, columnOffset, row,
                                   column)) {
        *pixel = FIRGBF{LinearValue(r), LinearValue(g), LinearValue(b)};
    }
}

FreeImageSink::~FreeImageSink()
{
    if (bitmap_ != nullptr) {
        FreeImage_Unload(bitmap_);
    }
}

void FreeImageSink::Begin(uint32_t rows, uint32_t columns)
{
    if (allocate == 0) {
        return;
    }
    if (bitmap_ != nullptr) {
        FreeImage_Unload(bitmap_);
        bitmap_ = nullptr;
    }
    if (rows <= INT32_MAX && columns <= INT32_MAX) {
        if (mode_ == 0 || mode_ == 1) {
            bitmap_ = FreeImage_Allocate(int(columns), int(rows), mode_ == 0 ? 24 : 32);
        } else if (mode_ == 3) {
            bitmap_ = FreeImage_AllocateT(FIT_RGBF, int(columns), int(rows));
        }
    }
    rows_ = bitmap_ != nullptr ? int32_t(rows) : 0;
}

void FreeImageSink::ClearPixel(uint32_t row, uint32_t column)
{
    if (mode_ == 3) {
        if (FIRGBF* pixel = FloatPixel(bitmap_, rows_, rowOffset, columnOffset, row, column)) {
            *pixel = FIRGBF{0.0f, 0.0f, 0.0f};
        }
        return;
    }
    const int64_t y = BitmapRow(bitmap_, rows_, rowOffset, row);
    const uint64_t x = uint64_t(column) + columnOffset;
    if (y < 0 || !InColumns(bitmap_, x)) {
        return;
    }
    RGBQUAD colour{};
    if (mode_ == 1 && alphaPass != 0) {
        FreeImage_GetPixelColor(bitmap_, unsigned(x), unsigned(y), &colour);
        colour.rgbReserved = 0;
    } else if (mode_ == 1) {
        colour.rgbReserved = 255;
    }
    FreeImage_SetPixelColor(bitmap_, unsigned(x), unsigned(y), &colour);
}

void FreeImageSink::SetPixel(uint32_t row, uint32_t column, float r, float g, float b)
{
    if (mode_ == 3) {
        if (FIRGBF* pixel = FloatPixel(bitmap_, rows_, rowOffset, columnOffset, row, column)) {
            *pixel = FIRGBF{LinearValue(r), LinearValue(g), LinearValue(b)};
        }
        return;
    }
    const int64_t y = BitmapRow(bitmap_, rows_, rowOffset, row);
    const uint64_t x = uint64_t(column) + columnOffset;
    if (y < 0 || !InColumns(bitmap_, x)) {
        return;
    }
    RGBQUAD colour{};
    if (mode_ == 1 && alphaPass != 0) {
        FreeImage_GetPixelColor(bitmap_, unsigned(x), unsigned(y), &colour);
        colour.rgbReserved = BYTE(LuminanceByte(r, g, b));
    } else {
        uint8_t bytes[3];
        QuantizeRgb8(r, g, b, bytes);
        colour.rgbRed = bytes[0];
        colour.rgbGreen = bytes[1];
        colour.rgbBlue = bytes[2];
        colour.rgbReserved = 255;
    }
    FreeImage_SetPixelColor(bitmap_, unsigned(x), unsigned(y), &colour);
}

}  // namespace mireo
