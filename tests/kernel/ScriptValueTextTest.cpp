#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kernel/ScriptInterpreter.h"
#include "core/object/Frame.h"
#include "core/object/Matrix.h"
#include "core/object/Variant.h"
#include "core/object/SpectralCurve.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

Variant Parse(const char* type, const char* text)
{
    Variant value;
    EXPECT_TRUE(ScriptInterpreter::ParseParameterLine(String(type), String(text), value)) << type << " " << text;
    return value;
}

TEST(ScriptValueTextTest, UnknownTypeWordsLeaveTheOutputAlone)
{
    Variant value = Variant::FromInteger(4);
    for (const char* word : {"integer", "Integer ", "", "Vector", "Boolean\n"}) {
        EXPECT_FALSE(ScriptInterpreter::ParseParameterLine(String(word), String("1"), value)) << word;
    }
    EXPECT_EQ(value.GetKind(), VariantKind::Integer);
    EXPECT_EQ(value.IntegerValue(), 4);
}

struct ScalarCase {
    const char* type;
    const char* text;
    double expected;
};
void PrintTo(const ScalarCase& c, std::ostream* os) { *os << CaseText(c.type, c.text); }

class ScalarTextTest : public testing::TestWithParam<ScalarCase> {};

TEST_P(ScalarTextTest, ReadsLikeFormattedInput)
{
    const ScalarCase& c = GetParam();
    const Variant value = Parse(c.type, c.text);
    const std::string type = c.type;
    if (type == "Boolean") {
        ASSERT_EQ(value.GetKind(), VariantKind::Boolean);
        EXPECT_EQ(value.BooleanValue() != 0, c.expected != 0) << c.text;
    } else if (type == "Integer") {
        ASSERT_EQ(value.GetKind(), VariantKind::Integer);
        EXPECT_EQ(value.IntegerValue(), int32_t(c.expected)) << c.text;
    } else {
        ASSERT_EQ(value.GetKind(), VariantKind::Real);
        EXPECT_EQ(value.RealValue(), float(c.expected)) << c.text;
    }
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, ScalarTextTest,
    testing::Values(ScalarCase{"Boolean", "1", 1}, ScalarCase{"Boolean", "-1", 1}, ScalarCase{"Boolean", "2", 1},
                    ScalarCase{"Boolean", "0", 0}, ScalarCase{"Boolean", "00", 0}, ScalarCase{"Boolean", "on", 1},
                    ScalarCase{"Boolean", "oN", 1}, ScalarCase{"Boolean", "TRUE", 1},
                    ScalarCase{"Boolean", " on", 0}, ScalarCase{"Boolean", "yes", 0},
                    ScalarCase{"Boolean", "off", 0}, ScalarCase{"Boolean", "", 0},
                    ScalarCase{"Boolean", "1abc", 1}, ScalarCase{"Integer", "12ab", 12},
                    ScalarCase{"Integer", "1.9", 1}, ScalarCase{"Integer", "0x10", 0},
                    ScalarCase{"Integer", "abc", 0}, ScalarCase{"Integer", "", 0},
                    ScalarCase{"Integer", "99999999999", 0}, ScalarCase{"Integer", " \t-2147483648", -2147483648.0},
                    ScalarCase{"Integer", "+7", 7}, ScalarCase{"Real", "1e100", kInfinity},
                    ScalarCase{"Real", "-1e100", -kInfinity}, ScalarCase{"Real", "1,5", 1},
                    ScalarCase{"Real", "-2.5e-3x", -0.0025}, ScalarCase{"Real", ".5", 0.5},
                    ScalarCase{"Real", "3e", 3}, ScalarCase{"Real", "nan", 0}, ScalarCase{"Real", "", 0}));

TEST(ScriptValueTextTest, TextsStayAsWritten)
{
    const Variant text = Parse("String", "  \"quoted\"  ");
    ASSERT_EQ(text.GetKind(), VariantKind::String);
    EXPECT_STREQ(text.GetString().GetText(), "  \"quoted\"  ");
    const Variant file = Parse("File", " a b.png");
    ASSERT_EQ(file.GetKind(), VariantKind::File);
    EXPECT_STREQ(file.GetFileName().GetText(), " a b.png");
}

