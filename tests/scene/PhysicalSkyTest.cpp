#include <gtest/gtest.h>

#include <cmath>

#include "core/foundation/Spectrum.h"
#include "scene/PhysicalSkyParameters.h"
#include "scene/SpectralSkyModel.h"

namespace mireo {
namespace {

constexpr float kHalfPi = 1.5707964f;

PhysicalSkyParameters Sky(float turbidity, float sunPolar, float sunAzimuth, float albedo = 0.5f)
{
    PhysicalSkyParameters sky;
    sky.turbidity = turbidity;
    sky.albedo = albedo;
    sky.sunPolarAngle = sunPolar;
    sky.sunAzimuth = sunAzimuth;
    sky.Update();
    return sky;
}

TEST(PhysicalSky, RadianceIsFiniteAndNonNegativeEverywhere)
{
    const float turbidities[] = {1.0f, 2.5f, 6.3f, 10.0f, 0.5f, 14.0f};
    const float albedos[] = {0.0f, 0.5f, 1.0f};
    int evaluated = 0;
    for (float turbidity : turbidities) {
        for (float albedo : albedos) {
            for (int s = 0; s <= 12; ++s) {
                const float sunPolar = float(s) * 0.1570796f;  // zenith to 18 degrees below the horizon
                const PhysicalSkyParameters sky = Sky(turbidity, sunPolar, 0.7f, albedo);
                for (int t = 0; t <= 18; ++t) {
                    const float theta = float(t) * 0.1745329f;  // zenith to nadir
                    for (int p = 0; p < 12; ++p) {
                        const float phi = float(p) * 0.5235988f - 3.1415927f;
                        Spectrum out(-1.0f, &SpectralBandTable);
                        sky.EvaluateSpectralRadiance(theta, phi, out);
                        for (int k = 0; k < Spectrum::kBands; ++k) {
                            ASSERT_TRUE(std::isfinite(out[k]) && out[k] >= 0.0f)
                                << "T " << turbidity << " albedo " << albedo << " sun " << sunPolar << " theta "
                                << theta << " phi " << phi << " band " << k << ": " << out[k];
                        }
                        if (turbidity >= 1.0f) {  // the daylight fit overflows below
                            float rgb[3];
                            sky.EvaluateSkyRgb(theta, phi, rgb);
                            for (float c : rgb) {
                                ASSERT_TRUE(std::isfinite(c));
                            }
                        }
                        ++evaluated;
                    }
                }
            }
        }
    }
    EXPECT_GT(evaluated, 0);
}

TEST(PhysicalSky, SkyIsBrightestTowardTheSunAndDarkensAtNight)
{
    const PhysicalSkyParameters day = Sky(2.5f, 0.8f, 0.3f);
    Spectrum atSun, away;
    day.EvaluateSpectralRadiance(0.8f, 0.3f, atSun);
    day.EvaluateSpectralRadiance(0.8f, 0.3f + 3.1415927f, away);
    EXPECT_GT(atSun.Luminance(), away.Luminance());
    EXPECT_GT(away.Luminance(), 0.0f);

    const PhysicalSkyParameters dusk = Sky(2.5f, kHalfPi + 0.1f, 0.3f);
    EXPECT_EQ(dusk.spectralModel.solarElevation, double(0.0001f));
    Spectrum zenithDay, zenithDusk;
    day.EvaluateSpectralRadiance(0.0f, 0.0f, zenithDay);
    dusk.EvaluateSpectralRadiance(0.0f, 0.0f, zenithDusk);
    EXPECT_LT(zenithDusk.Luminance(), zenithDay.Luminance());
}

TEST(PhysicalSky, AngleToSun)
{
    const PhysicalSkyParameters sky = Sky(3.0f, 0.9f, -0.4f);
    EXPECT_EQ(sky.AngleToSun(0.9f, -0.4f), 0.0f);
    EXPECT_NEAR(sky.AngleToSun(3.1415927f - 0.9f, -0.4f + 3.1415927f), 3.1415927f, 1e-3f);
    EXPECT_NEAR(sky.AngleToSun(0.0f, 2.0f), 0.9f, 1e-5f);
}

TEST(PhysicalSky, DaylightZenithColourIgnoresTheSunAzimuth)
{
    float a[3], b[3], atSun[3];
    const PhysicalSkyParameters first = Sky(2.5f, 0.6f, 0.0f);
    const PhysicalSkyParameters second = Sky(2.5f, 0.6f, 2.0f);
    first.EvaluateSkyRgb(0.0f, 1.0f, a);
    second.EvaluateSkyRgb(0.0f, -1.0f, b);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(a[i], b[i], 1e-4f * std::fabs(a[i]) + 1e-6f);
    }
    // At the zenith the Perez ratio is 1: the colour is the zenith value.
    const float x = first.zenith[0], y = first.zenith[1], luminance = first.zenith[2];
    const float xyz[3] = {x * luminance / y, luminance, (1.0f - x - y) * luminance / y};
    float expected[3];
    ConvertXyzToRgb(xyz, expected);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(a[i], expected[i], 1e-4f * std::fabs(expected[i]));
    }
    first.EvaluateSkyRgbAtSun(atSun);
    EXPECT_GT(atSun[0] + atSun[1] + atSun[2], a[0] + a[1] + a[2]);
}

