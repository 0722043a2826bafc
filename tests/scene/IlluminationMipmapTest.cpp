#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "core/foundation/Spectrum.h"

#include "core/object/BitmapEntry.h"
#include "scene/GlobalSettings.h"
#include "scene/IlluminationMipmap.h"

namespace mireo {
namespace {

// A float-RGB map whose upper half is bright and lower half dark.
Ref<BitmapEntry> Map(uint32_t rows, uint32_t columns)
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
            const float v = r < rows / 2 ? 1.0f : 0.0f;
            image.pixels[r * columns + c] = FloatRgbPixel{v, v, v};
        }
    }
    entry->floatRgb = store;
    return entry;
}

class IlluminationMipmapTest : public testing::Test {
protected:
    void SetUp() override
    {
        settings.Reset();
        running.store(1);
    }
    GlobalSettings settings;
    std::atomic<uint8_t> running{1};
};

TEST_F(IlluminationMipmapTest, SizesAndLevels)
{
    settings.illumination = GlobalSettings::IlluminationPhysicalSky;
    const float sun[3] = {0.3f, 0.2f, 0.9f};
    settings.physicalSky.SetSunDirection(sun);
    IlluminationMipmap mipmap;
    ASSERT_TRUE(BuildIlluminationMipmap(settings, mipmap, &running, 128, 64, 3));
    EXPECT_EQ(mipmap.base.rows, 64u);
    EXPECT_EQ(mipmap.base.columns, 128u);
    ASSERT_EQ(mipmap.levelCount, 3u);
    const uint32_t expected[3][2] = {{8, 16}, {16, 32}, {32, 64}};
    for (uint32_t level = 0; level < 3; ++level) {
        EXPECT_EQ(mipmap.levels[level].rows, expected[level][0]) << level;
        EXPECT_EQ(mipmap.levels[level].columns, expected[level][1]) << level;
    }
    // Each level pixel is the mean of the four below it.
    const IlluminationImage& top = mipmap.levels[2];
    const IlluminationImage& base = mipmap.base;
    for (uint32_t r : {0u, 7u, 31u}) {
        for (uint32_t c : {0u, 40u, 63u}) {
            const float mean = 0.25f * (base.At(2 * r, 2 * c).green + base.At(2 * r, 2 * c + 1).green +
                                        base.At(2 * r + 1, 2 * c).green + base.At(2 * r + 1, 2 * c + 1).green);
            EXPECT_NEAR(top.At(r, c).green, mean, 1e-5f * std::fabs(mean) + 1e-7f);
        }
    }
    // The sky is lit, the mirrored ground the same: rows r and 63 - r agree.
    EXPECT_GT(base.At(10, 10).green, 0.0f);
    EXPECT_NEAR(base.At(10, 10).green, base.At(53, 10).green, 1e-3f * base.At(10, 10).green);

    // A request larger than the cap keeps the aspect.
    IlluminationImage wide;
    RenderIlluminationImage(settings, wide, 4096, 1024, 1.0f, nullptr);
    EXPECT_EQ(wide.columns, 1024u);
    EXPECT_EQ(wide.rows, 256u);

    // A 1 x 1 base gives empty levels.
    ASSERT_TRUE(BuildIlluminationMipmap(settings, mipmap, &running, 1, 1, 2));
    EXPECT_EQ(mipmap.levels[0].rows, 0u);
    EXPECT_EQ(mipmap.levels[1].columns, 0u);
}

TEST_F(IlluminationMipmapTest, ImageModeSamplesTheMapAndFlagsStopTheWork)
{
    settings.illumination = GlobalSettings::IlluminationImageBased;
    settings.wrapping[GlobalSettings::Illumination] = WrapSpherical;
    // 8 x 8 samples per pixel: two per map texel each way.
    settings.maps[GlobalSettings::Illumination].entry = Map(64, 128);
    IlluminationMipmap mipmap;
    ASSERT_TRUE(BuildIlluminationMipmap(settings, mipmap, &running, 32, 16, 1));
    EXPECT_EQ(mipmap.base.rows, 16u);
    EXPECT_EQ(mipmap.levels[0].rows, 8u);
    // The upper half of the picture is the bright upper half of the map.
    const float bright = mipmap.base.At(2, 5).green;
    EXPECT_GT(bright, 0.0f);
    EXPECT_NEAR(mipmap.base.At(12, 5).green, 0.0f, 1e-6f);
    EXPECT_NEAR(mipmap.base.At(6, 30).green, bright, 1e-3f * bright);

    // A map smaller than the request: the picture takes the map's size.
    settings.maps[GlobalSettings::Illumination].entry = Map(16, 32);
    IlluminationImage small;
    RenderIlluminationImage(settings, small, 128, 64, 1.0f, nullptr);
    EXPECT_EQ(small.rows, 16u);
    EXPECT_EQ(small.columns, 32u);

    // Without a running flag the base is rendered but no levels are built.
    EXPECT_FALSE(BuildIlluminationMipmap(settings, mipmap, nullptr, 32, 16, 2));
    EXPECT_EQ(mipmap.base.rows, 16u);
    EXPECT_EQ(mipmap.levelCount, 0u);
    // A stopped flag: no levels either.
    running.store(0);
    EXPECT_FALSE(BuildIlluminationMipmap(settings, mipmap, &running, 32, 16, 2));
    EXPECT_EQ(mipmap.levelCount, 0u);
    // Other modes build nothing.
    running.store(1);
    settings.illumination = GlobalSettings::IlluminationDome;
    EXPECT_FALSE(BuildIlluminationMipmap(settings, mipmap, &running, 32, 16, 2));
    EXPECT_EQ(mipmap.base.rows, 0u);
}

