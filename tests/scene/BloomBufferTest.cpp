#include <gtest/gtest.h>

#include "DisplayTestFilms.h"
#include "scene/BloomBuffer.h"

namespace mireo {
namespace {

// A film whose channel holds the XYZ value (1, 1, 1) in a square block.
void MakeBlockFilm(Film& film, uint32_t size, uint32_t first, uint32_t side)
{
    film.mainChannel.SetType(1, 1);
    film.mainChannel.Allocate(size, size);
    for (uint32_t r = first; r < first + side; ++r) {
        for (uint32_t c = first; c < first + side; ++c) {
            float* p = film.mainChannel.ElementAt(r, c);
            p[0] = p[1] = p[2] = 1.0f;
        }
    }
}

double Total(const BloomBuffer& buffer, int component)
{
    double sum = 0.0;
    for (uint32_t r = 0; r < buffer.rows; ++r) {
        for (uint32_t c = 0; c < buffer.columns; ++c) {
            const FloatRgbPixel& p = buffer.At(r, c);
            sum += component == 0 ? p.red : (component == 1 ? p.green : p.blue);
        }
    }
    return sum;
}

// A 5 x 5 block is its own median image, so the buffer holds exactly the
// weight times its 25 units when nothing falls off the image.
TEST(BloomBuffer, BloomAndGlareDistributeExactlyTheirWeight)
{
    Film film;
    MakeBlockFilm(film, 41, 18, 5);
    const float weight = 0.025f;
    BloomBuffer bloom;
    ASSERT_TRUE(ComputeBloom(film.mainChannel, bloom, weight, 0.22f, 1, 1));  // disc of radius 5
    EXPECT_EQ(bloom.rows, 41u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Total(bloom, i), weight * 25.0, 1e-5);
    }
    for (int blades : {4, 6, 7}) {
        BloomBuffer glare;
        ASSERT_TRUE(ComputeGlare(film.mainChannel, glare, weight, 0.22f, blades, 1, 1));
        EXPECT_NEAR(Total(glare, 1), weight * 25.0, 1e-5) << blades;
    }
    // A single bright pixel spreads nothing.
    Film single;
    MakeBlockFilm(single, 41, 20, 1);
    BloomBuffer none;
    ASSERT_TRUE(ComputeBloom(single.mainChannel, none, weight, 0.22f, 1, 1));
    EXPECT_EQ(Total(none, 1), 0.0);
}

TEST(BloomBuffer, SmallKernelsAndRefusals)
{
    Film film;
    MakeBlockFilm(film, 10, 2, 3);
    BloomBuffer buffer;
    EXPECT_FALSE(ComputeBloom(film.mainChannel, buffer, 0.0f, 0.5f, 1, 1));
    EXPECT_FALSE(ComputeGlare(film.mainChannel, buffer, 0.0f, 0.5f, 6, 1, 1));
    EXPECT_FALSE(ComputeBloom(film.mainChannel, buffer, 0.1f, 0.0f, 1, 1));  // D 1: g 0
    EXPECT_FALSE(ComputeGlare(film.mainChannel, buffer, 0.1f, 0.0f, 6, 1, 1));
    EXPECT_FALSE(ComputeGlare(film.mainChannel, buffer, 0.1f, 0.5f, 0, 1, 1));
    // D = trunc(0.15 x 10 + 1) = 2: g 1, the buffer is w times the medians.
    ASSERT_TRUE(ComputeBloom(film.mainChannel, buffer, 0.1f, 0.15f, 1, 1));
    EXPECT_FLOAT_EQ(buffer.At(3, 3).green, 0.1f);
    EXPECT_FLOAT_EQ(buffer.At(2, 2).green, 0.1f);  // corner: three of five bright
    EXPECT_EQ(buffer.At(1, 3).green, 0.0f);
    // Wild settings end at the kernel bound.
    EXPECT_TRUE(ComputeGlare(film.mainChannel, buffer, 0.1f, 1e30f, 2000000000, 1, 1));
}

TEST(BloomBuffer, SupersampledFilmsUseBlockSumsAndInterpolate)
{
    Film film;
    MakeBlockFilm(film, 8, 0, 8);  // all lit, 2 x 2 blocks of 4 units
    BloomBuffer buffer;
    ASSERT_TRUE(ComputeBloom(film.mainChannel, buffer, 0.5f, 0.5f, 2, 2));  // 4 x 4 output, D 3, g 1
    EXPECT_EQ(buffer.rows, 4u);
    EXPECT_FLOAT_EQ(buffer.At(1, 1).green, 2.0f);

    // Interpolation between output pixels, renormalised at the border.
    BloomBuffer ramp;
    ramp.pixels.Reserve(2);
    ramp.pixels.SetCount(2);
    ramp.rows = 1;
    ramp.columns = 2;
    ramp.At(0, 0).green = 1.0f;
    ramp.At(0, 1).green = 3.0f;
    float out[3];
    SampleBloomBuffer(ramp, 0, 1, 2 * 65536 + 2, out);  // half way across
    EXPECT_FLOAT_EQ(out[1], 2.0f);
    SampleBloomBuffer(ramp, 1, 3, 2 * 65536 + 2, out);  // past the last column and row
    EXPECT_FLOAT_EQ(out[1], 3.0f);
}

TEST(BloomBuffer, OneRowImagesTakeMediansOfThree)
{
    Film film;
    film.mainChannel.SetType(1, 1);
    film.mainChannel.Allocate(1, 5);
    const float values[5] = {0, 5, 5, 0, 9};
    for (uint32_t c = 0; c < 5; ++c) {
        float* p = film.mainChannel.ElementAt(0, c);
        p[0] = p[1] = p[2] = values[c];
    }
    BloomBuffer buffer;
    ASSERT_TRUE(ComputeBloom(film.mainChannel, buffer, 1.0f, 0.3f, 1, 1));  // D 2, g 1
    const float medians[5] = {0, 5, 5, 5, 0};  // median of {left, centre, right}; ends of two
    for (uint32_t c = 0; c < 5; ++c) {
        EXPECT_FLOAT_EQ(buffer.At(0, c).green, medians[c]) << c;
    }
}

}  // namespace
}  // namespace mireo