TEST(PhysicalSky, SunDirectionRoundTrip)
{
    PhysicalSkyParameters sky;
    const float east[3] = {1.0f, 0.0f, 0.0f};
    sky.SetSunDirection(east);
    EXPECT_NEAR(sky.sunPolarAngle, kHalfPi, 1e-6f);
    EXPECT_NEAR(sky.sunAzimuth, -kHalfPi, 1e-6f);
    float d[3];
    sky.GetSunDirection(d);
    EXPECT_NEAR(d[0], 1.0f, 1e-6f);
    EXPECT_NEAR(d[1], 0.0f, 1e-6f);
    EXPECT_NEAR(d[2], 0.0f, 1e-6f);
    const float up[3] = {0.0f, 0.0f, 3.0f};
    sky.SetSunDirection(up);
    EXPECT_EQ(sky.sunPolarAngle, 0.0f);
    // SetSunDirection refreshes the derived values.
    EXPECT_NEAR(sky.spectralModel.solarElevation, M_PI / 2.0, 1e-6);
}

TEST(SpectralSkyModel, TellingRowsAndWavelengthBlending)
{
    const double* first = SpectralSkyModel::Dataset(0);
    EXPECT_EQ(first[0], -13.41049);                                  // A, point 0
    EXPECT_EQ(first[8 * SpectralSkyModel::kControlPoints], 0.8826913);  // I, point 0
    EXPECT_EQ(first[9 * SpectralSkyModel::kControlPoints + 5], 0.0540086);
    const double* last = SpectralSkyModel::Dataset(10);
    EXPECT_EQ(last[2 * SpectralSkyModel::kControlPoints], -0.2349324);
    EXPECT_EQ(last[9 * SpectralSkyModel::kControlPoints], 0.01130152);

    SpectralSkyModel model;
    model.Init(0.6, 3.0, 0.3);
    const double theta = 0.7, gamma = 0.5;
    const double c2 = model.Radiance(theta, gamma, 400.0);
    const double c10 = model.Radiance(theta, gamma, 720.0);
    EXPECT_GT(c2, 0.0);
    EXPECT_NEAR(model.Radiance(theta, gamma, 740.0), 0.5 * c10, 1e-12);
    EXPECT_NEAR(model.Radiance(theta, gamma, 300.0), model.Radiance(theta, gamma, 320.0), 1e-12);
    EXPECT_EQ(model.Radiance(theta, gamma, 280.0), 0.0);
    EXPECT_EQ(model.Radiance(theta, gamma, 760.0), 0.0);
    const double mid = model.Radiance(theta, gamma, 420.0);
    EXPECT_NEAR(mid, 0.5 * (model.Radiance(theta, gamma, 400.0) + model.Radiance(theta, gamma, 440.0)), 1e-12);
    // Below the horizon reads as the horizon.
    const double horizon = model.Radiance(M_PI / 2.0, gamma, 560.0);
    EXPECT_NEAR(model.Radiance(2.0, gamma, 560.0), horizon, 1e-6 * std::fabs(horizon));

    // Turbidity 10 blends only the last rows; values outside the datasets are clamped.
    SpectralSkyModel top, beyond;
    top.Init(0.6, 10.0, 0.3);
    beyond.Init(0.6, 25.0, 0.3);
    EXPECT_EQ(top.Radiance(theta, gamma, 560.0), beyond.Radiance(theta, gamma, 560.0));
}

}  // namespace
}  // namespace mireo
