#include "shading/RampTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/object/Variant.h"
#include "shading/CheckerEvaluator.h"
#include "shading/TextureSettings.h"

namespace mireo {
namespace {

void SetKey(RampTexture& ramp, uint32_t index, float r, float g, float b, float position)
{
    const std::string i = std::to_string(index);
    ASSERT_TRUE(ramp.SetParameter(String(("Color #" + i).c_str()), Variant::FromRgb(r, g, b), nullptr));
    ASSERT_TRUE(ramp.SetParameter(String(("Position #" + i).c_str()), Variant::FromReal(position), nullptr));
}

// The stored-colour blend at local x (default coordinates: the ramp runs along x).
void VectorAt(const RampTexture& ramp, float x, float out[3])
{
    ramp.GetEvaluatorConst()->EvaluateVectorAt(out, x, 0.37f, -2.0f, 1, nullptr);
}

TEST(RampTextureTest, LookupBlendsTheKeysAroundTheFractionalInput)
{
    TextureSettings::SetGamma(2.2f);
    RampTexture ramp;
    SetKey(ramp, 0, 1, 0, 0, 0.0f);
    SetKey(ramp, 1, 0, 0, 1, 1.0f);
    struct Case {
        float x;
        float red, blue;
    };
    const Case cases[] = {
        {0.25f, 0.75f, 0.25f}, {1.25f, 0.75f, 0.25f}, {1.0f, 1.0f, 0.0f}, {-0.25f, 1.0f, 0.0f},
        {0.9999f, 0.0001f, 0.9999f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        float rgb[3];
        VectorAt(ramp, c.x, rgb);
        EXPECT_NEAR(rgb[0], c.red, 2e-4f) << c.x;
        EXPECT_EQ(rgb[1], 0.0f) << c.x;
        EXPECT_NEAR(rgb[2], c.blue, 2e-4f) << c.x;
    }
    EXPECT_NEAR(ramp.GetEvaluatorConst()->EvaluateScalarAt(0.25f, 0.0f, 0.0f, 1, nullptr), 0.33333334f, 1e-6f);
    // Colours blend the linear copies (here equal to the stored ones).
    Spectrum colour;
    ramp.GetEvaluatorConst()->EvaluateColorAt(0.25f, 0.0f, 0.0f, colour, 1, nullptr);
    const Spectrum expected = Spectrum::FromRgb(0.75f, 0.0f, 0.25f);
    for (int i = 0; i < Spectrum::kBands; ++i) EXPECT_NEAR(colour[i], expected[i], 1e-5f);
}

TEST(RampTextureTest, UnsortedAndRepeatedPositionsStepWithoutBlending)
{
    for (const float second : {0.2f, 0.5f}) {
        RampTexture ramp;
        SetKey(ramp, 0, 1, 0, 0, 0.5f);
        SetKey(ramp, 1, 0, 1, 0, second);
        float below[3], at[3], above[3];
        VectorAt(ramp, 0.3f, below);
        VectorAt(ramp, 0.5f, at);
        VectorAt(ramp, 0.8f, above);
        EXPECT_EQ(below[0], 1.0f) << second;
        EXPECT_EQ(at[1], 1.0f) << second;
        EXPECT_EQ(above[1], 1.0f) << second;
        EXPECT_TRUE(std::isfinite(at[0]));
    }
    EXPECT_EQ(RampEvaluator::LookupValue(-0.25f), -1.25f);
    EXPECT_EQ(RampEvaluator::LookupValue(3.75f), 0.75f);
}

TEST(RampTextureTest, KeysCommandsAndEditorGroups)
{
    TextureSettings::SetGamma(2.2f);
    RampTexture ramp;
    const TextureEvaluator& e = *ramp.GetEvaluatorConst();
    EXPECT_TRUE(e.IsZero());
    EXPECT_TRUE(e.IsConstant());
    EXPECT_EQ(ramp.GetUiGroupSize(0), 2u);
    EXPECT_TRUE(ramp.GetParameterNames(nullptr)[0].EqualsExact("Offset X"));
    float black[3];
    VectorAt(ramp, 0.4f, black);
    EXPECT_EQ(black[0] + black[1] + black[2], 0.0f);

    ASSERT_TRUE(ramp.Message(String("Add Color"), nullptr));
    EXPECT_FALSE(e.IsZero());
    EXPECT_TRUE(e.IsConstant());
    EXPECT_TRUE(ramp.GetParameterNames(nullptr)[1].EqualsExact("Position #0"));

    // A key index past the end extends the keys with black keys at 0.
    ASSERT_TRUE(ramp.SetParameter(String("Color #2"), Variant::FromString(String("0.5 0.5 0.5")), nullptr));
    EXPECT_EQ(ramp.Evaluator().KeyCount(), 3u);
    EXPECT_EQ(ramp.GetUiGroupSize(0), 8u);
    EXPECT_TRUE(ramp.GetUiItemName(0, 6).EqualsExact("Color #2"));
    EXPECT_TRUE(ramp.GetUiItemName(0, 7).EqualsExact("Position #2"));
    EXPECT_NEAR(ramp.Evaluator().colors[2].linear[0], 0.2176f, 1e-4f);
    Variant value;
    ASSERT_TRUE(ramp.GetParameter(String("Color #2"), value, nullptr));
    EXPECT_EQ(value.GetRgb().green, 0.5f);
    ASSERT_TRUE(ramp.SetParameter(String("Color #1"), Variant::FromString(String("0.5 0.5")), nullptr));
    EXPECT_EQ(ramp.Evaluator().colors[1].stored[0], 0.0f);
    ASSERT_TRUE(ramp.SetParameter(String("Position #1"), Variant::FromString(String("far")), nullptr));
    EXPECT_EQ(ramp.Evaluator().positions[1], 0.0f);
    ASSERT_TRUE(ramp.SetParameter(String("Position #1"), Variant::FromBoolean(true), nullptr));
    EXPECT_EQ(ramp.Evaluator().positions[1], 1.0f);

    for (const char* bad : {"Color #", "Color #x", "Position #-1"}) {
        EXPECT_FALSE(ramp.GetParameter(String(bad), value, nullptr)) << bad;
        EXPECT_FALSE(ramp.SetParameter(String(bad), Variant::FromReal(1.0f), nullptr)) << bad;
    }
    EXPECT_FALSE(ramp.GetParameter(String("Color #9"), value, nullptr));
    // A hostile index is refused instead of allocating billions of keys.
    EXPECT_FALSE(ramp.SetParameter(String("Color #4000000000"), Variant::FromRgb(1, 1, 1), nullptr));
    EXPECT_EQ(ramp.Evaluator().KeyCount(), 3u);

    EXPECT_EQ(ramp.GetParameterType(String("Add Color"), nullptr), 7);
    ASSERT_TRUE(ramp.SetParameter(String("Add Color"), Variant::FromReal(0.0f), nullptr));
    EXPECT_EQ(ramp.Evaluator().KeyCount(), 4u);
    ASSERT_TRUE(ramp.Message(String("Remove Colors"), nullptr));
    EXPECT_EQ(ramp.Evaluator().KeyCount(), 0u);
    EXPECT_TRUE(ramp.Message(String("Remove Colors"), nullptr));
    EXPECT_FALSE(ramp.Message(String("Remove Color"), nullptr));

    EXPECT_TRUE(ramp.GetUiItemName(1, 3).EqualsExact("Scale"));
    EXPECT_EQ(ramp.GetUiItemFlags(1, 8).first, 5u);
    ASSERT_TRUE(ramp.SetParameter(String("Projection"), Variant::FromText("UV"), nullptr));
    EXPECT_EQ(ramp.GetUiItemFlags(1, 8).first, 1u);
}

TEST(RampTextureTest, BrightestKeyCopiesAndEvaluators)
{
    TextureSettings::SetGamma(2.2f);
    RampTexture ramp;
    SetKey(ramp, 0, 1, 0, 0, 0.0f);
    SetKey(ramp, 1, 0, 1, 0, 1.0f);
    Spectrum brightest;
    ramp.GetEvaluatorConst()->GetBrightestColor(brightest);
    const Spectrum green = Spectrum::FromRgb(0, 1, 0);
    for (int i = 0; i < Spectrum::kBands; ++i) EXPECT_NEAR(brightest[i], green[i], 1e-6f);

    Ref<TextureEvaluator> standalone;
    standalone.InitNew(ramp.CreateEvaluator());
    ASSERT_TRUE(standalone);
    ramp.Message(String("Remove Colors"), nullptr);
    EXPECT_EQ(static_cast<const RampEvaluator&>(*standalone).KeyCount(), 2u);
    EXPECT_FALSE(ramp.SetFromEvaluator(CheckerEvaluator()));
    ASSERT_TRUE(ramp.SetFromEvaluator(*standalone));
    EXPECT_EQ(ramp.Evaluator().KeyCount(), 2u);
    ObjectRef clone;
    ramp.Clone(clone);
    ASSERT_TRUE(clone);
    Variant value;
    ASSERT_TRUE(clone->GetParameter(String("Position #1"), value, nullptr));
    EXPECT_EQ(value.RealValue(), 1.0f);
}

}  // namespace
}  // namespace mireo
