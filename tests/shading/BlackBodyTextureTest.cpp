#include "shading/BlackBodyTexture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/ShadingPoint.h"
#include "core/object/Variant.h"

namespace mireo {
namespace {

Spectrum Bands(const TextureObject& texture)
{
    Spectrum out;
    texture.GetEvaluatorConst()->EvaluateColorAt(0.5f, 0.5f, 0.0f, out, 1, nullptr);
    return out;
}

TEST(BlackBodyTextureTest, NormalisedSpectraAtKnownTemperatures)
{
    struct Case {
        float kelvin;
        int band;
        float value;
    };
    // The scaled spectrum peaks at 1 inside 380-780 nm; hand values per band
    // (410 + 40 i nm).
    const Case cases[] = {
        {5800, 0, 0.9035f}, {5800, 2, 0.9991f}, {5800, 7, 0.7998f}, {6500, 1, 0.9998f}, {6500, 7, 0.6753f},
        {1000, 7, 0.1665f}, {10000, 0, 0.909f}, {10000, 7, 0.3098f},
    };
    for (const Case& c : cases) {
        BlackBodyTexture texture;
        ASSERT_TRUE(texture.SetParameter(String("Temperature"), Variant::FromReal(c.kelvin), nullptr));
        const Spectrum bands = Bands(texture);
        EXPECT_NEAR(bands[c.band], c.value, 1e-3f) << c.kelvin << " K band " << c.band;
        for (int i = 0; i < Spectrum::kBands; ++i) EXPECT_LE(bands[i], 1.0f + 1e-6f) << c.kelvin << " K band " << i;
    }
    BlackBodyTexture sun;
    sun.SetParameter(String("Temperature"), Variant::FromReal(5800.0f), nullptr);
    EXPECT_NEAR(sun.Evaluator().radiance, 1.184e-14f, 0.002e-14f);
    EXPECT_NEAR(sun.GetEvaluatorConst()->GetAverageScalar(), 0.9252f, 1e-3f);
    float direction[3] = {0, 0, 1};
    ShadingPoint point{};
    EXPECT_EQ(sun.GetEvaluatorConst()->EvaluateScalar(direction, point, 5), sun.GetEvaluatorConst()->GetAverageScalar());
}

TEST(BlackBodyTextureTest, TemperatureValuesAndTheFactoryState)
{
    BlackBodyTexture texture;
    EXPECT_TRUE(texture.GetRevision().EqualsExact("$Revision: 223 $"));
    Variant value;
    ASSERT_TRUE(texture.GetParameter(String("Temperature"), value, nullptr));
    EXPECT_EQ(value.RealValue(), 5800.0f);
    // Unscaled Planck values until the temperature is set by name.
    EXPECT_GT(Bands(texture)[2], 8e13f);

    BlackBodyTexture fromText;
    ASSERT_TRUE(fromText.SetParameter(String("Temperature"), Variant::FromString(String("6500")), nullptr));
    texture.SetParameter(String("Temperature"), Variant::FromReal(6500.0f), nullptr);
    EXPECT_EQ(fromText.Evaluator().radiance, texture.Evaluator().radiance);
    EXPECT_FALSE(texture.SetParameter(String("Kelvin"), Variant::FromReal(1.0f), nullptr));

    // A value that does not convert is 0 K: black, never infinite or NaN.
    ASSERT_TRUE(fromText.SetParameter(String("Temperature"), Variant::FromString(String("warm")), nullptr));
    ASSERT_TRUE(fromText.GetParameter(String("Temperature"), value, nullptr));
    EXPECT_EQ(value.RealValue(), 0.0f);
    const Spectrum black = Bands(fromText);
    for (int i = 0; i < Spectrum::kBands; ++i) EXPECT_EQ(black[i], 0.0f);
    EXPECT_EQ(fromText.GetEvaluatorConst()->GetAverageScalar(), 0.0f);
    EXPECT_FALSE(fromText.GetEvaluatorConst()->IsZero());
}

TEST(BlackBodyTextureTest, CopiesCarryTheScaleUnchanged)
{
    BlackBodyTexture texture;
    texture.SetParameter(String("Temperature"), Variant::FromReal(3000.0f), nullptr);
    Ref<TextureEvaluator> standalone;
    standalone.InitNew(texture.CreateEvaluator());
    ASSERT_TRUE(standalone);
    texture.SetParameter(String("Temperature"), Variant::FromReal(9000.0f), nullptr);
    const auto& copy = static_cast<const BlackBodyEvaluator&>(*standalone);
    EXPECT_EQ(copy.temperature, 3000.0f);
    ASSERT_TRUE(texture.SetFromEvaluator(copy));
    EXPECT_EQ(texture.Evaluator().radiance, copy.radiance);
    ObjectRef clone;
    texture.Clone(clone);
    ASSERT_TRUE(clone);
    EXPECT_EQ(static_cast<BlackBodyTexture&>(*clone).Evaluator().radiance, copy.radiance);
}

}  // namespace
}  // namespace mireo
