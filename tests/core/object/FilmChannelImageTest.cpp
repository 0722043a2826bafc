#include <gtest/gtest.h>

#include "core/object/FilmChannelImage.h"

namespace mireo {
namespace {

// A film of rows x columns XYZ pixels: grey value v in the left half, 0 in
// the right half.
Film HalfFilm(uint32_t rows, uint32_t columns, float v, uint32_t supersampling)
{
    Film film;
    film.mainChannel.type = 1;
    EXPECT_TRUE(film.mainChannel.Allocate(rows, columns));
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            float* pixel = film.mainChannel.ElementAt(r, c);
            for (int i = 0; i < 3; ++i) {
                pixel[i] = c < columns / 2 ? v : 0.0f;
            }
        }
    }
    film.supersamplingX = film.supersamplingY = supersampling;
    film.valid = 1;
    return film;
}

void Identity(float out[3], const float stored[3])
{
    out[0] = stored[0], out[1] = stored[1], out[2] = stored[2];
}

TEST(FilmChannelImageTest, OneOutputPixelPerSupersamplingBlock)
{
    Film film = HalfFilm(4, 8, 1.0f, 2);
    ImageRGB8 image;
    ASSERT_TRUE(ForEachChannelPixel(film, image, &Identity, FilmDownsampleBox, 0));
    ASSERT_EQ(image.rows, 2u);
    ASSERT_EQ(image.columns, 4u);
    EXPECT_EQ(image.At(0, 0).red, 255);
    EXPECT_EQ(image.At(1, 1).green, 255);
    EXPECT_EQ(image.At(1, 2).blue, 0);

    // The cubic filters reach across the edge: the pixels beside it mix,
    // those far from it keep their value.
    for (int32_t filter : {FilmDownsampleMitchell, FilmDownsampleCatmullRom}) {
        SCOPED_TRACE(filter);
        ASSERT_TRUE(ForEachChannelPixel(film, image, &Identity, filter, 0));
        EXPECT_EQ(image.At(0, 0).red, 255);
        EXPECT_LT(image.At(0, 1).red, 255);
        EXPECT_GT(image.At(0, 2).red, 0);
        EXPECT_EQ(image.At(0, 3).red, 0);
    }

    // Without a callback the XYZ grey becomes the RGB grey.
    Film grey = HalfFilm(1, 2, 0.5f, 1);
    ASSERT_TRUE(ForEachChannelPixel(grey, image, nullptr, 0, 0));
    EXPECT_NEAR(image.At(0, 0).red, 128, 1);
    EXPECT_NEAR(image.At(0, 0).blue, 128, 1);
}

TEST(FilmChannelImageTest, RefusalsLeaveTheImageAlone)
{
    ImageRGB8 image;
    ASSERT_TRUE(image.pixels.Reserve(1));
    image.pixels.SetCount(1);
    image.rows = image.columns = 1;
    image.At(0, 0) = Rgb8Pixel{1, 2, 3};
    Film empty;
    EXPECT_FALSE(ForEachChannelPixel(empty, image, nullptr, 0, 0));
    Film film = HalfFilm(2, 2, 1.0f, 1);
    EXPECT_FALSE(ForEachChannelPixel(film, image, nullptr, 0, Film::kOutputChannelList | 4));
    // Supersampling larger than the film leaves no output pixel.
    film.supersamplingX = 4;
    EXPECT_FALSE(ForEachChannelPixel(film, image, nullptr, 0, 0));
    // Storage short of the layout is never read.
    Film shortFilm = HalfFilm(2, 2, 1.0f, 1);
    shortFilm.mainChannel.data.assign(3, 1.0f);
    EXPECT_FALSE(ForEachChannelPixel(shortFilm, image, nullptr, 0, 0));
    EXPECT_EQ(image.rows, 1u);
    EXPECT_EQ(image.At(0, 0).green, 2);
}

}  // namespace
}  // namespace mireo
