#include <gtest/gtest.h>

#include <limits>

#include "scene/PixelSink.h"

namespace mireo {
namespace {

TEST(PixelSink, QuantisationWithoutDither)
{
    ImageRGB8Sink sink;
    struct Case {
        float value;
        bool signedValues;
        uint8_t expected;
    };
    const Case cases[] = {
        {255.0f, false, 255},  {1000.0f, false, 255}, {254.99f, false, 254}, {256.0f, false, 255},
        {0.7f, false, 0},      {-100.0f, false, 0},   {-100.0f, true, 100},
        {std::numeric_limits<float>::quiet_NaN(), false, 0},
        {std::numeric_limits<float>::quiet_NaN(), true, 255},
        {std::numeric_limits<float>::infinity(), false, 255},
    };
    for (const Case& c : cases) {
        sink.signedValues = c.signedValues ? 1 : 0;
        uint8_t out[3];
        sink.QuantizeRgb8(c.value, c.value, c.value, out);
        EXPECT_EQ(out[0], c.expected) << c.value << " signed " << c.signedValues;
        EXPECT_EQ(out[2], c.expected);
    }
}

TEST(PixelSink, DitherIsOneStepOfNoise)
{
    MersenneTwister generator = MersenneTwister::Seeded(MersenneTwister::kDefaultSeed);
    ImageRGB8Sink sink;
    sink.ditherGenerator = &generator;
    int ones = 0;
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) {
        uint8_t zero[3];
        sink.QuantizeRgb8(0.0f, 0.0f, 0.0f, zero);
        EXPECT_EQ(zero[0] | zero[1] | zero[2], 0);
        uint8_t out[3];
        sink.QuantizeRgb8(0.7f, 0.7f, 0.7f, out);
        ones += out[0] + out[1] + out[2];
    }
    // 0.7 - 0.5 + u reaches 1 when u >= 0.8: one pixel in five.
    EXPECT_NEAR(double(ones) / (3.0 * draws), 0.2, 0.02);
}

TEST(PixelSink, ImageSinkSizesPlacesAndKeepsItsTarget)
{
    RgbPixelBuffer image;
    ImageRGB8Sink sink(&image);
    sink.Begin(30, 20);
    ASSERT_EQ(image.rows, 30u);
    ASSERT_EQ(image.columns, 20u);
    EXPECT_EQ(image.PixelCapacity(), 600u);
    sink.columnOffset = 10;
    sink.rowOffset = 20;
    sink.SetPixel(0, 0, 100.5f, 200.0f, 300.0f);
    const Rgb8Pixel& placed = image.At(20, 10);
    EXPECT_EQ(placed.red, 100);
    EXPECT_EQ(placed.green, 200);
    EXPECT_EQ(placed.blue, 255);
    sink.ClearPixel(0, 0);
    EXPECT_EQ(image.At(20, 10).green, 0);
    // Outside the image: dropped.
    sink.SetPixel(10, 10, 1, 1, 1);
    sink.SetPixel(100, 0, 1, 1, 1);

    // Without allocate the target stays exactly as the caller made it.
    sink.allocate = 0;
    sink.Begin(2, 2);
    EXPECT_EQ(image.rows, 30u);
    EXPECT_EQ(image.PixelCapacity(), 600u);

    // A borrowed image is never resized; padding beyond its storage drops pixels.
    Rgb8Pixel storage[4];
    RgbPixelBuffer borrowed;
    borrowed.pixels.Adopt(4, storage, true);
    borrowed.rows = 2;
    borrowed.columns = 2;
    borrowed.rowPadding = 1;
    ImageRGB8Sink into(&borrowed);
    into.Begin(8, 8);
    EXPECT_EQ(borrowed.rows, 2u);
    into.SetPixel(1, 1, 9, 9, 9);  // index 4: past the four stored pixels
    into.SetPixel(1, 0, 7, 7, 7);  // index 3
    EXPECT_EQ(storage[3].red, 7);
}

}  // namespace
}  // namespace mireo