TEST(ScriptValueTextTest, TransformsAreGeneralFrames)
{
    const Frame empty = Parse("Transform", "").GetTransform();
    EXPECT_EQ(empty.mode, FrameMode::General);
    EXPECT_EQ(empty.axisX[0], 1.0f);
    EXPECT_EQ(empty.axisZ[2], 1.0f);
    EXPECT_EQ(empty.origin[0], 0.0f);

    const Frame placed = Parse("Transform", "2 0 0 5 0 1 0 6 0 0 1 7").GetTransform();
    EXPECT_EQ(placed.mode, FrameMode::General);
    EXPECT_EQ(placed.axisX[0], 2.0f);
    EXPECT_EQ(placed.axisY[1], 1.0f);
    EXPECT_EQ(placed.origin[0], 5.0f);
    EXPECT_EQ(placed.origin[1], 6.0f);
    EXPECT_EQ(placed.origin[2], 7.0f);
}

TEST(ScriptValueTextTest, ColoursAndSpectra)
{
    const RgbColor rgb = Parse("RGB", "1 0.5").GetRgb();
    EXPECT_EQ(rgb.red, 1.0f);
    EXPECT_EQ(rgb.green, 0.5f);
    EXPECT_EQ(rgb.blue, 0.0f);

    const Variant spectrum = Parse("Spectrum", "380 780 3 0.1 0.2 0.3");
    const SpectralCurve& curve = spectrum.GetSpectrum();
    EXPECT_EQ(curve.MinWavelength(), 380.0f);
    EXPECT_EQ(curve.MaxWavelength(), 780.0f);
    ASSERT_EQ(curve.SampleCount(), 3u);
    EXPECT_EQ(curve.Samples()[2], 0.3f);
    EXPECT_GT(curve.Luminance(), 0.1f);
    EXPECT_EQ(curve.Luminance(), curve.ColorMatchingMean(kColumnY));

    const Variant bareValue = Parse("Spectrum", "380 780");
    const SpectralCurve& bare = bareValue.GetSpectrum();
    EXPECT_EQ(bare.SampleCount(), 0u);
    EXPECT_EQ(bare.Luminance(), 0.0f);
    const Variant noneValue = Parse("Spectrum", "");
    const SpectralCurve& none = noneValue.GetSpectrum();
    EXPECT_EQ(none.MinWavelength(), 0.0f);
    EXPECT_EQ(none.MaxWavelength(), 0.0f);

    // A sample count beyond what the text holds makes no more samples than it could.
    const Variant hugeValue = Parse("Spectrum", "380 780 4000000000 1 2");
    const SpectralCurve& huge = hugeValue.GetSpectrum();
    EXPECT_LE(huge.SampleCount(), 3u);
    EXPECT_EQ(huge.Samples()[0], 1.0f);
    EXPECT_EQ(huge.Samples()[1], 2.0f);
}

struct MatrixCase {
    const char* text;
    uint32_t rows;
    uint32_t columns;
    std::vector<float> items;
};
void PrintTo(const MatrixCase& c, std::ostream* os) { *os << CaseText(c.text); }

class MatrixTextTest : public testing::TestWithParam<MatrixCase> {};