// A mipmap by hand: every image one flat value.
IlluminationMipmap FlatChain(std::initializer_list<float> values)  // base first, then level n-1 .. 0
{
    IlluminationMipmap m;
    std::vector<float> v(values);
    auto flat = [](float value) {
        IlluminationImage image;
        image.rows = 2, image.columns = 4;
        image.pixels.assign(8, FloatRgbPixel{value, value, value});
        return image;
    };
    m.base = flat(v[0]);
    m.levelCount = uint32_t(v.size() - 1);
    m.levels.resize(m.levelCount);
    for (uint32_t i = 1; i < v.size(); ++i) {
        m.levels[m.levelCount - i] = flat(v[i]);
    }
    return m;
}

TEST_F(IlluminationMipmapTest, SampleWalksTheChain)
{
    const IlluminationMipmap m = FlatChain({1.0f, 2.0f, 4.0f, 8.0f});  // base, level 2, 1, 0
    const float uv[2] = {0.3f, 0.6f};
    struct Case {
        float t, expected;
    };
    const Case cases[] = {{-1.0f, 1.0f}, {0.0f, 1.0f}, {1.0f / 6.0f, 1.5f}, {0.5f, 3.0f},
                          {2.0f / 3.0f, 4.0f}, {1.0f, 8.0f}, {5.0f, 8.0f}};
    for (const Case& c : cases) {
        float rgb[3];
        m.Sample(rgb, uv, c.t, true, false);
        EXPECT_NEAR(rgb[1], c.expected, 1e-4f) << c.t;
    }
    IlluminationMipmap empty;
    float rgb[3] = {5, 5, 5};
    empty.Sample(rgb, uv, 0.5f, true, false);
    EXPECT_EQ(rgb[0], 0.0f);
}

TEST_F(IlluminationMipmapTest, GlossyLookupFadesIntoSharpLightAndMaps)
{
    settings.illumination = GlobalSettings::IlluminationDome;
    const float colour[3] = {1.0f, 1.0f, 1.0f};
    settings.SetBackgroundColor(colour);
    settings.intensity[GlobalSettings::Illumination] = 16.0f;  // sharp light 16
    settings.maps[GlobalSettings::Reflection].entry = Map(2, 2);
    PixelImage<FloatRgbPixel>& image = settings.maps[GlobalSettings::Reflection].entry->floatRgb->image;
    for (uint32_t i = 0; i < 4; ++i) image.pixels[i] = FloatRgbPixel{1.0f, 1.0f, 1.0f};
    const float mapValue = GlobalSettings::kImageMapScale;  // texel 1 times the scale
    const IlluminationMipmap m = FlatChain({1.0f, 2.0f, 4.0f, 8.0f});
    const float d[3] = {0.3f, 0.4f, 0.866f};
    auto level = [](float v) { return Spectrum::FromRgb(v, v, v).Average(); };
    struct Case {
        float roughness;
        bool reflection;  // an enabled reflection map and a reflection event
        float expected;   // as a grey value
    };
    const Case cases[] = {
        {0.05f, false, 1.0f},                                      // the base alone
        {0.35f, false, 8.0f},                                      // level 0 alone
        {0.5f, false, 8.0f},
        {0.0f, false, 16.0f},                                      // the sharp light
        {0.025f, false, 0.5f * 16.0f + 0.5f * 1.0f},
        {0.025f, true, 0.5f * mapValue + 0.25f * 16.0f + 0.25f * 1.0f},
        {0.0f, true, mapValue},
        {-0.5f, true, 11.0f * mapValue},                           // w = 11, no blurred part
        {0.2f, true, -1.0f},                                       // blurred only: see below
    };
    for (const Case& c : cases) {
        settings.mapEnabled[GlobalSettings::Reflection] = c.reflection;
        Spectrum out;
        EvaluateGlossyForRay(settings, m, d, c.reflection ? 0x2u : 0x80u, c.roughness, out);
        if (c.expected < 0.0f) {
            Spectrum alone;
            settings.mapEnabled[GlobalSettings::Reflection] = false;
            EvaluateGlossyForRay(settings, m, d, 0x2u, c.roughness, alone);
            EXPECT_NEAR(out.Average(), alone.Average(), 1e-4f * alone.Average());
            continue;
        }
        EXPECT_NEAR(out.Average(), level(c.expected), 2e-3f * level(c.expected)) << c.roughness << " " << c.reflection;
    }
    // An empty mipmap falls back to the plain illumination, with or without a map.
    IlluminationMipmap empty;
    settings.mapEnabled[GlobalSettings::Reflection] = true;
    Spectrum out;
    EvaluateGlossyForRay(settings, empty, d, 0x2u, 0.2f, out);
    EXPECT_NEAR(out.Average(), level(16.0f), 1e-3f * level(16.0f));
}

}  // namespace
}  // namespace mireo
