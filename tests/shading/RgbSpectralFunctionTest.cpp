#include "shading/RgbSpectralFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shading/XyzSpectralFunction.h"
#include "shading/SpectralConversionTable.h"
#include "core/object/SpectralCurve.h"

namespace mireo {
namespace {

TEST(RgbSpectralFunctionTest, QueriesOfTheTriple)
{
    const RgbSpectralFunction white(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(white.Representation(), 2u);
    EXPECT_EQ(white.Luminance(), 1.0f);  // exact in f32
    EXPECT_TRUE(white.IsOne());
    EXPECT_FALSE(white.IsZero());
    EXPECT_EQ(white.Maximum(), 1.0f);
    EXPECT_EQ(white.SampleCount(), 3u);
    EXPECT_EQ(white.ValueAt(550.0f), 0.0f);
    EXPECT_TRUE(white.IsTristimulus());
    EXPECT_EQ(white.MinWavelength(), 380.0f);
    EXPECT_EQ(white.MaxWavelength(), 780.0f);

    struct Case { float r, g, b, maximum, mean; bool positive; };
    const Case cases[] = {
        {0.5f, 0.2f, 0.1f, 0.5f, 0.8f * 0.33333334f, true},
        {0.1f, 0.7f, 0.3f, 0.7f, 1.1f * 0.33333334f, true},
        {0.1f, 0.2f, 0.9f, 0.9f, 1.2f * 0.33333334f, true},
        {-1.0f, 0.5f, 0.25f, 0.5f, -0.25f * 0.33333334f, false},
    };
    for (const Case& c : cases) {
        const RgbSpectralFunction f(c.r, c.g, c.b);
        EXPECT_EQ(f.Maximum(), c.maximum);
        EXPECT_FLOAT_EQ(f.Mean(), c.mean);
        EXPECT_EQ(f.IsPositive(), c.positive);
    }
    const float wavelengths[3] = {600.0f, 550.0f, 450.0f};
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(white.SampleWavelength(i), wavelengths[i]);
}

TEST(RgbSpectralFunctionTest, ArithmeticReadsOthersAsRgb)
{
    RgbSpectralFunction a(0.5f, 0.25f, 1.0f);
    const RgbSpectralFunction b(2.0f, 4.0f, 0.5f);
    a.Multiply(b);
    EXPECT_EQ(a.Red(), 1.0f);
    EXPECT_EQ(a.Green(), 1.0f);
    EXPECT_EQ(a.Blue(), 0.5f);
    a.AddScaled(b, 0.5f);
    EXPECT_EQ(a.Red(), 2.0f);
    a.DivideScaled(b, 2.0f);
    EXPECT_EQ(a.Red(), 0.5f);
    a.SetCombination2(b, 1.0f, b, -1.0f);
    EXPECT_TRUE(a.IsZero());

    // A curve takes part through its conversion to RGB: white stays white.
    const float white[3] = {1.0f, 1.0f, 1.0f};
    SpectralCurve curve;
    SpectralCurve::FromRGB(curve, white);
    RgbSpectralFunction c(0.5f, 0.25f, 2.0f);
    c.Multiply(curve);
    EXPECT_NEAR(c.Red(), 0.5f, 0.01f);
    EXPECT_NEAR(c.Green(), 0.25f, 0.01f);
    EXPECT_NEAR(c.Blue(), 2.0f, 0.02f);
    // The bare base converts to 0.
    c.Assign(SpectralFunction());
    EXPECT_TRUE(c.IsZero());
}

// A stand-in of a representation that no class of the render core has
// (scalar 1, L*u*v* 4, sampled 5), answering through the sample operations.
class Stand : public SpectralFunction {
public:
    Stand(uint32_t representation, std::vector<float> values) : representation_(representation), v_(values) {}
    uint32_t Representation() const override { return representation_; }
    float Luminance() const override { return representation_ == 1 ? v_[0] : luminance_; }
    void SetLuminance(float value) override { luminance_ = value; }
    void Fill(float value) override
    {
        for (float& x : v_) x = value;
    }
    const float* Samples() const override { return v_.data(); }
    uint32_t SampleCount() const override { return uint32_t(v_.size()); }
    float MinWavelength() const override { return 380.0f; }
    float MaxWavelength() const override { return 780.0f; }
    float SampleValue(uint32_t i) const override { return i < v_.size() ? v_[i] : 0.0f; }
    void SetSampleValue(uint32_t i, float value) override
    {
        if (i < v_.size()) v_[i] = value;
    }
    uint32_t representation_;
    std::vector<float> v_;
    float luminance_ = -1.0f;
};

void ExpectTriple(const TristimulusFunction& f, float a, float b, float c, float tolerance)
{
    EXPECT_NEAR(f.Components()[0], a, tolerance);
    EXPECT_NEAR(f.Components()[1], b, tolerance);
    EXPECT_NEAR(f.Components()[2], c, tolerance);
}

TEST(SpectralConversionTableTest, TristimulusAndLuv)
{
    XyzSpectralFunction xyz;
    xyz.Assign(RgbSpectralFunction(1.0f, 1.0f, 1.0f));
    ExpectTriple(xyz, 1.0f, 1.0f, 1.0003f, 1e-6f);
    RgbSpectralFunction rgb;
    rgb.Assign(XyzSpectralFunction(1.0f, 1.0f, 1.0f));
    ExpectTriple(rgb, 1.000124f, 0.999987f, 0.999651f, 2e-6f);

    struct Case { float xyz[3]; float luv[3]; };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{100.0f, 100.0f, 100.0f}, {100.0f, 0.0f, 0.0f}},
        {{0.8856f, 0.8856f, 0.8856f}, {116.0f * std::cbrt(0.008856f) - 16.0f, 0.0f, 0.0f}},  // cube-root branch
        {{0.5f, 0.5f, 0.5f}, {903.3f * 0.005f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        float luv[3];
        SpectralConversionTable::XyzToLuv(c.xyz, luv);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(luv[i], c.luv[i], 1e-4f) << c.xyz[1] << " " << i;
    }
    // Colours survive the round trip through L*u*v*, on both branches.
    for (const float y : {0.3f, 40.0f}) {
        const float in[3] = {y * 0.9f, y, y * 1.2f};
        float luv[3], back[3];
        SpectralConversionTable::XyzToLuv(in, luv);
        SpectralConversionTable::LuvToXyz(luv, back);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], in[i], 1e-4f * y) << y << " " << i;
    }
    // L* exactly 7.9996 goes back through the cube.
    const float edge[3] = {7.9996f, 0.0f, 0.0f};
    float edgeXyz[3];
    SpectralConversionTable::LuvToXyz(edge, edgeXyz);
    const float t = (7.9996f + 16.0f) / 116.0f;
    EXPECT_FLOAT_EQ(edgeXyz[1], 100.0f * t * t * t);

