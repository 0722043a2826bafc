#include <gtest/gtest.h>

#include <cmath>

#include "scene/GlobalSettings.h"
#include "scene/SkyPreviewImage.h"

namespace mireo {
namespace {

int Sum(const Rgb8Pixel& p)
{
    return p.red + p.green + p.blue;
}

TEST(SkyPreviewImage, DiscCornersFadeAndModes)
{
    GlobalSettings settings;
    settings.Reset();
    RgbPixelBuffer image;
    RenderPreviewImage(settings, image, 0, 8);
    EXPECT_EQ(image.pixels.Count(), 0u);

    // "None": a black disc.
    RenderPreviewImage(settings, image, 32, 32);
    ASSERT_EQ(image.rows, 32u);
    ASSERT_EQ(image.columns, 32u);
    for (uint32_t i = 0; i < 32; ++i) {
        for (uint32_t j = 0; j < 32; ++j) {
            ASSERT_EQ(Sum(image.At(i, j)), 0);
        }
    }

    // "Dome": uniform inside r < 0.95 at the gamma-corrected colour, black
    // corners, fading towards the rim.
    settings.illumination = GlobalSettings::IlluminationDome;
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    settings.SetBackgroundColor(grey);
    settings.intensity[GlobalSettings::Illumination] = 9.0f;  // not applied
    RenderPreviewImage(settings, image, 32, 32);
    const Rgb8Pixel centre = image.At(16, 16);
    EXPECT_GT(Sum(centre), 0);
    EXPECT_EQ(Sum(image.At(0, 0)), 0);
    EXPECT_EQ(Sum(image.At(31, 31)), 0);
    EXPECT_EQ(Sum(image.At(0, 31)), 0);
    for (uint32_t p : {10u, 20u, 24u}) {
        EXPECT_EQ(Sum(image.At(p, 16)), Sum(centre)) << p;
    }
    // x = y = 11/16 (r = 0.972): inside the fade ring, f = 0.81.
    EXPECT_LT(Sum(image.At(5, 27)), Sum(centre));
    EXPECT_GT(Sum(image.At(5, 27)), 0);
    // About 0.5^(2.2/2.2) of full scale: the linear colour through gamma 1/2.2.
    EXPECT_NEAR(centre.green, 0.5 * 255.0, 6.0);

    // Physical sky: lit, normalised by the sky at the sun.
    settings.illumination = GlobalSettings::IlluminationPhysicalSky;
    const float sun[3] = {0.3f, 0.2f, 0.9f};
    settings.physicalSky.SetSunDirection(sun);
    RenderPreviewImage(settings, image, 16, 16);
    EXPECT_GT(Sum(image.At(8, 8)), 0);
    EXPECT_EQ(Sum(image.At(0, 0)), 0);
}

}  // namespace
}  // namespace mireo
