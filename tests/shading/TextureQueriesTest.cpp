#include "shading/TextureQueries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "core/object/TextureObject.h"
#include "shading/BitmapEvaluator.h"
#include "shading/BlackBodyEvaluator.h"
#include "shading/CompoundEvaluator.h"
#include "shading/ConstantEvaluator.h"
#include "shading/ConstantSpectrumEvaluator.h"
#include "shading/ConstantTexture.h"
#include "shading/RgbSpectralFunction.h"

namespace mireo {
namespace {

// A texture object that hands out a given evaluator.
class HeldTexture : public TextureObject {
public:
    explicit HeldTexture(Ref<TextureEvaluator> e) : evaluator(std::move(e)) {}
    TextureEvaluator* GetEvaluator() override { return evaluator.Get(); }
    Ref<TextureEvaluator> evaluator;
};

ObjectRef Holding(Ref<TextureEvaluator> e)
{
    ObjectRef texture;
    texture.InitNew(new HeldTexture(std::move(e)));
    return texture;
}

ObjectRef Constant(float r, float g, float b)
{
    ObjectRef texture;
    texture.InitNew(new ConstantTexture(r, g, b));
    return texture;
}

Ref<CompoundEvaluator> NewCompound(uint32_t type)
{
    Ref<CompoundEvaluator> c;
    c.InitNew(CompoundEvaluator::Create(type));
    return c;
}

Ref<CompoundEvaluator> Compound(uint32_t type, std::initializer_list<std::pair<Ref<TextureEvaluator>, float>> items)
{
    Ref<CompoundEvaluator> c = NewCompound(type);
    for (const auto& item : items) {
        c->children.Append(item.first);
        c->weights.Append(item.second);
    }
    return c;
}

TEST(TextureQueriesTest, PredicatesByEvaluatorType)
{
    struct Case {
        const char* what;
        ObjectRef texture;
        bool empty, uniform, constant, bitmap, compound;
    };
    const Case cases[] = {
        {"none", ObjectRef(), true, false, false, false, false},
        {"constant", Constant(1, 1, 1), false, true, true, false, false},
        {"black body", Holding(MakeRef<BlackBodyEvaluator>()), false, true, false, false, false},
        {"spectrum", Holding(MakeRef<ConstantSpectrumEvaluator>()), false, true, false, false, false},
        {"bitmap", Holding(MakeRef<BitmapEvaluator>()), false, false, false, true, false},
        {"synthesis", Holding(NewCompound(27u)), false, false, false, false, true},
        {"base", Holding(MakeRef<TextureEvaluator>()), true, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTextureEmpty(c.texture), c.empty) << c.what;
        EXPECT_EQ(IsUniformColorTexture(c.texture), c.uniform) << c.what;
        EXPECT_EQ(IsConstantTexture(c.texture), c.constant) << c.what;
        EXPECT_EQ(IsBitmapTexture(c.texture), c.bitmap) << c.what;
        EXPECT_EQ(IsCompoundTexture(c.texture), c.compound) << c.what;
        EXPECT_FALSE(IsProceduralTexture(c.texture)) << c.what;
    }
    EXPECT_EQ(AsProceduralTextureEvaluator(nullptr), nullptr);
}

TEST(TextureQueriesTest, UniformColoursAndSpectra)
{
    float rgb[3];
    GetUniformTextureColor(ObjectRef(), false, rgb);
    EXPECT_EQ(rgb[0], 0.0f);
    const ObjectRef grey = Constant(0.5f, 0.5f, 0.5f);
    GetUniformTextureColor(grey, false, rgb);
    EXPECT_EQ(rgb[1], 0.5f);
    GetUniformTextureColor(grey, true, rgb);
    EXPECT_NEAR(rgb[1], 0.2176376f, 1e-6f);

    // Negative components clamp to 0; 0.5 encodes to 0.72974.
    SpectralToRgb(RgbSpectralFunction(0.5f, -0.2f, 1.0f), false, rgb);
    EXPECT_NEAR(rgb[0], 0.7297400f, 1e-6f);
    EXPECT_EQ(rgb[1], 0.0f);
    SpectralToRgb(RgbSpectralFunction(0.5f, -0.2f, 1.0f), true, rgb);
    EXPECT_EQ(rgb[0], 0.5f);

    // A black body at 6500 K is roughly white, its spectrum normalised.
    const ObjectRef body = Holding(MakeRef<BlackBodyEvaluator>(6500.0f, 1.0f));
    GetUniformTextureColor(body, true, rgb);
    EXPECT_GT(rgb[0], 0.0f);
    SpectralCurve curve;
    GetUniformTextureSpectrum(body, curve);
    EXPECT_EQ(curve.SampleCount(), 81u);
    EXPECT_NEAR(curve.Luminance(), 1.0f, 1e-6f);

    // A 41-sample curve over 400-700 nm is resampled to 81 over 380-780.
    SpectralCurve narrow(400.0f, 700.0f);
    float samples[41];
    for (int i = 0; i < 41; ++i) samples[i] = 0.2f + 0.01f * float(i);
    narrow.SetSamples(samples, 41);
    narrow.UpdateLuminance();
    GetUniformTextureSpectrum(Holding(MakeRef<ConstantSpectrumEvaluator>(narrow)), curve);
    ASSERT_EQ(curve.SampleCount(), 81u);
    EXPECT_EQ(curve.MinWavelength(), 380.0f);
    EXPECT_EQ(curve.MaxWavelength(), 780.0f);
    EXPECT_NEAR(curve.SampleValue(0) / curve.SampleValue(80), 0.2f / 0.6f, 1e-5f);
    EXPECT_NEAR(curve.Luminance(), 1.0f, 1e-6f);

    GetUniformTextureSpectrum(ObjectRef(), curve);
    EXPECT_EQ(curve.SampleCount(), 0u);
    EXPECT_EQ(curve.Luminance(), 0.0f);
    // A black constant has luminance 0 and stays unscaled (finite).
    GetUniformTextureSpectrum(Constant(0, 0, 0), curve);
    for (uint32_t i = 0; i < curve.SampleCount(); ++i) EXPECT_TRUE(std::isfinite(curve.SampleValue(i)));
}

TEST(TextureQueriesTest, ComplementInPlace)
{
    const ObjectRef texture = Constant(0.2f, 1.0f, 1.3f);
    ASSERT_TRUE(ComplementUniformTexture(texture));
    float rgb[3];
    GetUniformTextureColor(texture, false, rgb);
    EXPECT_FLOAT_EQ(rgb[0], 0.8f);
    EXPECT_EQ(rgb[1], 0.0f);
    EXPECT_EQ(rgb[2], 0.0f);
    GetUniformTextureColor(texture, true, rgb);
    EXPECT_NEAR(rgb[0], std::pow(0.8f, 2.2f), 1e-6f);
    EXPECT_FALSE(ComplementUniformTexture(Holding(MakeRef<BlackBodyEvaluator>())));
    EXPECT_FALSE(ComplementUniformTexture(ObjectRef()));

    SpectralCurve curve(380.0f, 780.0f);
    const float samples[3] = {0.25f, 1.0f, 2.0f};
    curve.SetSamples(samples, 3);
    auto spectrum = MakeRef<ConstantSpectrumEvaluator>(curve);
    ASSERT_TRUE(ComplementUniformTexture(Holding(spectrum)));
    EXPECT_EQ(spectrum->curve.SampleValue(0), 0.75f);
    EXPECT_EQ(spectrum->curve.SampleValue(1), 0.0f);
    EXPECT_EQ(spectrum->curve.SampleValue(2), 0.0f);
}

TEST(TextureQueriesTest, ConstantColourAndBitmapInsideCompounds)
{
    float rgb[3], intensity = 0.0f, weight = 0.0f;
    const Ref<TextureEvaluator> bright = MakeRef<ConstantEvaluator>(2.0f, 1.0f, 0.5f);
    ASSERT_TRUE(FindConstantColor(bright.Get(), rgb, intensity));
    EXPECT_EQ(rgb[0], 1.0f);
    EXPECT_EQ(rgb[2], 0.25f);
    EXPECT_EQ(intensity, 2.0f);
    const Ref<TextureEvaluator> dim = MakeRef<ConstantEvaluator>(0.4f, 0.2f, 0.1f);
    ASSERT_TRUE(FindConstantColor(dim.Get(), rgb, intensity));
    EXPECT_EQ(rgb[0], 0.4f);
    EXPECT_EQ(intensity, 1.0f);

    const Ref<TextureEvaluator> bitmap = MakeRef<BitmapEvaluator>();
    auto weighted = Compound(25, {{bitmap, 0.6f}, {dim, 0.3f}});
    ASSERT_TRUE(FindConstantColor(weighted.Get(), rgb, intensity));
    EXPECT_EQ(rgb[1], 0.2f);
    EXPECT_EQ(intensity, 0.3f);
    EXPECT_EQ(FindBitmapEvaluator(weighted.Get(), weight), bitmap.Get());
    EXPECT_EQ(weight, 0.6f);

    // Nested: 0.5 x 0.4; the shallow search sees no direct constant.
    auto outer = Compound(25, {{Compound(25, {{dim, 0.4f}}), 0.5f}});
    ASSERT_TRUE(FindConstantColor(outer.Get(), rgb, intensity));
    EXPECT_FLOAT_EQ(intensity, 0.2f);
    FindConstantColorShallow(outer.Get(), rgb, intensity);
    EXPECT_EQ(intensity, 0.0f);
    EXPECT_EQ(rgb[0], 0.0f);
    // Combined: weight 1 for a direct child, the found weight kept below.
    auto combined = Compound(26, {{Compound(25, {{bitmap, 0.4f}}), 0.9f}});
    EXPECT_EQ(FindBitmapEvaluator(combined.Get(), weight), bitmap.Get());
    EXPECT_EQ(weight, 0.4f);
    EXPECT_EQ(FindBitmapEvaluatorShallow(combined.Get(), weight), nullptr);
    // Synthesis: nothing is found.
    auto synthesis = Compound(27, {{dim, 1.0f}, {bitmap, 1.0f}});
    EXPECT_FALSE(FindConstantColor(synthesis.Get(), rgb, intensity));
    EXPECT_EQ(FindBitmapEvaluator(synthesis.Get(), weight), nullptr);
}

}  // namespace
}  // namespace mireo