TEST_P(MatrixTextTest, FirstLineGivesTheColumns)
{
    const MatrixCase& c = GetParam();
    const Variant value = Parse("Matrix", c.text);
    ASSERT_EQ(value.GetKind(), VariantKind::Matrix);
    const Matrix& matrix = value.GetMatrix();
    ASSERT_EQ(matrix.GetRows(), c.rows);
    ASSERT_EQ(matrix.GetColumns(), c.columns);
    for (uint32_t i = 0; i < c.rows; ++i) {
        for (uint32_t j = 0; j < c.columns; ++j) {
            EXPECT_EQ(matrix.At(i, j), c.items[i * c.columns + j]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MatrixTextTest,
                         testing::Values(MatrixCase{"1 2 3\n4 5 6\n", 2, 3, {1, 2, 3, 4, 5, 6}},
                                         MatrixCase{"1 2 3", 1, 3, {1, 2, 3}},
                                         MatrixCase{"1 2\n3 4 5 6", 3, 2, {1, 2, 3, 4, 5, 6}},
                                         MatrixCase{"1 2 3\n4", 1, 3, {1, 2, 3}}, MatrixCase{"7", 1, 1, {7}},
                                         MatrixCase{"\n\n 1 2\n", 1, 2, {1, 2}},
                                         MatrixCase{"1 2 x\n3 4", 1, 2, {1, 2}}, MatrixCase{"", 0, 0, {}},
                                         MatrixCase{"letters", 0, 0, {}}));

TEST(ScriptValueTextTest, LongMatricesGrowTheirBuffer)
{
    std::string text;
    for (int i = 0; i < 1500; ++i) {
        text += std::to_string(i) + " ";
    }
    const Variant value = Parse("Matrix", text.c_str());
    const Matrix& matrix = value.GetMatrix();
    ASSERT_EQ(matrix.GetRows(), 1u);
    ASSERT_EQ(matrix.GetColumns(), 1500u);
    EXPECT_EQ(matrix.At(0, 1499), 1499.0f);
}

// Every value the object model writes reads back as the same value.
TEST(ScriptValueTextTest, TextWrittenByTheObjectModelReadsBack)
{
    Matrix matrix(2, 3);
    matrix.At(1, 2) = 0.1234567f;
    Frame frame;
    frame.axisX[1] = 0.25f;
    frame.origin[2] = -3.0f;
    frame.mode = FrameMode::General;
    SpectralCurve curve(400.0f, 700.0f);
    const float samples[] = {0.5f, 1.0f / 3.0f};
    curve.SetSamples(samples, 2);
    const Variant values[] = {
        Variant::FromBoolean(true), Variant::FromInteger(-42),   Variant::FromReal(1.0f / 3.0f),
        Variant::FromString(" a b "), Variant::FromMatrix(matrix), Variant::FromFile("x.png"),
        Variant::FromTransform(frame), Variant::FromRgb(0.5f, 2e-7f, 3e9f), Variant::FromSpectrum(curve),
    };
    for (const Variant& value : values) {
        String type;
        String text;
        ASSERT_TRUE(value.ToText(type, text));
        SCOPED_TRACE(type.GetText());
        Variant read;
        ASSERT_TRUE(ScriptInterpreter::ParseParameterLine(type, text, read));
        String typeAgain;
        String textAgain;
        ASSERT_TRUE(read.ToText(typeAgain, textAgain));
        EXPECT_EQ(read.GetKind(), value.GetKind());
        EXPECT_STREQ(textAgain.GetText(), text.GetText());
    }
}

}  // namespace
}  // namespace mireo

namespace mireo {
namespace {

TEST(MatrixValueTest, AssignTakesTheSourceCapacityAndNaNIsUnequal)
{
    Variant target = Variant::FromMatrix(Matrix(3, 3));
    Matrix source(2, 3);
    source.At(1, 2) = 4.0f;
    target = Variant::FromMatrix(source);
    const Matrix& result = target.GetMatrix();
    EXPECT_EQ(result.GetRows(), 2u);
    EXPECT_EQ(result.GetColumns(), 3u);
    EXPECT_EQ(result.GetRowGap(), 0u);
    EXPECT_EQ(result.GetSlotCount(), 6u);
    EXPECT_EQ(result.At(1, 2), 4.0f);

    Matrix odd(1, 1);
    odd.At(0, 0) = std::numeric_limits<float>::quiet_NaN();
    const Variant nan = Variant::FromMatrix(odd);
    EXPECT_FALSE(nan == nan);
}

}  // namespace
}  // namespace mireo
