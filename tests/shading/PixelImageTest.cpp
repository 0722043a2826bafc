#include "core/object/PixelImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace mireo {
namespace {

// An owned image whose pixel (x, y) holds (x, y, seed).
RgbPixelBuffer Pattern(uint32_t columns, uint32_t rows, uint32_t padding, uint8_t seed)
{
    RgbPixelBuffer image;
    const uint32_t capacity = rows * (columns + padding);
    EXPECT_TRUE(image.pixels.Reserve(capacity));
    image.pixels.SetCount(capacity);
    image.rows = rows;
    image.columns = columns;
    image.rowPadding = padding;
    for (uint32_t y = 0; y < rows; ++y) {
        for (uint32_t x = 0; x < columns + padding; ++x) {
            image.pixels[y * (columns + padding) + x] = Rgb8Pixel{uint8_t(x), uint8_t(y), seed};
        }
    }
    return image;
}

bool SamePixel(const Rgb8Pixel& a, const Rgb8Pixel& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST(PixelImageTest, CopyToAnEmptyOwnedImagePacksTheSource)
{
    const RgbPixelBuffer source = Pattern(100, 50, 20, 7);
    RgbPixelBuffer target;
    target.CopyFrom(source);
    EXPECT_FALSE(target.IsBorrowed());
    EXPECT_EQ(target.columns, 100u);
    EXPECT_EQ(target.rows, 50u);
    EXPECT_EQ(target.rowPadding, 0u);
    EXPECT_EQ(target.PixelCapacity(), source.PixelCapacity());
    for (uint32_t y = 0; y < 50; y += 7) {
        for (uint32_t x = 0; x < 100; x += 9) EXPECT_TRUE(SamePixel(target.At(y, x), source.At(y, x)));
    }
    // Onto itself: unchanged.
    target.CopyFrom(target);
    EXPECT_TRUE(SamePixel(target.At(49, 99), source.At(49, 99)));
    // Same capacity: the storage is reused.
    const Rgb8Pixel* storage = target.pixels.Items();
    target.CopyFrom(Pattern(120, 50, 0, 9));
    EXPECT_EQ(target.pixels.Items(), storage);
    EXPECT_EQ(target.columns, 120u);
    EXPECT_EQ(target.At(3, 110).blue, 9);
    // An empty source empties the target.
    target.CopyFrom(RgbPixelBuffer());
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_EQ(target.rows, 0u);
    EXPECT_EQ(target.columns, 0u);
}

TEST(PixelImageTest, BorrowedTargetKeepsItsSizeAndThePaddingBetweenRows)
{
    RgbPixelBuffer picture = Pattern(80, 70, 0, 1);
    RgbPixelBuffer view;
    view.pixels = Array<Rgb8Pixel>::View(&picture.pixels[2 * 80 + 5], 80 * 64);
    view.rows = 64;
    view.columns = 64;
    view.rowPadding = 16;
    view.CopyFrom(Pattern(90, 90, 0, 200));
    EXPECT_EQ(view.rows, 64u);
    EXPECT_EQ(view.columns, 64u);
    EXPECT_TRUE(view.IsBorrowed());
    EXPECT_TRUE(SamePixel(picture.At(2 + 10, 5 + 20), Rgb8Pixel{20, 10, 200}));
    EXPECT_TRUE(SamePixel(picture.At(2 + 63, 5 + 63), Rgb8Pixel{63, 63, 200}));
    // Outside the rectangle, also between its rows: untouched.
    EXPECT_TRUE(SamePixel(picture.At(2 + 10, 5 + 64), Rgb8Pixel{69, 12, 1}));
    EXPECT_TRUE(SamePixel(picture.At(1, 10), Rgb8Pixel{10, 1, 1}));
    // A smaller source fills only the overlap.
    view.CopyFrom(Pattern(4, 3, 0, 99));
    EXPECT_EQ(picture.At(2, 5).blue, 99);
    EXPECT_EQ(picture.At(2 + 3, 5).blue, 200);
}

TEST(PixelImageTest, RowCopiesMatchACopyThroughASeparateBuffer)
{
    struct Case {
        const char* name;
        uint32_t destinationOffset, sourceOffset;  // in pixels within one buffer
        uint32_t rows, perRow, destinationStride, sourceStride;
    };
    const Case cases[] = {
        {"row i to row i + 1, same stride", 10, 0, 6, 10, 10, 10},
        {"row i + 1 to row i, same stride", 0, 10, 6, 10, 10, 10},
        {"interleaved strides 3 and 4, one pixel after", 1, 0, 8, 3, 3, 4},
        {"wider destination stride behind", 2, 0, 5, 4, 7, 5},
        {"narrower destination stride ahead", 0, 3, 5, 4, 4, 6},
        {"separate areas, long rows", 200, 0, 4, 20, 20, 25},
        {"onto itself", 0, 0, 5, 8, 9, 9},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> buffer(400 * 3);
        for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = uint8_t(i * 7 + 3);
        std::vector<uint8_t> expected = buffer;
        // Reference: read every source pixel first, then write.
        std::vector<uint8_t> rows(size_t(c.rows) * c.perRow * 3);
        for (uint32_t r = 0; r < c.rows; ++r) {
            std::memcpy(&rows[size_t(r) * c.perRow * 3], &buffer[(c.sourceOffset + r * c.sourceStride) * 3],
                        c.perRow * 3);
        }
        for (uint32_t r = 0; r < c.rows; ++r) {
            std::memcpy(&expected[(c.destinationOffset + r * c.destinationStride) * 3],
                        &rows[size_t(r) * c.perRow * 3], c.perRow * 3);
        }
        CopyRGB8Rows(&buffer[c.destinationOffset * 3], &buffer[c.sourceOffset * 3], c.rows, c.perRow,
                     c.destinationStride, c.sourceStride);
        EXPECT_EQ(buffer, expected) << c.name;
    }
}

}  // namespace
}  // namespace mireo
