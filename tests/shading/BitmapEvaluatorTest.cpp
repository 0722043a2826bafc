#include "shading/BitmapEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/foundation/WavelengthSample.h"
#include "shading/TextureSettings.h"

namespace mireo {
namespace {

// Basis rows with one value each, so a colour's mix reads off the bands:
// white 1, cyan 2, magenta 3, yellow 4, red 5, green 6, blue 7.
const WavelengthSample& RowTable()
{
    static const WavelengthSample table = [] {
        WavelengthSample t{};
        for (int row = 0; row < WavelengthSample::kBasisRows; ++row) {
            for (int i = 0; i < WavelengthSample::kBands; ++i) t.BasisRow(row)[i] = float(row + 1);
        }
        return t;
    }();
    return table;
}

Ref<PreviewBitmap> ColourStore(uint32_t columns, uint32_t rows, const std::vector<Rgb8Pixel>& pixels)
{
    Ref<PreviewBitmap> store = MakeRef<PreviewBitmap>();
    EXPECT_TRUE(store->image.pixels.Reserve(columns * rows));
    store->image.pixels.SetCount(columns * rows);
    store->image.rows = rows;
    store->image.columns = columns;
    for (uint32_t i = 0; i < columns * rows; ++i) store->image.pixels[i] = pixels[i];
    store->ComputeStatistics(true);
    return store;
}

Ref<BitmapGray8> GreyStore(std::vector<uint8_t> values)
{
    Ref<BitmapGray8> store = MakeRef<BitmapGray8>();
    const uint32_t n = uint32_t(values.size());
    EXPECT_TRUE(store->image.pixels.Reserve(n));
    store->image.pixels.SetCount(n);
    store->image.rows = 1;
    store->image.columns = n;
    for (uint32_t i = 0; i < n; ++i) store->image.pixels[i] = values[i];
    store->ComputeStatistics(true);
    return store;
}

// An evaluator of one colour row, nearest lookups, no adjustments.
Ref<BitmapEvaluator> RowEvaluator(const std::vector<Rgb8Pixel>& pixels)
{
    Ref<BitmapEvaluator> evaluator = MakeRef<BitmapEvaluator>();
    evaluator->entry = MakeRef<BitmapEntry>();
    evaluator->entry->colour = ColourStore(uint32_t(pixels.size()), 1, pixels);
    evaluator->interpolation = BitmapEvaluator::kNone;
    return evaluator;
}

Spectrum At(const BitmapEvaluator& evaluator, float u, float v = 0.5f)
{
    Spectrum out(&RowTable());
    const float uv[2] = {u, v};
    const float point[3] = {u, v, 0.0f};
    evaluator.EvaluateColorAtUV(uv, point, out, 1, nullptr);
    return out;
}

TEST(BitmapEvaluatorTest, RangeRepeatAndComplementOutside)
{
    // Bytes 255 decode to 1 (white row), 0 to black.
    Ref<BitmapEvaluator> e = RowEvaluator({{0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}});
    e->repeat = 0;
    EXPECT_FLOAT_EQ(At(*e, 0.1f).values[0], 0.0f);
    EXPECT_FLOAT_EQ(At(*e, 0.3f).values[3], 1.0f);
    EXPECT_FLOAT_EQ(At(*e, 1.0f).values[0], 0.0f);  // inside: the last texel
    e->adjustments.complementFlags = 255;
    Spectrum outside(&RowTable());
    outside.values[2] = 9.0f;
    const float uv[2] = {1.0001f, 0.5f};
    e->EvaluateColorAtUV(uv, uv, outside, 1, nullptr);
    for (float value : outside.values) EXPECT_EQ(value, 0.0f);  // black, not complemented to white
    EXPECT_EQ(outside.basis, &RowTable());
    e->adjustments.complementFlags = 0;
    e->repeat = 1;
    EXPECT_FLOAT_EQ(At(*e, 1.3f).values[5], At(*e, 0.3f).values[5]);
    EXPECT_FLOAT_EQ(At(*e, 1.3f).values[5], 1.0f);
    EXPECT_FLOAT_EQ(At(*e, -0.7f).values[5], 1.0f);
}

TEST(BitmapEvaluatorTest, StoreChoice)
{
    Ref<BitmapEvaluator> e = RowEvaluator({{255, 255, 255}});
    EXPECT_FLOAT_EQ(At(*e, 0.5f).values[0], 1.0f);
    // An empty high dynamic range store wins over a full 8-bit store.
    e->entry->rgbe = MakeRef<BitmapRGBE>();
    EXPECT_FLOAT_EQ(At(*e, 0.5f).values[0], 0.0f);
    e->entry->rgbe.Release();
    // Use grey with an empty grey store reads the colour store.
    e->useGrey = 1;
    e->entry->grey = MakeRef<BitmapGray8>();
    EXPECT_FLOAT_EQ(At(*e, 0.5f).values[0], 1.0f);
    // A full grey store is read when asked, or when the colour store is empty.
    e->entry->grey = GreyStore({0});
    EXPECT_FLOAT_EQ(At(*e, 0.5f).values[0], 0.0f);
    e->useGrey = 0;
    EXPECT_FLOAT_EQ(At(*e, 0.5f).values[0], 1.0f);
    e->entry->colour = MakeRef<PreviewBitmap>();
    EXPECT_FLOAT_EQ(At(*e, 0.5f).values[0], 0.0f);
    // No entry at all: black.
    e->entry.Release();
    EXPECT_FLOAT_EQ(At(*e, 0.5f).values[0], 0.0f);
}

TEST(BitmapEvaluatorTest, HighDynamicRangeTexels)
{
    Ref<BitmapEvaluator> e = MakeRef<BitmapEvaluator>();
    e->entry = MakeRef<BitmapEntry>();
    Ref<BitmapRGBE> rgbe = MakeRef<BitmapRGBE>();
    rgbe->image.pixels.Reserve(2);
    rgbe->image.pixels.SetCount(2);
    rgbe->image.rows = 1;
    rgbe->image.columns = 2;
    rgbe->image.pixels[0] = RgbePixel{128, 128, 128, 129};  // 128 x 2^-7 = 1
    rgbe->image.pixels[1] = RgbePixel{200, 200, 200, 0};    // exponent 0: black
    rgbe->ComputeStatistics();
    e->entry->rgbe = rgbe;
    e->interpolation = BitmapEvaluator::kNone;
    EXPECT_FLOAT_EQ(At(*e, 0.25f).values[0], 1.0f);
    EXPECT_FLOAT_EQ(At(*e, 0.75f).values[0], 0.0f);
    e->interpolation = BitmapEvaluator::kBilinear;
    EXPECT_NEAR(At(*e, 0.5f).values[0], 0.5f, 1e-6f);  // half way between the texel centres
    Spectrum average(&RowTable());
    e->GetAverageColor(average);
    EXPECT_FLOAT_EQ(average.values[0], 0.5f);
    Spectrum brightest(&RowTable());
    e->GetBrightestColor(brightest);
    EXPECT_FLOAT_EQ(brightest.values[0], 1.0f);

    // Float stores the same way.
    e->entry->rgbe.Release();
    Ref<BitmapFloatRGB> floats = MakeRef<BitmapFloatRGB>();
    floats->image.pixels.Reserve(1);
    floats->image.pixels.SetCount(1);
    floats->image.rows = floats->image.columns = 1;
    floats->image.pixels[0] = FloatRgbPixel{3.0f, 3.0f, 3.0f};
    e->entry->floatRgb = floats;
    EXPECT_FLOAT_EQ(At(*e, 0.5f).values[0], 3.0f);
}

TEST(BitmapEvaluatorTest, ConversionIntoBands)
{
    struct Case {
        Rgb8Pixel pixel;
        float band;  // white 1, yellow 4, red 5
    };
    const Case cases[] = {
        {{255, 255, 255}, 1.0f},  // grey: x times white
        {{255, 0, 0}, 5.0f},      // pure red: the red row
        {{255, 255, 0}, 4.0f},    // yellow: the yellow row, green weight 0
    };
    for (const Case& c : cases) {
        Ref<BitmapEvaluator> e = RowEvaluator({c.pixel});
        const Spectrum out = At(*e, 0.5f);
        for (float value : out.values) EXPECT_FLOAT_EQ(value, c.band);
    }
}

TEST(BitmapEvaluatorTest, IdentityWithComplement)
{
    // Byte 137 decodes to about 0.25.
    Ref<BitmapEvaluator> e = RowEvaluator({{137, 137, 137}});
    const float plain = At(*e, 0.5f).values[0];
    e->adjustments.complementFlags = 255;
    EXPECT_FLOAT_EQ(At(*e, 0.5f).values[0], 1.0f - plain);
    e->adjustments.complementFlags = 1;  // band 0 only: the shortest wavelengths
    const Spectrum one = At(*e, 0.5f);
    EXPECT_FLOAT_EQ(one.values[0], 1.0f - plain);
    for (int i = 1; i < 8; ++i) EXPECT_FLOAT_EQ(one.values[i], plain);
    // A band of 1 or more complements to 0.
    float bands[3] = {1.0f, 2.5f, 0.25f};
    BitmapEvaluator::ComplementBands(bands, 3, 255);
    EXPECT_EQ(bands[0], 0.0f);
    EXPECT_EQ(bands[1], 0.0f);
    EXPECT_EQ(bands[2], 0.75f);
}

TEST(BitmapEvaluatorTest, ColourAdjustments)
{
    auto adjusted = [](void (*set)(TextureAdjustments&), float value) {
        TextureAdjustments a;
        set(a);
        a.UpdateIdentity();
        float rgb[3] = {value, value, value};
        BitmapEvaluator::AdjustColor(rgb, a, 2.2f);
        return rgb[0];
    };
    // Invert alone: 0.25^(1/2.2) = 0.5325, 1 - that = 0.4675, back: 0.188.
    EXPECT_NEAR(adjusted([](TextureAdjustments& a) { a.invert = 1; }, 0.25f), 0.188f, 5e-4f);
    // Gamma 0.5: 0.25^(1/4.4) raised to 2.2 is 0.25^0.5.
    EXPECT_NEAR(adjusted([](TextureAdjustments& a) { a.gamma = 0.5f; }, 0.25f), 0.5f, 1e-5f);
    // Brightness 1 multiplies the display value by 1.99609375, not 2.
    const float display = std::pow(0.1f, 1.0f / 2.2f);
    EXPECT_NEAR(adjusted([](TextureAdjustments& a) { a.brightness = 1.0f; }, 0.1f),
                std::pow(display * 1.99609375f, 2.2f), 1e-5f);
    // Contrast around the display mid-point, then the clamp.
    EXPECT_NEAR(adjusted([](TextureAdjustments& a) { a.contrast = 1.0f; }, 0.9f), 1.0f, 1e-6f);
    // Lifts: positive towards 1, negative towards 0.
    EXPECT_NEAR(adjusted([](TextureAdjustments& a) { a.red = 0.5f; }, 0.0f), std::pow(0.5f, 2.2f), 1e-6f);

    // Saturation keeps the largest channel; ties go to the later channel.
    TextureAdjustments a;
    a.saturation = 1.0f;
    a.UpdateIdentity();
    float rgb[3] = {0.5f, 0.5f, 0.2f};
    BitmapEvaluator::AdjustColor(rgb, a, 1.0f);
    EXPECT_FLOAT_EQ(rgb[0], 0.0f);
    EXPECT_FLOAT_EQ(rgb[1], 0.5f);
    EXPECT_FLOAT_EQ(rgb[2], 0.0f);
    a.saturation = -1.0f;
    float grey[3] = {0.8f, 0.2f, 0.4f};
    BitmapEvaluator::AdjustColor(grey, a, 1.0f);  // every channel becomes the largest
    EXPECT_FLOAT_EQ(grey[1], 0.8f);
    EXPECT_FLOAT_EQ(grey[2], 0.8f);
}

TEST(BitmapEvaluatorTest, AverageUsesLinearValuesAndAdjustments)
{
    Ref<BitmapEvaluator> e = RowEvaluator({{128, 128, 128}, {128, 128, 128}});
    Spectrum average(&RowTable());
    e->GetAverageColor(average);
    EXPECT_NEAR(average.values[0], 0.21952f, 1e-4f);
    e->adjustments.invert = 1;
    e->adjustments.UpdateIdentity();
    e->GetAverageColor(average);
    EXPECT_NEAR(average.values[0], std::pow(1.0f - 128.0f / 255.0f, 2.2f), 1e-3f);
    e->adjustments = TextureAdjustments{};
    e->entry.Release();
    e->GetBrightestColor(average);
    EXPECT_EQ(average.values[0], 0.0f);
}

TEST(BitmapEvaluatorTest, DuplicateSharesTheEntry)
{
    Ref<BitmapEvaluator> e = RowEvaluator({{255, 255, 255}});
    Ref<TextureEvaluator> copy;
    copy.InitNew(static_cast<TextureEvaluator*>(e->Duplicate()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(static_cast<BitmapEvaluator*>(copy.Get())->entry.Get(), e->entry.Get());
    e.Release();
    EXPECT_FLOAT_EQ(At(static_cast<BitmapEvaluator&>(*copy), 0.5f).values[0], 1.0f);
    EXPECT_EQ(copy->GetEvaluatorType(), 4u);
    EXPECT_FALSE(copy->IsOne());
    EXPECT_FALSE(copy->NeedsShadingPoint());
}

}  // namespace
}  // namespace mireo
