#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/foundation/Spectrum.h"
#include "core/object/BitmapEntry.h"
#include "scene/GlobalSettings.h"

namespace mireo {
namespace {

constexpr float kScale = GlobalSettings::kImageMapScale;

// A float-RGB bitmap entry whose grey value grows along the rows and
// columns, so that a lookup at the wrong place shows.
Ref<BitmapEntry> Gradient(uint32_t rows, uint32_t columns)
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
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            const float v = 1.0f + float(r) + 10.0f * float(c);
            image.pixels[r * columns + c] = FloatRgbPixel{v, v, v};
        }
    }
    entry->floatRgb = store;
    return entry;
}

// The world direction of a sample point through the illumination frame.
void WorldDirection(const Frame& frame, float a, float b, float out[3])
{
    const float z = 2.0f * b - 1.0f;
    const float s = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    const float local[3] = {std::cos(6.2831855f * a) * s, std::sin(6.2831855f * a) * s, z};
    if (frame.mode == FrameMode::Identity) {
        out[0] = local[0], out[1] = local[1], out[2] = local[2];
        return;
    }
    for (int i = 0; i < 3; ++i) {
        out[i] = local[0] * frame.axisX[i] + local[1] * frame.axisY[i] + local[2] * frame.axisZ[i];
    }
}

class EnvironmentSamplingTest : public testing::Test {
protected:
    void SetUp() override { settings.Reset(); }
    GlobalSettings settings;
};

TEST_F(EnvironmentSamplingTest, SamplePointsReadWhatRaysInTheirDirectionSee)
{
    settings.illumination = GlobalSettings::IlluminationImageBased;
    settings.maps[GlobalSettings::Illumination].entry = Gradient(8, 16);
    settings.intensity[GlobalSettings::Illumination] = 1.5f;
    struct Case {
        uint32_t wrapping;
        float rotation;
        bool turnedSky;
    };
    const Case cases[] = {
        {WrapSpherical, 0.0f, false},     {WrapSpherical, 30.0f, false},     {WrapSpherical, 75.0f, true},
        {WrapHemispherical, 0.0f, false}, {WrapHemispherical, 200.0f, true},
    };
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> uniform(0.02f, 0.98f);
    for (const Case& c : cases) {
        settings.wrapping[GlobalSettings::Illumination] = c.wrapping;
        settings.rotation[GlobalSettings::Illumination] = c.rotation;
        settings.frame = Frame::Identity;
        settings.frame.mode = FrameMode::Identity;
        if (c.turnedSky) {
            // The sky's z axis along world y.
            settings.frame.mode = FrameMode::Orthonormal;
            const float x[3] = {1, 0, 0}, y[3] = {0, 0, -1}, z[3] = {0, 1, 0};
            for (int k = 0; k < 3; ++k) {
                settings.frame.axisX[k] = x[k], settings.frame.axisY[k] = y[k], settings.frame.axisZ[k] = z[k];
            }
        }
        Frame frame;
        settings.GetIlluminationFrame(frame);
        const float scale = settings.GetIlluminationPowerScale();
        EXPECT_FLOAT_EQ(scale, 1.5f * kScale);
        for (int i = 0; i < 200; ++i) {
            const float a = uniform(engine), b = uniform(engine);
            float rgb[3];
            settings.EvaluateIlluminationRgbAt(rgb, a, b);
            float d[3];
            WorldDirection(frame, a, b, d);
            Spectrum ray;
            settings.EvaluateIllumination(d, ray);
            // The sample RGB carries the sky intensity; the power scale
            // carries it once more for the light set's sums.
            const float k = scale / 1.5f;
            const float expected = Spectrum::FromRgb(rgb[0] * k, rgb[1] * k, rgb[2] * k).Average();
            ASSERT_NEAR(ray.Average(), expected, 2e-3f * expected)
                << "wrapping " << c.wrapping << " rotation " << c.rotation << " at " << a << ", " << b;
        }
    }
}

