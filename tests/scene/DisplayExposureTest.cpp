#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/foundation/SpectralTable5nm.h"
#include "core/object/FilmColorSpace.h"
#include "core/object/SpectralCurve.h"
#include "scene/Display.h"

namespace mireo {
namespace {

TEST(DisplayExposure, ExposureScaleOfTheDefaults)
{
    Display display;
    EXPECT_NEAR(display.GetExposureScale(), 0.0486689f, 1e-6f);
    display.iso = 200.0f;
    display.shutterSpeed = 125.0f;
    display.fNumber = 2.8f;
    EXPECT_NEAR(display.GetExposureScale(), 683.0 / 179.0 * 200.0 / (125.0 * 2.8 * 2.8), 1e-5);
}

// The blackbody of the display's temperature, balanced, becomes grey.
TEST(DisplayExposure, WhiteBalanceMakesTheBlackbodyGrey)
{
    for (float kelvin : {2700.0f, 4000.0f, 6500.0f, 9000.0f}) {
        SCOPED_TRACE(kelvin);
        Display display;
        display.temperature = kelvin;
        float samples[81];
        for (int i = 0; i < 81; ++i) {
            const double lambda = (380.0 + 5.0 * i) * 1e-9;
            samples[i] = float(3.7417711801943633e-16 /
                               ((std::exp(0.014387751929461956 / (kelvin * lambda)) - 1.0) * std::pow(lambda, 5)));
        }
        SpectralCurve curve(380.0f, 780.0f);
        curve.SetSamples(samples, 81);
        const float xyz[3] = {curve.ColorMatchingMean(kColumnX), curve.ColorMatchingMean(kColumnY),
                              curve.ColorMatchingMean(kColumnZ)};
        float matrix[3][3];
        display.GetWhiteBalanceMatrix(matrix);
        float rgb[3];
        for (int i = 0; i < 3; ++i) {
            rgb[i] = matrix[i][0] * xyz[0] + matrix[i][1] * xyz[1] + matrix[i][2] * xyz[2];
        }
        EXPECT_NEAR(rgb[0] / rgb[1], 1.0f, 1e-3f);
        EXPECT_NEAR(rgb[2] / rgb[1], 1.0f, 1e-3f);
    }
    // A temperature without light hits the floor: multipliers of 1e6.
    Display cold;
    cold.temperature = 0.0f;
    float triple[3];
    cold.GetWhiteBalanceTriple(triple);
    for (float m : triple) {
        EXPECT_LE(m, 1e6f);
        EXPECT_GT(m, 0.0f);
    }
}

TEST(DisplayExposure, LookupBurnAndFalseColour)
{
    const float curve[3] = {0.0f, 0.5f, 0.9f};
    struct Case {
        float x;
        float expected;
    };
    const Case cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {0.75f, 0.7f},
                          {1.0f, 0.9f},  {7.0f, 0.9f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(LookupCurve(c.x, 3, curve), c.expected, 1e-6f) << c.x;
    }
    EXPECT_EQ(LookupCurve(0.5f, 0, nullptr), 0.0f);

    float rgb[3] = {1.0f, 0.5f, 0.0f};
    BurnHighlights(rgb, 0.1f);
    EXPECT_NEAR(rgb[0], 0.8160357f, 1e-6f);
    EXPECT_NEAR(rgb[1], 0.4080178f, 1e-6f);
    EXPECT_EQ(rgb[2], 0.0f);

    Display display;
    struct Colour {
        float luminance;
        uint8_t r, g, b;
    };
    const Colour colours[] = {{-5.0f, 111, 8, 132},   {0.0f, 111, 8, 132},  {7500.0f, 137, 105, 80},
                              {15000.0f, 254, 252, 40}, {1e9f, 254, 252, 40}, {58.0f, 111, 8, 132},
                              {59.0f, 108, 7, 133}};
    for (const Colour& c : colours) {
        uint8_t out[3];
        display.FalseColour(c.luminance, out);
        EXPECT_EQ(out[0], c.r) << c.luminance;
        EXPECT_EQ(out[1], c.g) << c.luminance;
        EXPECT_EQ(out[2], c.b) << c.luminance;
    }
    display.maxIlLum = display.minIlLum;  // an empty range
    uint8_t out[3];
    display.FalseColour(10.0f, out);
    EXPECT_EQ(out[0], 111);
}

TEST(DisplayExposure, TheLevelSearchInvertsTheDisplayChain)
{
    Display plain;
    plain.burn = false;
    EXPECT_EQ(plain.FindFilmValueForLevel(0.0f), 0.0f);
    const float white = plain.FindFilmValueForLevel(1.0f);
    EXPECT_NEAR(std::pow(white * plain.GetExposureScale(), 1.0f / 2.2f), 1.0f, 2e-4f);
    EXPECT_NEAR(white, 20.55f, 0.01f);

    struct Setting {
        const char* label;
        void (*apply)(Display&);
    };
    const Setting settings[] = {
        {"defaults (burn)", [](Display&) {}},
        {"balance", [](Display& d) { d.balance = true, d.temperature = 4000.0f; }},
        {"chroma and contrast", [](Display& d) { d.chroma = true, d.contrast = true, d.contrastWeight = 0.6f; }},
        {"brightness and gamma", [](Display& d) { d.brightness = 0.8f, d.gamma = 1.8f; }},
        {"response curve", [](Display& d) {
             d.enableCrf = true;
             for (float v : {0.0f, 0.3f, 0.6f, 0.8f, 1.0f}) {
                 d.responseCurves[0].Append(v);
             }
         }},
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.label);
        Display display;
        s.apply(display);
        for (float level : {0.1f, 0.5f, 1.0f}) {
            const float v = display.FindFilmValueForLevel(level);
            EXPECT_NEAR(display.DisplayedLevel(v), level, 2e-4f) << level;
        }
    }
}

}  // namespace
}  // namespace mireo
