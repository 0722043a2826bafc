#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "core/foundation/Spectrum.h"
#include "scene/FloatRgbImage.h"
#include "scene/GlobalSettings.h"
#include "core/object/BitmapEntry.h"

namespace mireo {
namespace {

constexpr float kScale = GlobalSettings::kImageMapScale;

// A bitmap entry whose float store holds rows of grey values.
Ref<BitmapEntry> GreyImage(uint32_t rows, uint32_t columns, std::initializer_list<float> values)
{
    Ref<BitmapEntry> entry;
    entry.InitNew(new BitmapEntry());
    Ref<BitmapFloatRGB> store;
    store.InitNew(new BitmapFloatRGB());
    PixelImage<FloatRgbPixel>& image = store->image;
    image.rows = rows;
    image.columns = columns;
    image.pixels.Reserve(rows * columns);
    image.pixels.SetCount(rows * columns);
    uint32_t i = 0;
    for (float v : values) {
        image.pixels[i++] = FloatRgbPixel{v, v, v};
    }
    entry->floatRgb = store;
    return entry;
}

void ExpectSpectrum(const Spectrum& actual, const Spectrum& expected, const char* what)
{
    for (int k = 0; k < Spectrum::kBands; ++k) {
        EXPECT_NEAR(actual[k], expected[k], 1e-4f * std::fabs(expected[k]) + 1e-6f) << what << " band " << k;
    }
}

class EnvironmentTest : public testing::Test {
protected:
    void SetUp() override { settings.Reset(); }
    GlobalSettings settings;
};

TEST_F(EnvironmentTest, IlluminationByMode)
{
    const float up[3] = {0.0f, 0.0f, 1.0f};
    const float down[3] = {0.0f, 0.0f, -1.0f};
    Spectrum out(5.0f, &SpectralBandTable);
    for (uint32_t mode : {0u, 4u, 99u}) {
        settings.illumination = mode;
        settings.EvaluateIllumination(up, out);
        EXPECT_TRUE(out.IsBlack()) << mode;
        EXPECT_EQ(out.basis, &SpectralBandTable);
    }

    settings.illumination = GlobalSettings::IlluminationDome;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    settings.SetBackgroundColor(white);
    settings.intensity[GlobalSettings::Illumination] = 2.0f;
    settings.EvaluateIllumination(up, out);
    ExpectSpectrum(out, Spectrum::FromRgb(2.0f, 2.0f, 2.0f), "dome");

    settings.illumination = GlobalSettings::IlluminationPhysicalSky;
    const float sun[3] = {0.3f, 0.2f, 0.9f};
    settings.physicalSky.SetSunDirection(sun);
    Spectrum sky, ground;
    settings.EvaluateIllumination(up, sky);
    settings.EvaluateIllumination(down, ground);
    EXPECT_GT(sky.Luminance(), 0.0f);
    ExpectSpectrum(ground, sky, "mirrored ground");
    settings.intensity[GlobalSettings::Illumination] = 7.0f;
    Spectrum brighter;
    settings.EvaluateIllumination(up, brighter);
    ExpectSpectrum(brighter, sky, "sky intensity does not apply");
}

TEST_F(EnvironmentTest, ImageMapWrappings)
{
    settings.illumination = GlobalSettings::IlluminationImageBased;
    settings.maps[GlobalSettings::Illumination].entry = GreyImage(1, 1, {1.0f});
    settings.intensity[GlobalSettings::Illumination] = 2.0f;
    const float d[3] = {0.0f, 1.0f, 0.0f};
    Spectrum out;
    for (uint32_t w : {0u, 1u, 2u, 9u}) {
        settings.wrapping[GlobalSettings::Illumination] = w;
        out.Fill(3.0f);
        settings.EvaluateIllumination(d, out);
        EXPECT_TRUE(out.IsBlack()) << w;
    }
    for (uint32_t w : {3u, 4u, 5u}) {
        settings.wrapping[GlobalSettings::Illumination] = w;
        settings.EvaluateIllumination(d, out);
        ExpectSpectrum(out, Spectrum::FromRgb(2.0f * kScale, 2.0f * kScale, 2.0f * kScale), "one white texel");
    }
    // No bitmap: black.
    settings.maps[GlobalSettings::Illumination].entry.Release();
    settings.EvaluateIllumination(d, out);
    EXPECT_TRUE(out.IsBlack());
}

TEST_F(EnvironmentTest, LookupPlacements)
{
    Spectrum out;
    const float west[3] = {-1.0f, 0.0f, 0.0f};
    // Spherical: u = 0.25 at rotation 0, 0.5 at rotation 90; columns 0..3.
    settings.maps[GlobalSettings::Reflection].entry = GreyImage(1, 4, {0.0f, 1.0f, 2.0f, 3.0f});
    settings.LookupImageMap(west, WrapSpherical, 0.0f, GlobalSettings::Reflection, 1.0f, out);
    EXPECT_NEAR(out.Average(), Spectrum::FromRgb(0.5f, 0.5f, 0.5f).Average() * kScale, 1e-3f);
    settings.LookupImageMap(west, WrapSpherical, 90.0f, GlobalSettings::Reflection, 1.0f, out);
    EXPECT_NEAR(out.Average(), Spectrum::FromRgb(1.5f, 1.5f, 1.5f).Average() * kScale, 1e-3f);

    // Hemispherical: everything below the horizon reads the last row.
    settings.maps[GlobalSettings::Reflection].entry = GreyImage(2, 1, {1.0f, 5.0f});
    const float down[3] = {0.0f, 0.6f, -0.8f};
    settings.LookupImageMap(down, WrapHemispherical, 0.0f, GlobalSettings::Reflection, 1.0f, out);
    EXPECT_NEAR(out.Average(), Spectrum::FromRgb(5.0f, 5.0f, 5.0f).Average() * kScale, 1e-3f);

    // Angular probe: +y and -y both read the centre of the probe.
    settings.maps[GlobalSettings::Reflection].entry =
        GreyImage(3, 3, {0.0f, 0.0f, 0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    const float ahead[3] = {0.0f, 1.0f, 0.0f};
    const float behind[3] = {0.0f, -1.0f, 0.0f};
    for (const float* d : {ahead, behind}) {
        settings.LookupImageMap(d, WrapAngularProbe, 0.0f, GlobalSettings::Reflection, 1.0f, out);
        EXPECT_NEAR(out.Average(), Spectrum::FromRgb(4.0f, 4.0f, 4.0f).Average() * kScale, 1e-3f);
    }
    // A rotated sky frame turns the lookup with it.
    settings.frame.mode = FrameMode::Orthonormal;
    const float x[3] = {0.0f, 1.0f, 0.0f}, y[3] = {-1.0f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k) {
        settings.frame.axisX[k] = x[k];
        settings.frame.axisY[k] = y[k];
    }
    settings.LookupImageMap(behind, WrapAngularProbe, 0.0f, GlobalSettings::Reflection, 1.0f, out);
    // -y in the world is -x in the sky: a quarter of the way from the centre.
    EXPECT_NEAR(out.Average(), Spectrum::FromRgb(2.0f, 2.0f, 2.0f).Average() * kScale, 1e-3f);
}

TEST_F(EnvironmentTest, OverrideMapsForScatteredRays)
{
    settings.illumination = GlobalSettings::IlluminationDome;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    settings.SetBackgroundColor(white);
    settings.maps[GlobalSettings::Reflection].entry = GreyImage(1, 1, {2.0f});
    settings.maps[GlobalSettings::Refraction].entry = GreyImage(1, 1, {4.0f});
    settings.wrapping[GlobalSettings::Reflection] = WrapSpherical;
    settings.wrapping[GlobalSettings::Refraction] = WrapSpherical;
    const float d[3] = {0.0f, 0.0f, 1.0f};
    const Spectrum dome = Spectrum::FromRgb(1.0f, 1.0f, 1.0f);
    const Spectrum reflection = Spectrum::FromRgb(2.0f * kScale, 2.0f * kScale, 2.0f * kScale);
    const Spectrum refraction = Spectrum::FromRgb(4.0f * kScale, 4.0f * kScale, 4.0f * kScale);
    struct Case {
        bool reflect, refract;
        uint32_t flags;
        float blend;
        Spectrum expected;
        const char* what;
    };
    const Case cases[] = {
        {true, false, 0x02, 1.0f, dome, "blend 1 keeps the illumination"},
        {true, false, 0x08, 0.0f, reflection, "blend 0 is the map alone"},
        {true, false, 0x20, 0.25f, dome * 0.25f + reflection * 0.75f, "blended"},
        {false, true, 0x02, 0.0f, dome, "reflection flags with only refraction on"},
        {false, true, 0x10, 0.0f, refraction, "transmission"},
        {true, true, 0x06, 0.0f, reflection, "reflection wins"},
        {true, true, 0x80, 0.0f, dome, "pass-through"},
    };
    for (const Case& c : cases) {
        settings.mapEnabled[GlobalSettings::Reflection] = c.reflect;
        settings.mapEnabled[GlobalSettings::Refraction] = c.refract;
        Spectrum out;
        settings.EvaluateForRay(d, c.flags, c.blend, out);
        ExpectSpectrum(out, c.expected, c.what);
    }
}

TEST_F(EnvironmentTest, BackgroundPlacements)
{
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    settings.linearWorkflow = false;
    settings.SetBackgroundColor(grey);
    settings.intensity[GlobalSettings::Background] = 2.0f;
    Ref<BitmapEntry> image = GreyImage(50, 100, {});
    for (uint32_t i = 0; i < 100 * 50; ++i) {
        image->floatRgb->image.pixels[i] = FloatRgbPixel{3.0f, 3.0f, 3.0f};
    }
    settings.maps[GlobalSettings::Background].entry = image;
    settings.wrapping[GlobalSettings::Background] = WrapCenter;
    float out[3];
    struct Point {
        float x, y, expected;
    };
    const Point points[] = {
        {320.0f, 240.0f, 3.0f}, {271.0f, 216.0f, 3.0f}, {369.0f, 264.0f, 3.0f},
        {270.0f, 240.0f, 0.5f}, {320.0f, 265.0f, 0.5f}, {10.0f, 10.0f, 0.5f},
    };
    for (const Point& p : points) {
        settings.EvaluateBackground(out, p.x, p.y, 640, 480);
        EXPECT_NEAR(out[0], p.expected * 2.0f * kScale, 1e-3f) << p.x << "," << p.y;
    }
    settings.maps[GlobalSettings::Background].entry = GreyImage(1, 1, {0.25f});
    settings.EvaluateBackground(out, 320.0f, 240.0f, 640, 480);
    EXPECT_NEAR(out[1], 0.5f * 2.0f * kScale, 1e-3f);  // half sizes 0: the colour
    settings.wrapping[GlobalSettings::Background] = WrapFit;
    for (float x : {0.0f, 100.0f, 639.0f}) {
        settings.EvaluateBackground(out, x, 17.0f, 640, 480);
        EXPECT_NEAR(out[2], 0.25f * 2.0f * kScale, 1e-4f);
    }
}

TEST_F(EnvironmentTest, EnvironmentColour)
{
    float out[3];
    settings.GetEnvironmentColor(out);
    EXPECT_EQ(out[0] + out[1] + out[2], 0.0f);

    settings.illumination = GlobalSettings::IlluminationDome;
    const float c[3] = {1.0f, 0.5f, 0.25f};
    settings.SetBackgroundColor(c);
    settings.intensity[GlobalSettings::Illumination] = 2.0f;
    settings.GetEnvironmentColor(out);
    EXPECT_NEAR(out[1], 2.0f * std::pow(0.5f, 2.2f), 1e-5f);

    settings.illumination = GlobalSettings::IlluminationImageBased;
    settings.maps[GlobalSettings::Illumination].entry = GreyImage(1, 2, {1.0f, 3.0f});
    settings.PrepareForRender();
    settings.GetEnvironmentColor(out);
    EXPECT_NEAR(out[0], 2.0f * 2.0f * kScale, 1e-3f);

    settings.illumination = GlobalSettings::IlluminationPhysicalSky;
    settings.GetEnvironmentColor(out);
    float zenith[3];
    settings.physicalSky.EvaluateSkyRgb(0.0f, 0.0f, zenith);
    EXPECT_EQ(out[2], zenith[2]);
    EXPECT_EQ(GetImageMapScale(), 20.546999f);
}

TEST(FloatRgbImage, SamplingAddressesAndFilters)
{
    const FloatRgbPixel pixels[] = {{0, 0, 0}, {1, 1, 1}, {9, 9, 9}, {2, 2, 2}, {3, 3, 3}, {9, 9, 9}};
    FloatRgbImage image{pixels, 2, 2, 1};  // two rows of two, one gap pixel each
    float out[3];
    FloatRgbImage::Sample(image, out, 0.0f, 0.0f, 2, 0.0f, false, false);
    EXPECT_EQ(out[0], 0.0f);
    FloatRgbImage::Sample(image, out, 1.0f, 1.0f, 2, 0.0f, false, false);
    EXPECT_EQ(out[0], 3.0f);
    FloatRgbImage::Sample(image, out, 0.5f, 0.5f, 2, 0.0f, false, false);
    EXPECT_FLOAT_EQ(out[0], 1.5f);
    // Repeating: texel centres at 0.25 and 0.75, wrapping between.
    FloatRgbImage::Sample(image, out, 0.25f, 0.25f, 2, 0.0f, true, true);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    FloatRgbImage::Sample(image, out, 1.0f, 0.25f, 2, 0.0f, true, true);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    // Nearest.
    FloatRgbImage::Sample(image, out, 0.9f, 0.9f, 0, 0.0f, false, false);
    EXPECT_EQ(out[0], 3.0f);
    FloatRgbImage::Sample(image, out, -0.1f, 0.2f, 0, 0.0f, true, false);
    EXPECT_EQ(out[0], 1.0f);
    FloatRgbImage empty;
    out[0] = 7.0f;
    FloatRgbImage::Sample(empty, out, 0.5f, 0.5f, 2, 0.0f, true, true);
    EXPECT_EQ(out[0], 0.0f);
}

}  // namespace
}  // namespace mireo