TEST_F(EnvironmentSamplingTest, ModesFramesAndSizes)
{
    const float white[3] = {1.0f, 1.0f, 1.0f};
    settings.SetBackgroundColor(white);
    settings.intensity[GlobalSettings::Illumination] = 3.0f;
    float rgb[3];

    // Dome: the colour without the sky intensity.
    settings.illumination = GlobalSettings::IlluminationDome;
    settings.EvaluateIlluminationRgbAt(rgb, 0.3f, 0.6f);
    EXPECT_FLOAT_EQ(rgb[0], 1.0f);
    EXPECT_EQ(settings.GetIlluminationPowerScale(), 1.0f);
    EXPECT_EQ(settings.GetIlluminationMapHeight(), 0u);

    // Image: a white texel times the sky intensity.
    settings.illumination = GlobalSettings::IlluminationImageBased;
    settings.maps[GlobalSettings::Illumination].entry = Gradient(1, 1);
    settings.EvaluateIlluminationRgbAt(rgb, 0.3f, 0.6f);
    EXPECT_FLOAT_EQ(rgb[1], 3.0f);
    EXPECT_FLOAT_EQ(settings.GetIlluminationPowerScale(), 3.0f * kScale);

    // Physical sky: the lower hemisphere mirrors the upper one.
    settings.illumination = GlobalSettings::IlluminationPhysicalSky;
    const float sun[3] = {0.3f, 0.2f, 0.9f};
    settings.physicalSky.SetSunDirection(sun);
    float upper[3], lower[3];
    settings.EvaluateIlluminationRgbAt(upper, 0.1f, 0.75f);
    settings.EvaluateIlluminationRgbAt(lower, 0.1f, 0.25f);
    EXPECT_GT(upper[0] + upper[1] + upper[2], 0.0f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lower[k], upper[k], 1e-5f * std::fabs(upper[k]) + 1e-7f);
    }
    settings.illumination = 9;
    rgb[0] = 5.0f;
    settings.EvaluateIlluminationRgbAt(rgb, 0.1f, 0.5f);
    EXPECT_EQ(rgb[0], 0.0f);

    // Frames: outside image mode the sky frame as it is; in image mode turned.
    settings.frame = Frame::Identity;
    settings.frame.mode = FrameMode::Identity;
    Frame frame;
    settings.GetIlluminationFrame(frame);
    EXPECT_EQ(frame.mode, FrameMode::Identity);
    settings.illumination = GlobalSettings::IlluminationImageBased;
    settings.wrapping[GlobalSettings::Illumination] = WrapSpherical;
    settings.GetIlluminationFrame(frame);
    EXPECT_EQ(frame.mode, FrameMode::Orthonormal);
    EXPECT_NEAR(frame.axisX[0], 0.0f, 1e-6f);
    EXPECT_NEAR(frame.axisX[1], -1.0f, 1e-6f);
    EXPECT_NEAR(frame.axisY[0], 1.0f, 1e-6f);
    EXPECT_NEAR(frame.axisY[1], 0.0f, 1e-6f);
    settings.wrapping[GlobalSettings::Illumination] = WrapAngularProbe;
    settings.GetIlluminationFrame(frame);
    EXPECT_EQ(frame.mode, FrameMode::Orthonormal);
    EXPECT_NEAR(frame.axisX[0], 1.0f, 1e-6f);
    EXPECT_NEAR(frame.axisY[1], 1.0f, 1e-6f);

    // Widths: only the maps that light the scene count.
    settings.illumination = GlobalSettings::IlluminationDome;
    settings.maps[GlobalSettings::Refraction].entry = Gradient(1, 2048);
    settings.maps[GlobalSettings::Reflection].entry = Gradient(1, 64);
    settings.mapEnabled[GlobalSettings::Refraction] = true;
    EXPECT_EQ(settings.GetMaxMapWidth(), 2048u);
    settings.mapEnabled[GlobalSettings::Refraction] = false;
    EXPECT_EQ(settings.GetMaxMapWidth(), 0u);
    settings.mapEnabled[GlobalSettings::Reflection] = true;
    EXPECT_EQ(settings.GetMaxMapWidth(), 64u);
    settings.illumination = GlobalSettings::IlluminationImageBased;
    settings.maps[GlobalSettings::Illumination].entry = Gradient(32, 128);
    EXPECT_EQ(settings.GetMaxMapWidth(), 128u);
    EXPECT_EQ(settings.GetIlluminationMapHeight(), 32u);
}

TEST_F(EnvironmentSamplingTest, AngularProbeAndOtherPlacements)
{
    // 5 x 5 probe: the centre texel 100, the texel at radius 0.25 along u
    // (column 3 of 0..4 at u = 0.75) 7.
    Ref<BitmapEntry> entry = Gradient(5, 5);
    PixelImage<FloatRgbPixel>& image = entry->floatRgb->image;
    for (uint32_t i = 0; i < 25; ++i) image.pixels[i] = FloatRgbPixel{0, 0, 0};
    image.pixels[2 * 5 + 2] = FloatRgbPixel{100, 100, 100};
    image.pixels[2 * 5 + 3] = FloatRgbPixel{7, 7, 7};
    settings.maps[GlobalSettings::Reflection].entry = entry;
    float rgb[3];
    settings.LookupImageMapRgbAt(rgb, 0.25f, 0.5f, WrapAngularProbe, GlobalSettings::Reflection);
    EXPECT_NEAR(rgb[0], 100.0f, 1e-3f);
    settings.LookupImageMapRgbAt(rgb, 0.0f, 0.5f, WrapAngularProbe, GlobalSettings::Reflection);
    EXPECT_NEAR(rgb[0], 7.0f, 1e-3f);
    for (uint32_t w : {uint32_t(WrapCenter), uint32_t(WrapTile), uint32_t(WrapFit), 17u}) {
        rgb[0] = 1.0f;
        settings.LookupImageMapRgbAt(rgb, 0.25f, 0.5f, w, GlobalSettings::Reflection);
        EXPECT_EQ(rgb[0], 0.0f) << w;
    }
}

}  // namespace
}  // namespace mireo
