#include "core/object/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/object/Frame.h"
#include "core/object/Matrix.h"
#include "core/object/SpectralCurve.h"

namespace mireo {
namespace {

std::string Text(const String& s)
{
    return std::string(s.GetText(), s.Length());
}

SpectralCurve Curve(float minimum, float maximum, std::initializer_list<float> samples)
{
    SpectralCurve curve(minimum, maximum);
    curve.SetSamples(samples.begin(), uint32_t(samples.size()));
    return curve;
}

Matrix MakeMatrix(uint32_t rows, uint32_t columns, std::initializer_list<float> values)
{
    Matrix matrix(rows, columns);
    uint32_t i = 0;
    for (float value : values) {
        matrix.items[i++] = value;
    }
    return matrix;
}

// A Variant whose heap kind holds no value (null payload).
Variant Absent(const VariantType* tables)
{
    Variant variant;
    tables[0].Init(variant, false);
    return variant;
}

struct ToTextCase {
    const char* name;
    Variant value;
    const char* keyword;
    const char* text;
};

TEST(VariantTest, FreshVariantIsEmptyWithoutText)
{
    Variant variant;
    EXPECT_EQ(variant.GetTypeCode(), 0u);
    EXPECT_EQ(variant.type, &EmptyValueType[0]);
    String typeName("unchanged");
    String value("old");
    EXPECT_FALSE(variant.ToText(typeName, value));
    EXPECT_EQ(Text(typeName), "unchanged");
    EXPECT_TRUE(value.IsEmpty());
    String out("x");
    EXPECT_TRUE(variant.ToString(out, false).IsEmpty());
}

TEST(VariantTest, KindCodesOfEveryTable)
{
    const struct {
        const VariantType* tables;
        int count;
        uint32_t kind;
    } cases[] = {
        {EmptyValueType, 4, 0},          {BooleanValueType, 4, 1},  {IntegerValueType, 4, 2},
        {RealValueType, 4, 3},           {StringValueType, 2, 4},   {MatrixValueType, 2, 5},
        {DataPointerValueType, 2, 7},    {RgbValueType, 2, 1000},   {TransformValueType, 2, 1001},
        {FileValueType, 2, 1003},        {SpectrumValueType, 2, 1004}, {VectorValueType, 2, 1005},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(c.kind);
            const VariantType& table = c.tables[i];
            EXPECT_EQ(table.kind, c.kind);
            EXPECT_EQ(table.isConst, i & 1);
            EXPECT_EQ(table.IsByReference(), (i & 2) != 0);
        }
    }
}

TEST(VariantTest, ToTextOfEveryKind)
{
    Frame frame = Frame::Identity;
    frame.origin[0] = 4.0f;
    frame.axisY[2] = 0.5f;
    ToTextCase cases[] = {
        {"boolean true", Variant::FromBoolean(true), "Boolean", "1"},
        {"boolean false", Variant::FromBoolean(false), "Boolean", "0"},
        {"integer", Variant::FromInteger(-2147483647 - 1), "Integer", "-2147483648"},
        {"real", Variant::FromReal(0.1f), "Real", "0.1"},
        {"real exponent", Variant::FromReal(1000000.0f), "Real", "1e+006"},
        {"string", Variant::FromText("a b"), "String", "a b"},
        {"null text", Variant::FromText(nullptr), "String", ""},
        {"matrix", Variant::FromMatrix(MakeMatrix(2, 2, {1, 2, 3, 4})), "Matrix", "1 2 \n3 4 \n"},
        {"file", Variant::FromFile("c:/x.png"), "File", "c:/x.png"},
        {"identity transform", Variant::FromTransform(Frame::Identity), "Transform", "1 0 0 0 0 1 0 0 0 0 1 0 "},
        {"transform", Variant::FromTransform(frame), "Transform", "1 0 0 4 0 1 0 0 0 0.5 1 0 "},
        {"absent transform", Absent(TransformValueType), "Transform", "1 0 0 0 0 1 0 0 0 0 1 0 "},
        {"rgb", Variant::FromRgb(0.5f, 1.0f, 0.25f), "RGB", "0.5 1 0.25"},
        {"absent rgb", Absent(RgbValueType), "RGB", "0 0 0"},
        {"spectrum", Variant::FromSpectrum(Curve(380, 780, {0.5f, 0.75f})), "Spectrum", "380 780 2 0.5 0.75"},
        {"absent spectrum", Absent(SpectrumValueType), "Spectrum", "380 780 0"},
        {"absent string", Absent(StringValueType), "String", ""},
        {"absent matrix", Absent(MatrixValueType), "Matrix", ""},
    };
    for (const ToTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        String typeName;
        String value("stale");
        ASSERT_TRUE(c.value.ToText(typeName, value));
        EXPECT_EQ(Text(typeName), c.keyword);
        EXPECT_EQ(Text(value), c.text);
    }
}

TEST(VariantTest, KindsWithoutTextForm)
{
    int data = 0;
    Variant cases[] = {Variant(), Variant::FromDataPointer(&data, true), Variant::FromVector(1, 2, 3)};
    for (const Variant& variant : cases) {
        String typeName("kept");
        String value("stale");
        EXPECT_FALSE(variant.ToText(typeName, value));
        EXPECT_EQ(Text(typeName), "kept");
        EXPECT_TRUE(value.IsEmpty());
    }
}

TEST(VariantTest, ToStringOfEveryKind)
{
    const struct {
        const char* name;
        Variant value;
        bool compact;
        const char* text;
    } cases[] = {
        {"true", Variant::FromBoolean(true), false, "true"},
        {"false", Variant::FromBoolean(false), false, "false"},
        {"integer", Variant::FromInteger(-7), false, "-7"},
        {"real", Variant::FromReal(3.14159274f), false, "3.14159"},
        {"string", Variant::FromText("abc"), false, "abc"},
        {"matrix", Variant::FromMatrix(MakeMatrix(2, 2, {1, 2, 3, 4})), false, "1 2 \n3 4 \n"},
        {"compact matrix", Variant::FromMatrix(MakeMatrix(2, 2, {1, 2.5f, 3, 4})), true, "[1,2.5;3,4]"},
        {"compact empty matrix", Absent(MatrixValueType), true, "[]"},
        {"rgb", Variant::FromRgb(1, 2, 3), false, ""},
        {"transform", Variant::FromTransform(Frame::Identity), false, ""},
        {"file", Variant::FromFile("x"), false, ""},
        {"spectrum", Variant::FromSpectrum(Curve(380, 780, {1})), false, ""},
        {"vector", Variant::FromVector(1, 2, 3), false, ""},
        {"data", Variant::FromDataPointer(nullptr, false), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        String out("previous");
        EXPECT_EQ(Text(c.value.ToString(out, c.compact)), c.text);
    }
}

TEST(VariantTest, MatrixRowsPastTheStorageAreNotRead)
{
    // Shapes that claim more rows than their storage holds.
    float items[3] = {1, 2, 3};
    float same[3] = {1, 2, 3};
    float other[4] = {1, 2, 3, 4};
    const Matrix claimsFive = Matrix::Borrow(items, 3, 5, 2);
    const Matrix sameClaim = Matrix::Borrow(same, 3, 5, 2);
    const Matrix fullFive = Matrix::Borrow(other, 4, 5, 2);  // one more readable row
    const Matrix gapped = Matrix::Borrow(items, 3, 2, 1, 2);  // second row starts at slot 3

    String out;
    EXPECT_EQ(Text(Variant::FromMatrix(claimsFive).ToString(out, true)), "[1,2]");
    EXPECT_EQ(Text(Variant::FromMatrix(gapped).ToString(out, true)), "[1]");
    EXPECT_EQ(Text(Variant::FromMatrix(claimsFive).ToString(out, false)), "1 2 \n");

    EXPECT_TRUE(claimsFive.Equals(sameClaim));
    EXPECT_FALSE(claimsFive.Equals(fullFive));
    EXPECT_FALSE(fullFive.Equals(claimsFive));
    EXPECT_EQ(claimsFive.GetReadableRows(), 1u);
    EXPECT_EQ(fullFive.GetReadableRows(), 2u);
    EXPECT_EQ(gapped.GetReadableRows(), 1u);
}

TEST(VariantTest, BooleanGetter)
{
    const struct {
        const char* name;
        Variant value;
        bool converts;
        bool result;
    } cases[] = {
        {"boolean", Variant::FromBoolean(true), true, true},
        {"integer zero", Variant::FromInteger(0), true, false},
        {"integer", Variant::FromInteger(-3), true, true},
        {"real zero", Variant::FromReal(-0.0f), true, false},
        {"real NaN", Variant::FromReal(std::numeric_limits<float>::quiet_NaN()), true, true},
        {"text true", Variant::FromText("true"), false, false},
        {"text 0", Variant::FromText("0"), true, false},
        {"text blank 7 word", Variant::FromText(" 7 apples"), true, true},
        {"rgb", Variant::FromRgb(1, 1, 1), false, false},
        {"empty", Variant(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool initial : {false, true}) {
            bool out = initial;
            EXPECT_EQ(c.value.GetBoolean(out), c.converts);
            EXPECT_EQ(out, c.converts ? c.result : initial);
        }
    }
}

TEST(VariantTest, IntegerGetter)
{
    const struct {
        const char* name;
        Variant value;
        bool converts;
        int32_t result;
    } cases[] = {
        {"boolean", Variant::FromBoolean(true), true, 1},
        {"integer", Variant::FromInteger(42), true, 42},
        {"real 2.9", Variant::FromReal(2.9f), true, 2},
        {"real -2.9", Variant::FromReal(-2.9f), true, -2},
        {"real too large", Variant::FromReal(1e20f), true, 2147483647},
        {"real NaN", Variant::FromReal(std::numeric_limits<float>::quiet_NaN()), true, 0},
        {"text 12abc", Variant::FromText("12abc"), true, 12},
        {"text signed", Variant::FromText("  -35"), true, -35},
        {"text letters", Variant::FromText("abc"), false, 0},
        {"text sign only", Variant::FromText("-"), false, 0},
        {"text huge", Variant::FromText("99999999999999999999"), true, 2147483647},
        {"one-element matrix", Variant::FromMatrix(MakeMatrix(1, 1, {-7.8f})), true, -7},
        {"two-element matrix", Variant::FromMatrix(MakeMatrix(1, 2, {1, 2})), false, 0},
        {"file", Variant::FromFile("5"), false, 0},
        {"empty", Variant(), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t out = -99;
        EXPECT_EQ(c.value.GetInteger(out), c.converts);
        EXPECT_EQ(out, c.converts ? c.result : -99);
    }
}

TEST(VariantTest, OneElementMatrixIsDecidedByItsStorageNotItsShape)
{
    float slots[2] = {3.5f, 9.0f};
    // Shape 2 x 2 over one slot of storage, and 1 x 1 over two slots.
    Matrix oneSlot = Matrix::Borrow(slots, 1, 2, 2);
    Matrix twoSlots = Matrix::Borrow(slots, 2, 1, 1);
    int32_t integer = 0;
    float real = 0.0f;
    EXPECT_TRUE(Variant::FromMatrix(oneSlot).GetInteger(integer));
    EXPECT_EQ(integer, 3);
    EXPECT_TRUE(Variant::FromMatrix(oneSlot).GetReal(real));
    EXPECT_EQ(real, 3.5f);
    EXPECT_FALSE(Variant::FromMatrix(twoSlots).GetInteger(integer));
    EXPECT_FALSE(Variant::FromMatrix(twoSlots).GetReal(real));
}

TEST(VariantTest, RealGetter)
{
    const struct {
        const char* name;
        Variant value;
        bool converts;
        float result;
    } cases[] = {
        {"boolean", Variant::FromBoolean(true), true, 1.0f},
        {"integer", Variant::FromInteger(-3), true, -3.0f},
        {"real", Variant::FromReal(0.25f), true, 0.25f},
        {"text 1e3", Variant::FromText("1e3"), true, 1000.0f},
        {"text decimal", Variant::FromText(" -2.5xyz"), true, -2.5f},
        {"text dangling exponent", Variant::FromText("4e"), true, 4.0f},
        {"text point first", Variant::FromText(".5"), true, 0.5f},
        {"text overflow", Variant::FromText("1e999"), true, std::numeric_limits<float>::infinity()},
        {"text underflow", Variant::FromText("1e-999"), true, 0.0f},
        {"text infinity", Variant::FromText(" -Infinity"), true, -std::numeric_limits<float>::infinity()},
        {"text INF", Variant::FromText("INF"), true, std::numeric_limits<float>::infinity()},
        {"text in", Variant::FromText("in"), false, 0.0f},
        {"text letters", Variant::FromText("abc"), false, 0.0f},
        {"text point only", Variant::FromText("."), false, 0.0f},
        {"one-element matrix", Variant::FromMatrix(MakeMatrix(1, 1, {6.5f})), true, 6.5f},
        {"rgb", Variant::FromRgb(1, 1, 1), false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float out = -99.0f;
        EXPECT_EQ(c.value.GetReal(out), c.converts);
        EXPECT_EQ(out, c.converts ? c.result : -99.0f);
    }
}

TEST(VariantTest, RgbGetter)
{
    const struct {
        const char* name;
        Variant value;
        float red, green, blue;
    } cases[] = {
        {"rgb", Variant::FromRgb(0.5f, 1.0f, 0.25f), 0.5f, 1.0f, 0.25f},
        {"absent", Absent(RgbValueType), 0, 0, 0},
        {"text of three", Variant::FromText("0.5 0.25 2"), 0.5f, 0.25f, 2.0f},
        {"text of two", Variant::FromText("0.5 0.25"), 0, 0, 0},
        {"text of four", Variant::FromText("1 2 3 4"), 1, 2, 3},
        {"vector is not read", Variant::FromVector(1, 2, 3), 0, 0, 0},
        {"integer", Variant::FromInteger(1), 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbColor rgb = c.value.GetRgb();
        EXPECT_EQ(rgb.red, c.red);
        EXPECT_EQ(rgb.green, c.green);
        EXPECT_EQ(rgb.blue, c.blue);
    }
}

TEST(VariantTest, TransformGetter)
{
    const Frame partial = Variant::FromText("1 2 3 4").GetTransform();
    EXPECT_EQ(partial.axisX[0], 1.0f);
    EXPECT_EQ(partial.axisY[0], 2.0f);
    EXPECT_EQ(partial.axisZ[0], 3.0f);
    EXPECT_EQ(partial.origin[0], 4.0f);
    EXPECT_EQ(partial.axisY[1], 1.0f);
    EXPECT_EQ(partial.axisZ[2], 1.0f);
    EXPECT_EQ(partial.origin[2], 0.0f);
    EXPECT_EQ(partial.mode, FrameMode::General);

    const Frame unread = Variant::FromText("x 1 2").GetTransform();
    EXPECT_EQ(unread.axisX[0], 1.0f);
    EXPECT_EQ(unread.mode, FrameMode::General);

    const Frame other = Variant::FromInteger(3).GetTransform();
    EXPECT_EQ(other.mode, FrameMode::Orthonormal);
    EXPECT_EQ(Absent(TransformValueType).GetTransform().mode, FrameMode::Orthonormal);
}

TEST(VariantTest, TextFormsReadBack)
{
    Frame frame = Frame::Identity;
    frame.axisX[1] = -0.125f;
    frame.axisZ[0] = 1e-5f;
    frame.origin[2] = 123456.7f;
    const Variant values[] = {
        Variant::FromBoolean(true),         Variant::FromInteger(-12345), Variant::FromReal(0.333333f),
        Variant::FromRgb(0.5f, 2e-7f, 3.0f), Variant::FromTransform(frame),
    };
    for (const Variant& value : values) {
        SCOPED_TRACE(value.GetTypeCode());
        String typeName;
        String text;
        ASSERT_TRUE(value.ToText(typeName, text));
        const Variant readBack = Variant::FromString(text);
        String again;
        String retyped;
        switch (value.GetKind()) {
        case VariantKind::Boolean: {
            bool b = false;
            ASSERT_TRUE(readBack.GetBoolean(b));
            EXPECT_TRUE(b);
            break;
        }
        case VariantKind::Integer: {
            int32_t i = 0;
            ASSERT_TRUE(readBack.GetInteger(i));
            EXPECT_EQ(i, -12345);
            break;
        }
        case VariantKind::Real: {
            float r = 0;
            ASSERT_TRUE(readBack.GetReal(r));
            EXPECT_EQ(Variant::FromReal(r).ToText(retyped, again), true);
            EXPECT_EQ(Text(again), Text(text));
            break;
        }
        case VariantKind::Rgb: {
            const RgbColor rgb = readBack.GetRgb();
            Variant::FromRgb(rgb.red, rgb.green, rgb.blue).ToText(retyped, again);
            EXPECT_EQ(Text(again), Text(text));
            break;
        }
        default: {
            Variant::FromTransform(readBack.GetTransform()).ToText(retyped, again);
            EXPECT_EQ(Text(again), Text(text));
            break;
        }
        }
    }
}

TEST(VariantTest, SpecialRealsReadBack)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float specials[] = {infinity, -infinity, nan, -nan};
    for (float special : specials) {
        String typeName;
        String text;
        ASSERT_TRUE(Variant::FromReal(special).ToText(typeName, text));
        SCOPED_TRACE(text.GetText());
        float read = 0;
        ASSERT_TRUE(Variant::FromString(text).GetReal(read));
        if (std::isnan(special)) {
            EXPECT_TRUE(std::isnan(read));
        } else {
            EXPECT_EQ(read, special);
        }
        EXPECT_EQ(std::signbit(read), std::signbit(special));

        // Within the texts of several numbers as well.
        ASSERT_TRUE(Variant::FromRgb(special, 1, special).ToText(typeName, text));
        const RgbColor rgb = Variant::FromString(text).GetRgb();
        EXPECT_EQ(rgb.green, 1.0f);
        EXPECT_EQ(std::isnan(rgb.red), std::isnan(special));
        EXPECT_EQ(std::signbit(rgb.blue), std::signbit(special));
        EXPECT_EQ(std::isinf(rgb.blue), std::isinf(special));
    }
}

TEST(VariantTest, StringAndFileGetters)
{
    const Variant text = Variant::FromText("name");
    const Variant file = Variant::FromFile("a.png");
    EXPECT_EQ(Text(text.GetString()), "name");
    EXPECT_EQ(Text(text.GetFileName()), "name");
    EXPECT_TRUE(file.GetString().IsEmpty());
    EXPECT_EQ(Text(file.GetFileName()), "a.png");
    EXPECT_TRUE(Variant::FromInteger(1).GetString().IsEmpty());
    EXPECT_TRUE(Absent(StringValueType).GetString().IsEmpty());
    EXPECT_TRUE(Variant().GetMatrix().IsEmpty());
    const SpectralCurve& fallback = Variant::FromInteger(1).GetSpectrum();
    EXPECT_EQ(fallback.MinWavelength(), 380.0f);
    EXPECT_EQ(fallback.MaxWavelength(), 780.0f);
    EXPECT_EQ(fallback.SampleCount(), 0u);
}

TEST(VariantTest, Equality)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Frame general = Frame::Identity;
    general.mode = FrameMode::General;
    float slots[3] = {1, 2, 99};
    const struct {
        const char* name;
        Variant a;
        Variant b;
        bool equal;
    } cases[] = {
        {"empties", Variant(), Variant(), true},
        {"NaN reals", Variant::FromReal(nan), Variant::FromReal(nan), false},
        {"signed zeros", Variant::FromReal(0.0f), Variant::FromReal(-0.0f), true},
        {"absent and empty string", Absent(StringValueType), Variant::FromText(""), true},
        {"string and integer", Variant::FromText("1"), Variant::FromInteger(1), false},
        {"string and file", Variant::FromText("a"), Variant::FromFile("a"), false},
        {"transforms differing in mode", Variant::FromTransform(Frame::Identity), Variant::FromTransform(general),
         true},
        {"absent transform and identity", Absent(TransformValueType), Variant::FromTransform(Frame::Identity), true},
        {"integers", Variant::FromInteger(5), Variant::FromInteger(5), true},
        {"booleans", Variant::FromBoolean(true), Variant::FromBoolean(false), false},
        {"rgb", Variant::FromRgb(1, 2, 3), Variant::FromRgb(1, 2, 3), true},
        {"rgb and vector", Variant::FromRgb(1, 2, 3), Variant::FromVector(1, 2, 3), false},
        {"absent vector", Absent(VectorValueType), Variant::FromVector(0, 0, 0), true},
        {"matrices with different gaps", Variant::FromMatrix(MakeMatrix(2, 1, {1, 2})),
         Variant::FromMatrix(Matrix::Borrow(slots, 3, 2, 1, 1)), false},
        {"matrix shapes", Variant::FromMatrix(MakeMatrix(1, 2, {1, 2})), Variant::FromMatrix(MakeMatrix(2, 1, {1, 2})),
         false},
        {"spectra", Variant::FromSpectrum(Curve(380, 780, {1, 2})), Variant::FromSpectrum(Curve(380, 780, {1, 2})),
         true},
        {"spectra ranges", Variant::FromSpectrum(Curve(380, 780, {1})), Variant::FromSpectrum(Curve(400, 780, {1})),
         false},
        {"absent spectrum", Absent(SpectrumValueType), Variant::FromSpectrum(SpectralCurve()), true},
        {"data pointers", Variant::FromDataPointer(slots, false), Variant::FromDataPointer(slots, true), true},
        {"different data", Variant::FromDataPointer(slots, false), Variant::FromDataPointer(slots + 1, false), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
    }
    // Row gaps take no part: element (i, j) is read through the gap.
    float gapped[4] = {1, 99, 2, 99};
    EXPECT_TRUE(Variant::FromMatrix(MakeMatrix(2, 1, {1, 2})) == Variant::FromMatrix(Matrix::Borrow(gapped, 4, 2, 1, 1)));
}

TEST(VariantTest, CopiesOwnTheirBlocks)
{
    const Variant values[] = {
        Variant::FromText("text", true),
        Variant::FromFile("file"),
        Variant::FromMatrix(MakeMatrix(2, 3, {1, 2, 3, 4, 5, 6})),
        Variant::FromRgb(1, 2, 3, true),
        Variant::FromVector(4, 5, 6),
        Variant::FromTransform(Frame::Identity),
        Variant::FromSpectrum(Curve(380, 780, {0.5f, 1, 2})),
        Absent(SpectrumValueType),
    };
    for (const Variant& value : values) {
        SCOPED_TRACE(value.GetTypeCode());
        Variant copy(value);
        EXPECT_EQ(copy.type, value.type);
        EXPECT_TRUE(copy == value);
        if (value.payload.pointer != nullptr) {
            EXPECT_NE(copy.payload.pointer, value.payload.pointer);
        }
        Variant assigned;
        assigned = value;
        EXPECT_TRUE(assigned == value);
        Variant moved(std::move(copy));
        EXPECT_TRUE(moved == value);
        EXPECT_TRUE(copy.IsEmpty());
    }
}

TEST(VariantTest, AssignChangesKindAndTakesSourceFlag)
{
    Variant target = Variant::FromInteger(7);
    const Variant source = Variant::FromText("abc", true);
    target = source;
    EXPECT_EQ(target.GetKind(), VariantKind::String);
    EXPECT_TRUE(target.IsConst());
    EXPECT_NE(target.payload.pointer, source.payload.pointer);
    EXPECT_EQ(Text(target.GetString()), "abc");

    // Same heap kind: the target keeps its own flag and its block.
    Variant constString = Variant::FromText("old value", true);
    void* block = constString.payload.pointer;
    const Variant newText = Variant::FromText("new", false);
    constString = newText;
    EXPECT_TRUE(constString.IsConst());
    EXPECT_EQ(Text(constString.GetString()), "new");
    EXPECT_EQ(constString.payload.pointer, block);

    // A heap value onto an inline one and back.
    Variant value = Variant::FromMatrix(MakeMatrix(1, 1, {2}));
    value = Variant::FromBoolean(true, true);
    EXPECT_EQ(value.GetKind(), VariantKind::Boolean);
    EXPECT_TRUE(value.IsConst());
    value = Absent(MatrixValueType);
    EXPECT_EQ(value.GetKind(), VariantKind::Matrix);
    EXPECT_EQ(value.payload.pointer, nullptr);
}

TEST(VariantTest, SameKindAssignmentOfAbsentAndPresentValues)
{
    Variant target = Variant::FromRgb(1, 2, 3);
    target = Absent(RgbValueType);
    EXPECT_EQ(target.payload.pointer, nullptr);
    target = Variant::FromRgb(4, 5, 6);
    ASSERT_NE(target.payload.pointer, nullptr);
    EXPECT_EQ(target.GetRgb().blue, 6.0f);

    Variant curve = Variant::FromSpectrum(Curve(380, 780, {1, 2, 3}));
    curve = Variant::FromSpectrum(Curve(400, 700, {7}));
    EXPECT_EQ(curve.GetSpectrum().MinWavelength(), 400.0f);
    EXPECT_EQ(curve.GetSpectrum().SampleCount(), 1u);

    Variant matrix = Variant::FromMatrix(MakeMatrix(1, 1, {1}));
    matrix = Variant::FromMatrix(MakeMatrix(2, 2, {1, 2, 3, 4}));
    EXPECT_EQ(matrix.GetMatrix().rows, 2u);
    EXPECT_EQ(matrix.GetMatrix().At(1, 1), 4.0f);

    Variant self = Variant::FromText("self");
    Variant& alias = self;
    self = alias;
    EXPECT_EQ(Text(self.GetString()), "self");
}

TEST(VariantTest, ByReferenceValues)
{
    int32_t member = 5;
    Variant source = Variant::InitInteger(&member, false, true);
    EXPECT_TRUE(source.IsByReference());
    EXPECT_EQ(source.payload.pointer, &member);
    member = 9;
    int32_t out = 0;
    ASSERT_TRUE(source.GetInteger(out));
    EXPECT_EQ(out, 9);

    // A copy of a by-reference value refers to the same member.
    Variant copy(source);
    EXPECT_EQ(copy.payload.pointer, &member);
    Variant assigned;
    assigned = source;
    EXPECT_EQ(assigned.payload.pointer, &member);

    // Assigning to a by-reference Variant replaces it and never writes through.
    assigned = Variant::FromInteger(1);
    EXPECT_FALSE(assigned.IsByReference());
    EXPECT_EQ(member, 9);

    source.Detach();
    EXPECT_FALSE(source.IsByReference());
    member = 11;
    ASSERT_TRUE(source.GetInteger(out));
    EXPECT_EQ(out, 9);
}

TEST(VariantTest, CopyConstructByReferenceFollowsTheSource)
{
    Variant direct = Variant::FromInteger(3);
    Variant follower;
    direct.type->CopyConstruct(follower, direct, false, true);
    EXPECT_TRUE(follower.IsByReference());
    direct = Variant::FromInteger(8);
    int32_t out = 0;
    ASSERT_TRUE(follower.GetInteger(out));
    EXPECT_EQ(out, 8);
    follower.Detach();
    EXPECT_FALSE(follower.IsByReference());
}

TEST(VariantTest, ByReferenceBooleanAndReal)
{
    bool flag = false;
    float real = 1.5f;
    uint8_t byte = 2;
    const Variant b = Variant::InitBoolean(&flag, true, true);
    const Variant r = Variant::InitReal(&real, false, true);
    const Variant raw = Variant::InitBoolean(&byte, false, true);
    flag = true;
    real = -4.0f;
    bool outFlag = false;
    float outReal = 0;
    ASSERT_TRUE(b.GetBoolean(outFlag));
    EXPECT_TRUE(outFlag);
    EXPECT_TRUE(b.IsConst());
    ASSERT_TRUE(r.GetReal(outReal));
    EXPECT_EQ(outReal, -4.0f);
    ASSERT_TRUE(raw.GetBoolean(outFlag));
    EXPECT_TRUE(outFlag);
    EXPECT_TRUE(b == Variant::FromBoolean(true));
}

TEST(VariantTest, SetConstKeepsKindAndReference)
{
    int32_t member = 1;
    Variant referenced = Variant::InitInteger(&member, false, true);
    referenced.SetConst(true);
    EXPECT_EQ(referenced.type, &IntegerValueType[3]);
    referenced.Detach();
    EXPECT_EQ(referenced.type, &IntegerValueType[1]);

    Variant text = Variant::FromText("t");
    text.SetConst(true);
    EXPECT_EQ(text.type, &StringValueType[1]);
    EXPECT_EQ(Text(text.GetString()), "t");

    Variant empty;
    EmptyValueType[0].CopyConstruct(empty, Variant(), true, true);
    EXPECT_EQ(empty.type, &EmptyValueType[3]);
    empty.Detach();
    EXPECT_EQ(empty.type, &EmptyValueType[1]);
}

TEST(VariantTest, DataPointerOwnsNothing)
{
    int data[2] = {1, 2};
    Variant value = Variant::FromDataPointer(data, true);
    EXPECT_EQ(value.GetDataPointer(), data);
    EXPECT_TRUE(value.IsConst());
    Variant copy(value);
    EXPECT_EQ(copy.GetDataPointer(), data);
    Variant target = Variant::FromText("replaced");
    target = value;
    EXPECT_EQ(target.GetDataPointer(), data);
    EXPECT_TRUE(target.IsConst());
    EXPECT_EQ(Variant::FromInteger(1).GetDataPointer(), nullptr);
    int32_t out = 0;
    EXPECT_FALSE(value.GetInteger(out));
}

TEST(VariantTest, DestroyLeavesTheEmptyVariant)
{
    Variant value = Variant::FromSpectrum(Curve(380, 780, {1, 2}));
    value.Destroy();
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(value.type, &EmptyValueType[0]);
}

TEST(VariantTest, HeapArrayOfVariants)
{
    auto* values = new Variant[3];
    values[0] = Variant::FromText("a");
    values[1] = Variant::FromMatrix(MakeMatrix(1, 1, {1}));
    values[2] = Variant::FromSpectrum(Curve(380, 780, {1}));
    delete[] values;
}

}  // namespace
}  // namespace mireo
