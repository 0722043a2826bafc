#include "shading/ConstantEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/ShadingPoint.h"
#include "shading/TextureSettings.h"

namespace mireo {
namespace {

TEST(ConstantEvaluatorTest, LinearColourAndEnteredScalar)
{
    const ConstantEvaluator grey(0.5f, 0.5f, 0.5f);
    const float linear = std::pow(0.5f, 2.2f);
    EXPECT_NEAR(linear, 0.2176f, 1e-4f);
    EXPECT_EQ(grey.LinearRgb()[1], linear);
    Spectrum colour;
    grey.GetAverageColor(colour);
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(colour[i], linear * SpectralBandTable.white[i]) << i;
    EXPECT_EQ(grey.GetAverageScalar(), 1.5f * 0.33333334f);
    EXPECT_FALSE(grey.IsZero());
    EXPECT_FALSE(grey.IsOne());
    EXPECT_EQ(grey.GetEvaluatorType(), 1u);
    EXPECT_EQ(grey.GetColorRepresentation(), 2u);
    EXPECT_FALSE(grey.IsProcedural());
    EXPECT_FALSE(grey.NeedsShadingPoint());

    // Whatever the coordinates: the same colour and scalar.
    const ShadingPoint point;
    const float direction[3] = {0.0f, 0.0f, 1.0f};
    Spectrum atHit;
    grey.EvaluateColor(direction, point, atHit, 1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(atHit[i], colour[i]);
    EXPECT_EQ(grey.EvaluateScalar(direction, point, 5), grey.GetAverageScalar());
    EXPECT_EQ(grey.EvaluateScalarAt(7.0f, 8.0f, 9.0f, 5, nullptr), grey.GetAverageScalar());
}

TEST(ConstantEvaluatorTest, PrimariesGiveTheBasisRowsOfTheOutputRecord)
{
    struct Case { float r, g, b; const float* row; };
    WavelengthSample record = SpectralBandTable;
    for (int i = 0; i < 8; ++i) record.red[i] += 0.001f * float(i);  // a record of its own
    const Case cases[] = {
        {1, 0, 0, record.red},
        {0, 1, 0, record.green},
        {0, 0, 1, record.blue},
        {1, 1, 1, record.white},
    };
    for (const Case& c : cases) {
        const ConstantEvaluator e(c.r, c.g, c.b);
        Spectrum out(&record);
        e.EvaluateColorAt(0.0f, 0.0f, 0.0f, out, 1, nullptr);
        EXPECT_EQ(out.basis, &record);
        for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(out[i], c.row[i]) << c.r << c.g << c.b << " band " << i;
    }
    EXPECT_TRUE(ConstantEvaluator(1, 1, 1).IsOne());
    EXPECT_EQ(ConstantEvaluator(1, 1, 1).GetAverageScalar(), 3.0f * 0.33333334f);
    const ConstantEvaluator black(0, 0, 0);
    EXPECT_TRUE(black.IsZero());
    Spectrum out(1.0f, &SpectralBandTable);
    black.GetBrightestColor(out);
    EXPECT_TRUE(out.IsBlack());
    EXPECT_FALSE(ConstantEvaluator(std::nanf(""), 0, 0).IsZero());
}

TEST(ConstantEvaluatorTest, TheTextureGammaAtMakingAndDuplicates)
{
    TextureSettings::SetGamma(1.0f);
    const ConstantEvaluator flat(0.5f, 0.25f, 1.0f);
    TextureSettings::SetGamma(TextureSettings::kDefaultGamma);
    EXPECT_EQ(flat.LinearRgb()[1], 0.25f);
    Ref<RefCounted> copy;
    copy.InitNew(flat.Duplicate());
    const auto* duplicate = dynamic_cast<const ConstantEvaluator*>(copy.Get());
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->LinearRgb()[1], 0.25f);
    EXPECT_EQ(duplicate->Rgb()[0], 0.5f);
}

}  // namespace
}  // namespace mireo