    // L*u*v* sources and targets through the table.
    Stand luv(4, {50.0f, 10.0f, -20.0f});
    XyzSpectralFunction fromLuv;
    fromLuv.Assign(luv);
    float direct[3];
    SpectralConversionTable::LuvToXyz(luv.v_.data(), direct);
    ExpectTriple(fromLuv, direct[0], direct[1], direct[2], 1e-5f);
    Stand luvBack(4, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(SpectralConversionTable::Convert(fromLuv, luvBack));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(luvBack.v_[i], luv.v_[i], 1e-3f);
    Stand scalar(1, {0.0f});
    ASSERT_TRUE(SpectralConversionTable::Convert(luv, scalar));
    EXPECT_FLOAT_EQ(scalar.v_[0], direct[1]);
}

TEST(SpectralConversionTableTest, ScalarsAndTheBase)
{
    Stand scalar(1, {0.5f});
    RgbSpectralFunction rgb;
    rgb.Assign(scalar);
    float expected[3];
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    SpectralConversionTable::XyzToRgb(grey, expected);
    ExpectTriple(rgb, expected[0], expected[1], expected[2], 1e-7f);
    XyzSpectralFunction xyz;
    xyz.Assign(scalar);
    ExpectTriple(xyz, 0.5f, 0.5f, 0.5f, 0.0f);
    // Adding a scalar adds it to each of X, Y and Z.
    xyz.Add(scalar);
    ExpectTriple(xyz, 1.0f, 1.0f, 1.0f, 0.0f);
    Stand other(1, {0.0f});
    ASSERT_TRUE(SpectralConversionTable::Convert(RgbSpectralFunction(0.0f, 1.0f, 0.0f), other));
    EXPECT_FLOAT_EQ(other.v_[0], 0.6781883f);

    // Anything into the base changes nothing; the base into anything fills 0.
    SpectralFunction base;
    ASSERT_TRUE(SpectralConversionTable::Convert(xyz, base));
    rgb.Assign(base);
    EXPECT_TRUE(rgb.IsZero());
    // Codes of 7 and more are never looked up.
    EXPECT_EQ(SpectralConversionTable::Entry(7, 2), nullptr);
    EXPECT_EQ(SpectralConversionTable::Entry(2, 7), nullptr);
}

TEST(SpectralConversionTableTest, SampledSourcesAndTargets)
{
    const float flat[81] = {};
    // A flat curve of 0.5 is XYZ (0.5, 0.5, 0.5); a one-sample curve reads
    // its sample everywhere.
    std::vector<float> half(81, 0.5f);
    SpectralCurve curve;
    curve.SetSamples(half.data(), 81);
    XyzSpectralFunction xyz;
    xyz.Assign(curve);
    ExpectTriple(xyz, 0.5f, 0.5f, 0.5f, 1e-6f);
    SpectralCurve one;
    const float single = 0.25f;
    one.SetSamples(&single, 1);
    xyz.Assign(one);
    ExpectTriple(xyz, 0.25f, 0.25f, 0.25f, 1e-6f);
    SpectralCurve none;
    xyz.Assign(none);
    EXPECT_TRUE(xyz.IsZero());

    // Three components into a curve: zero samples carrying Y; the grid stays.
    for (int code : {2, 3, 4}) {
        SpectralCurve target(400.0f, 700.0f);
        std::vector<float> ones(31, 1.0f);
        target.SetSamples(ones.data(), 31);
        Stand luv(4, {60.0f, 5.0f, 5.0f});
        const RgbSpectralFunction rgb(0.2f, 0.6f, 0.3f);
        const XyzSpectralFunction xyzSource(0.3f, 0.4f, 0.5f);
        const SpectralFunction& source = code == 2 ? static_cast<const SpectralFunction&>(rgb)
                                         : code == 3 ? static_cast<const SpectralFunction&>(xyzSource)
                                                     : static_cast<const SpectralFunction&>(luv);
        XyzSpectralFunction asXyz;
        asXyz.Assign(source);
        ASSERT_TRUE(SpectralConversionTable::Convert(source, target));
        EXPECT_EQ(target.SampleCount(), 31u);
        EXPECT_EQ(target.MinWavelength(), 400.0f);
        EXPECT_EQ(target.Sum(), 0.0f) << code;
        EXPECT_FLOAT_EQ(target.Luminance(), asXyz.Components()[1]) << code;
    }

    // Curve to curve copies it whole; sampled to sampled of one count copies the samples.
    SpectralCurve source(390.0f, 710.0f);
    std::vector<float> ramp(5);
    for (int i = 0; i < 5; ++i) ramp[i] = 0.1f * float(i);
    source.SetSamples(ramp.data(), 5);
    source.SetLuminance(0.75f);
    SpectralCurve target;
    target.SetSamples(flat, 81);
    ASSERT_TRUE(SpectralConversionTable::Convert(source, target));
    EXPECT_EQ(target.SampleCount(), 5u);
    EXPECT_EQ(target.SampleArray().Capacity(), 5u);
    EXPECT_EQ(target.MinWavelength(), 390.0f);
    EXPECT_EQ(target.MaxWavelength(), 710.0f);
    EXPECT_EQ(target.SampleValue(4), 0.4f);
    EXPECT_EQ(target.Luminance(), 0.75f);
    Stand sampled(5, {9.0f, 9.0f, 9.0f, 9.0f, 9.0f});
    ASSERT_TRUE(SpectralConversionTable::Convert(source, sampled));
    // A curve into plain samples goes through XYZ: zero samples, integrated Y.
    EXPECT_EQ(sampled.v_[4], 0.0f);
    EXPECT_FLOAT_EQ(sampled.luminance_, XyzSpectralFunction(source).Components()[1]);
    Stand same(5, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
    Stand into(5, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(SpectralConversionTable::Convert(same, into));
    EXPECT_EQ(into.v_[2], 3.0f);
    EXPECT_EQ(into.luminance_, -1.0f);  // samples only
}

TEST(XyzSpectralFunctionTest, TablesAndQueries)
{
    XyzSpectralFunction xyz(0.25f, 0.5f, 0.75f);
    EXPECT_EQ(xyz.Representation(), 3u);
    EXPECT_EQ(xyz.Luminance(), 0.5f);
    EXPECT_EQ(xyz.ValueAt(555.0f), 0.0f);
    EXPECT_TRUE(xyz.HasMatchingCurves());
    EXPECT_EQ(xyz.MatchingCurveLength(), 81u);
    EXPECT_EQ(RgbSpectralFunction().MatchingCurveLength(), 0u);
    EXPECT_EQ(RgbSpectralFunction().MatchingCurve(0), nullptr);
    ASSERT_NE(xyz.MatchingCurve(1), nullptr);
    EXPECT_EQ(xyz.MatchingCurve(1)[40], SpectralTable5nm[40][kColumnY]);
    EXPECT_EQ(xyz.MatchingCurve(5), xyz.MatchingCurve(2));
    xyz.SetLuminance(2.0f);
    EXPECT_EQ(xyz.Components()[1], 2.0f);
    EXPECT_EQ(XyzSpectralFunction(1.0f, 1.0f, 1.0f).Mean(), 1.0f);
    EXPECT_FALSE(XyzSpectralFunction(0.0f, 0.0f, 1e-30f).IsZero());
    EXPECT_FALSE(XyzSpectralFunction(1.0f, 1.0f, 0.999f).IsOne());
    // Division by a zero component gives what float division gives.
    XyzSpectralFunction q(1.0f, 0.0f, 1.0f);
    q.Divide(XyzSpectralFunction(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(std::isinf(q.Components()[0]));
    EXPECT_TRUE(std::isnan(q.Components()[1]));
}

}  // namespace
}  // namespace mireo
