#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DisplayTestFilms.h"
#include "core/object/Object.h"
#include "core/object/Ref.h"
#include "core/runtime/KernelServices.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "scene/Display.h"
#include "scene/RgbaSinks.h"

namespace mireo {
namespace {

constexpr float kExposure = 0.0486689f;
const float kUnit[3] = {1.0f, 1.0f, 1.0f};

// Keeps what the display writes instead of writing files.
class ImageWriter : public KernelServices {
public:
    LogStream& GetLogStream() override { return log_; }
    LogStream* PeekLogStream() override { return &log_; }
    ModuleRegistry& GetModuleRegistry() override { return SharedEmptyModuleRegistry(); }
    Object& EnsureCurrentScene() override { return object_; }
    ObjectRef& GetCurrentSceneSlot() override { return slot_; }
    Object& EnsureActiveEnvironment() override { return object_; }
    bool WriteRgbImage(const String& path, const RgbPixelBuffer& image) override
    {
        path_ = path.GetText();
        rgb = image;
        return succeed;
    }
    bool WriteRgbaImage(const String& path, const PixelImage<Rgba8Pixel>& image) override
    {
        path_ = path.GetText();
        rgba = image;
        return succeed;
    }

    bool succeed = true;
    RgbPixelBuffer rgb;
    RgbaPixelBuffer rgba;
    std::string path_;

private:
    LogStream log_;
    Object object_;
    ObjectRef slot_;
};

TEST(DisplayImage, RenderImageWritesTheDisplaysOwnImageOrAnRgbaPicture)
{
    Film film;
    MakeColourFilm(film, 2, 3, 0.25f / kExposure);
    film.outputChannels.resize(1);
    FilmChannel& alpha = film.outputChannels[0];
    alpha.name = "Alpha";
    alpha.SetType(3, 7);
    alpha.Allocate(2, 3);
    *alpha.ElementAt(0, 0) = 0.5f;
    *alpha.ElementAt(1, 2) = std::nanf("");
    Display display;
    display.burn = false;
    display.dither = false;
    ImageWriter writer;
    ASSERT_TRUE(display.RenderImage(film, String("out.png"), writer, 0, 0, kUnit));
    EXPECT_EQ(writer.path_, "out.png");
    ASSERT_EQ(display.image.rows, 2u);
    ASSERT_EQ(display.image.columns, 3u);
    EXPECT_EQ(display.image.At(1, 2).green, 136);
    EXPECT_EQ(writer.rgb.At(0, 0).red, 136);

    ASSERT_TRUE(display.RenderImage(film, String("out.tga"), writer, 0, Film::kOutputChannelList, kUnit));
    ASSERT_EQ(writer.rgba.rows, 2u);
    // Colour from the colour conversion, alpha from the alpha channel's luminance.
    EXPECT_EQ(writer.rgba.At(0, 0).red, 136);
    EXPECT_EQ(writer.rgba.At(0, 0).alpha, LuminanceByte(128.0f, 128.0f, 128.0f));
    EXPECT_EQ(writer.rgba.At(0, 1).alpha, 0);
    EXPECT_EQ(writer.rgba.At(1, 2).alpha, 0);  // a bad sample clears alpha only
    EXPECT_EQ(writer.rgba.At(1, 2).blue, 136);

    writer.succeed = false;
    EXPECT_FALSE(display.RenderImage(film, String("out.png"), writer, 0, 0, kUnit));
    film.valid = 0;
    writer.succeed = true;
    EXPECT_FALSE(display.RenderImage(film, String("out.png"), writer, 0, 0, kUnit));
}

TEST(DisplayImage, LuminanceByteAndTheRgbaSinks)
{
    EXPECT_EQ(LuminanceByte(255, 255, 255), 255);
    EXPECT_EQ(LuminanceByte(300, 300, 300), 255);
    EXPECT_EQ(LuminanceByte(-1, -1, -1), 0);
    EXPECT_EQ(LuminanceByte(100, 0, 0), 25);

    RgbaPixelBuffer image;
    RgbaColourSink colour(&image);
    colour.Begin(2, 2);
    colour.SetPixel(0, 0, 10.5f, 20.0f, 300.0f);
    colour.ClearPixel(1, 1);
    RgbaAlphaSink alpha(&image);
    alpha.Begin(2, 2);  // the same size keeps the colour
    alpha.SetPixel(0, 0, 100.0f, 100.0f, 100.0f);
    alpha.ClearPixel(1, 1);
    EXPECT_EQ(image.At(0, 0).red, 10);
    EXPECT_EQ(image.At(0, 0).blue, 255);
    EXPECT_EQ(image.At(0, 0).alpha, LuminanceByte(100.0f, 100.0f, 100.0f));
    EXPECT_EQ(image.At(1, 1).alpha, 0);
    // Outside the picture nothing is written.
    alpha.rowOffset = 5;
    alpha.SetPixel(0, 0, 1, 1, 1);
}

TEST(DisplayImage, ThumbnailsAverageBlocksThroughTheReducedChain)
{
    Film film;
    MakeColourFilm(film, 4, 4, 0.0f);
    for (uint32_t r = 0; r < 4; ++r) {
        for (uint32_t c = 0; c < 4; ++c) {
            SetGrey(film, r, c, (r < 2 ? 1.0f : 0.502f) / kExposure);  // 1.0 above, about 0.5 below
        }
    }
    Display display;
    display.burn = false;
    display.gamma = 1.0f;
    RgbPixelBuffer image;
    image.pixels.Reserve(4);
    image.pixels.SetCount(4);
    image.rows = image.columns = 2;
    ASSERT_TRUE(display.RenderThumbnail(film, image, 0, kUnit, 2));
    EXPECT_EQ(image.At(0, 0).green, 255);  // an average of 1.0
    EXPECT_EQ(image.At(1, 1).green, 128);  // an average of 0.5

    display.flipRows = true;
    ASSERT_TRUE(display.RenderThumbnail(film, image, 0, kUnit, 2));
    EXPECT_EQ(image.At(0, 0).green, 128);

    // A larger image repeats film pixels; weight 0 counts as 1.
    film.sampleWeight = 0.0;
    display.flipRows = false;
    RgbPixelBuffer big;
    big.pixels.Reserve(64);
    big.pixels.SetCount(64);
    big.rows = big.columns = 8;
    ASSERT_TRUE(display.RenderThumbnail(film, big, 0, kUnit, 2));
    EXPECT_EQ(big.At(3, 7).green, 255);
    EXPECT_EQ(big.At(4, 0).green, 128);

    // False colour: at or below the scale's low end entry 0.
    display.falseColour = true;
    display.minIlLum = 1e6f;
    display.maxIlLum = 2e6f;
    ASSERT_TRUE(display.RenderThumbnail(film, image, 0, kUnit, 1));
    EXPECT_EQ(image.At(0, 0).red, 111);
    EXPECT_EQ(image.At(0, 0).blue, 132);
    display.falseColour = false;

    // Other kinds: the range mapping, no gains.
    film.mainChannel.subtype = 3;  // reciprocal range of the red component
    SetGrey(film, 0, 0, -1.0f);
    ASSERT_TRUE(display.RenderThumbnail(film, image, 0, kUnit, 1));
    EXPECT_EQ(image.At(0, 0).red, 0);

    // Refusals keep the caller's image.
    image.At(0, 0) = Rgb8Pixel{1, 2, 3};
    film.mainChannel.SetType(3, 2);
    EXPECT_FALSE(display.RenderThumbnail(film, image, 0, kUnit, 1));  // not a colour channel
    film.valid = 0;
    EXPECT_FALSE(display.RenderThumbnail(film, image, 0, kUnit, 1));
    EXPECT_EQ(image.At(0, 0).green, 2);
}

}  // namespace
}  // namespace mireo
