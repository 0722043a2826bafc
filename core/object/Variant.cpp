#include "core/object/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/foundation/TextBuilder.h"
#include "core/object/Frame.h"
#include "core/object/Matrix.h"
#include "core/object/NumberText.h"
#include "core/object/SpectralCurve.h"

namespace mireo {

namespace {

constinit const String kEmptyString;
constinit const Matrix kEmptyMatrix;

bool IsHeapKind(uint32_t kind)
{
    switch (VariantKind(kind)) {
    case VariantKind::Empty:
    case VariantKind::Boolean:
    case VariantKind::Integer:
    case VariantKind::Real:
    case VariantKind::DataPointer:
        return false;
    default:
        return true;
    }
}

template <class Block>
Variant WithBlock(const VariantType* tables, bool isConst, Block* block)
{
    Variant variant;
    variant.type = &tables[isConst ? 1 : 0];
    variant.payload.pointer = block;
    return variant;
}

Variant Inline(const VariantType* tables, bool isConst, bool byReference)
{
    Variant variant;
    variant.type = &tables[(isConst ? 1 : 0) + (byReference ? 2 : 0)];
    return variant;
}

// Numbers in text are read as the C library's formatted input reads them:
// white space skipped, an optional sign, the longest number that follows,
// the rest ignored; '.' is the decimal point whatever the locale.

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p)) {
        ++p;
    }
    return p;
}

// "%d": out of range values saturate.
bool ReadInteger(const char*& text, int32_t& out)
{
    const char* p = SkipBlanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (!IsDigit(*p)) {
        return false;
    }
    int64_t value = 0;
    for (; IsDigit(*p); ++p) {
        if (value <= int64_t(1) << 32) {
            value = value * 10 + (*p - '0');
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max()) {
        value = std::numeric_limits<int32_t>::max();
    } else if (value < std::numeric_limits<int32_t>::min()) {
        value = std::numeric_limits<int32_t>::min();
    }
    out = int32_t(value);
    text = p;
    return true;
}

// Decimal exponent of the leading non-zero digit of a number text (1 for
// 5.0, 0 for 0.5, -1 for 0.05), exponent included.
int64_t DecimalMagnitude(const char* digits, const char* end)
{
    const char* p = digits;
    int64_t magnitude = 0;
    bool leadingFound = false;
    for (; p < end && IsDigit(*p); ++p) {
        leadingFound = leadingFound || *p != '0';
        if (leadingFound) {
            ++magnitude;
        }
    }
    if (p < end && *p == '.') {
        for (++p; p < end && IsDigit(*p); ++p) {
            if (leadingFound) {
                continue;
            }
            if (*p != '0') {
                leadingFound = true;
            } else {
                --magnitude;
            }
        }
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-') {
            ++p;
        }
        int64_t exponent = 0;
        for (; p < end && IsDigit(*p); ++p) {
            exponent = exponent < 100000 ? exponent * 10 + (*p - '0') : exponent;
        }
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude;
}

bool SameLetters(const char* p, const char* word, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
        if (c != word[i]) {
            return false;
        }
    }
    return true;
}

// Infinity or NaN at p; p moves past the word.
template <class Real>
bool ReadSpecialReal(const char*& p, Real& out)
{
    if (SameLetters(p, "infinity", 8)) {
        p += 8;
    } else if (SameLetters(p, "inf", 3)) {
        p += 3;
    } else if (SameLetters(p, "nan", 3)) {
        p += 3;
        out = std::numeric_limits<Real>::quiet_NaN();
        return true;
    } else {
        return false;
    }
    out = std::numeric_limits<Real>::infinity();
    return true;
}

// A decimal floating-point number: sign, digits with an optional '.', an
// optional exponent; or an infinity or NaN.
template <class Real>
bool ReadReal(const char*& text, Real& out)
{
    const char* p = SkipBlanks(text);
    const char* start = p;
    if (*p == '+' || *p == '-') {
        ++p;
    }
    // The special values as the number text writes them ("inf", "nan"),
    // in any case, with "infinity" also taken.
    if (Real special = 0; ReadSpecialReal(p, special)) {
        out = *start == '-' ? -special : special;
        text = p;
        return true;
    }
    const char* digits = p;
    bool anyDigit = false;
    while (IsDigit(*p)) {
        ++p;
        anyDigit = true;
    }
    if (*p == '.') {
        ++p;
        while (IsDigit(*p)) {
            ++p;
            anyDigit = true;
        }
    }
    if (!anyDigit) {
        return false;
    }
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-') {
            ++exponent;
        }
        if (IsDigit(*exponent)) {
            p = exponent;
            while (IsDigit(*p)) {
                ++p;
            }
        }
    }
    Real value = 0;
    const auto result = std::from_chars(digits, p, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero.
        value = DecimalMagnitude(digits, p) > 0 ? std::numeric_limits<Real>::infinity() : Real(0);
    } else if (result.ec != std::errc()) {
        return false;
    }
    out = *start == '-' ? -value : value;
    text = p;
    return true;
}

// Truncation toward zero; NaN gives 0 and out-of-range values saturate.
int32_t Truncate(float value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483648.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return int32_t(value);
}

bool HasOneElement(const Matrix& matrix)
{
    return (matrix.capacityWord == 2 || matrix.capacityWord == 3) && matrix.items != nullptr;
}

}  // namespace

Variant& Variant::operator=(Variant&& other) noexcept
{
    if (this == &other) {
        return *this;
    }
    if (type->kind == other.type->kind && IsHeapKind(type->kind)) {
        // Same kind: the target keeps its flag; the source takes the old block.
        std::swap(payload, other.payload);
        return *this;
    }
    type->Destroy(*this);
    payload = other.payload;
    type = other.type;
    other.payload.bits = 0;
    other.type = &EmptyValueType[0];
    return *this;
}

// Construction.

Variant Variant::FromText(const char* text, bool isConst)
{
    return WithBlock(StringValueType, isConst, new String(text));
}

Variant Variant::FromString(const String& text, bool isConst)
{
    return WithBlock(StringValueType, isConst, new String(text));
}

Variant Variant::InitBoolean(const bool* value, bool isConst, bool byReference)
{
    Variant variant = Inline(BooleanValueType, isConst, byReference);
    if (byReference) {
        variant.payload.pointer = const_cast<bool*>(value);
    } else {
        variant.payload.boolean = *value ? 1 : 0;
    }
    return variant;
}

Variant Variant::InitBoolean(const uint8_t* value, bool isConst, bool byReference)
{
    Variant variant = Inline(BooleanValueType, isConst, byReference);
    if (byReference) {
        variant.payload.pointer = const_cast<uint8_t*>(value);
    } else {
        variant.payload.boolean = *value;
    }
    return variant;
}

Variant Variant::InitInteger(const int32_t* value, bool isConst, bool byReference)
{
    Variant variant = Inline(IntegerValueType, isConst, byReference);
    if (byReference) {
        variant.payload.pointer = const_cast<int32_t*>(value);
    } else {
        variant.payload.integer = *value;
    }
    return variant;
}

Variant Variant::InitReal(const float* value, bool isConst, bool byReference)
{
    Variant variant = Inline(RealValueType, isConst, byReference);
    if (byReference) {
        variant.payload.pointer = const_cast<float*>(value);
    } else {
        variant.payload.real = *value;
    }
    return variant;
}

Variant Variant::FromBoolean(bool value, bool isConst)
{
    return InitBoolean(&value, isConst, false);
}

Variant Variant::FromInteger(int32_t value, bool isConst)
{
    return InitInteger(&value, isConst, false);
}

Variant Variant::FromReal(float value, bool isConst)
{
    return InitReal(&value, isConst, false);
}

Variant Variant::FromRgb(float red, float green, float blue, bool isConst)
{
    return WithBlock(RgbValueType, isConst, new RgbColor{red, green, blue});
}

Variant Variant::FromVector(float x, float y, float z, bool isConst)
{
    return WithBlock(VectorValueType, isConst, new RgbColor{x, y, z});
}

Variant Variant::FromMatrix(const Matrix& matrix, bool isConst)
{
    return WithBlock(MatrixValueType, isConst, new Matrix(matrix));
}

Variant Variant::FromTransform(const Frame& frame, bool isConst)
{
    return WithBlock(TransformValueType, isConst, new Frame(frame));
}

Variant Variant::FromFile(const String& fileName, bool isConst)
{
    return WithBlock(FileValueType, isConst, new String(fileName));
}

Variant Variant::FromSpectrum(const SpectralCurve& curve, bool isConst)
{
    return WithBlock(SpectrumValueType, isConst, new SpectralCurve(curve));
}

Variant Variant::FromDataPointer(void* data, bool isConst)
{
    Variant variant;
    variant.type = &DataPointerValueType[isConst ? 1 : 0];
    variant.payload.pointer = data;
    return variant;
}

Variant Variant::FromList(void* list, uint32_t listType, bool isConst)
{
    Variant variant;
    variant.type = AddressValueTable(listType, isConst);
    variant.payload.pointer = list;
    return variant;
}

void Variant::Destroy() noexcept
{
    type->Destroy(*this);
    payload.bits = 0;
    type = &EmptyValueType[0];
}

// Getters.

bool Variant::GetBoolean(bool& out) const
{
    switch (GetKind()) {
    case VariantKind::Boolean:
        out = BooleanValue() != 0;
        return true;
    case VariantKind::Integer:
        out = IntegerValue() != 0;
        return true;
    case VariantKind::Real:
        out = RealValue() != 0.0f;
        return true;
    case VariantKind::String: {
        const char* text = GetString().GetText();
        int32_t value = 0;
        if (!ReadInteger(text, value)) {
            return false;
        }
        out = value != 0;
        return true;
    }
    default:
        return false;
    }
}

bool Variant::GetInteger(int32_t& out) const
{
    switch (GetKind()) {
    case VariantKind::Boolean:
        out = BooleanValue() != 0 ? 1 : 0;
        return true;
    case VariantKind::Integer:
        out = IntegerValue();
        return true;
    case VariantKind::Real:
        out = Truncate(RealValue());
        return true;
    case VariantKind::String: {
        const char* text = GetString().GetText();
        return ReadInteger(text, out);
    }
    case VariantKind::Matrix: {
        const Matrix& matrix = GetMatrix();
        if (!HasOneElement(matrix)) {
            return false;
        }
        out = Truncate(matrix.items[0]);
        return true;
    }
    default:
        return false;
    }
}

bool Variant::GetReal(float& out) const
{
    switch (GetKind()) {
    case VariantKind::Boolean:
        out = BooleanValue() != 0 ? 1.0f : 0.0f;
        return true;
    case VariantKind::Integer:
        out = float(IntegerValue());
        return true;
    case VariantKind::Real:
        out = RealValue();
        return true;
    case VariantKind::String: {
        const char* text = GetString().GetText();
        double value = 0.0;
        if (!ReadReal(text, value)) {
            return false;
        }
        out = float(value);
        return true;
    }
    case VariantKind::Matrix: {
        const Matrix& matrix = GetMatrix();
        if (!HasOneElement(matrix)) {
            return false;
        }
        out = matrix.items[0];
        return true;
    }
    default:
        return false;
    }
}

const String& Variant::GetString() const
{
    if (GetKind() == VariantKind::String && payload.pointer != nullptr) {
        return *static_cast<const String*>(payload.pointer);
    }
    return kEmptyString;
}

const String& Variant::GetFileName() const
{
    const VariantKind kind = GetKind();
    if ((kind == VariantKind::File || kind == VariantKind::String) && payload.pointer != nullptr) {
        return *static_cast<const String*>(payload.pointer);
    }
    return kEmptyString;
}

const Matrix& Variant::GetMatrix() const
{
    if (GetKind() == VariantKind::Matrix && payload.pointer != nullptr) {
        return *static_cast<const Matrix*>(payload.pointer);
    }
    return kEmptyMatrix;
}

RgbColor Variant::GetRgb() const
{
    const VariantKind kind = GetKind();
    if (kind == VariantKind::Rgb) {
        const auto* rgb = static_cast<const RgbColor*>(payload.pointer);
        return rgb != nullptr ? *rgb : RgbColor();
    }
    if (kind == VariantKind::String) {
        // "%f %f %f": all three numbers must read.
        const char* text = GetString().GetText();
        RgbColor rgb;
        if (ReadReal(text, rgb.red) && ReadReal(text, rgb.green) && ReadReal(text, rgb.blue)) {
            return rgb;
        }
    }
    return RgbColor();
}

Frame Variant::GetTransform() const
{
    const VariantKind kind = GetKind();
    if (kind == VariantKind::Transform) {
        const auto* frame = static_cast<const Frame*>(payload.pointer);
        return frame != nullptr ? *frame : Frame::Identity;
    }
    Frame frame = Frame::Identity;
    if (kind != VariantKind::String) {
        return frame;
    }
    // Twelve numbers by rows of the 3 x 4 matrix whose columns are the axes
    // and the origin; the first that does not read ends the reading.
    frame.mode = FrameMode::General;
    float* rows[3][4] = {{&frame.axisX[0], &frame.axisY[0], &frame.axisZ[0], &frame.origin[0]},
                         {&frame.axisX[1], &frame.axisY[1], &frame.axisZ[1], &frame.origin[1]},
                         {&frame.axisX[2], &frame.axisY[2], &frame.axisZ[2], &frame.origin[2]}};
    const char* text = GetString().GetText();
    for (auto& row : rows) {
        for (float* element : row) {
            if (!ReadReal(text, *element)) {
                return frame;
            }
        }
    }
    return frame;
}

const SpectralCurve& Variant::GetSpectrum() const
{
    if (GetKind() == VariantKind::Spectrum && payload.pointer != nullptr) {
        return *static_cast<const SpectralCurve*>(payload.pointer);
    }
    return SharedEmptySpectralCurve;
}

void* Variant::GetDataPointer() const noexcept
{
    return GetKind() == VariantKind::DataPointer ? payload.pointer : nullptr;
}

// Text.

bool Variant::ToText(String& typeName, String& valueText) const
{
    valueText.Destroy();
    switch (GetKind()) {
    case VariantKind::Boolean: {
        bool value = false;
        GetBoolean(value);
        typeName = "Boolean";
        valueText.AppendInteger(value ? 1 : 0);
        return true;
    }
    case VariantKind::Integer: {
        int32_t value = 0;
        GetInteger(value);
        typeName = "Integer";
        valueText.AppendInteger(value);
        return true;
    }
    case VariantKind::Real: {
        float value = 0.0f;
        GetReal(value);
        typeName = "Real";
        valueText.AppendReal(value);
        return true;
    }
    case VariantKind::String:
        typeName = "String";
        valueText.Assign(GetString());
        return true;
    case VariantKind::Matrix:
        typeName = "Matrix";
        MatrixToText(valueText, GetMatrix());
        return true;
    case VariantKind::File:
        typeName = "File";
        valueText.Assign(GetFileName());
        return true;
    case VariantKind::Transform:
        typeName = "Transform";
        FrameToText(valueText, GetTransform());
        return true;
    case VariantKind::Rgb: {
        const RgbColor rgb = GetRgb();
        typeName = "RGB";
        valueText.AppendReal(rgb.red).AppendText(" ").AppendReal(rgb.green).AppendText(" ").AppendReal(rgb.blue);
        return true;
    }
    case VariantKind::Spectrum: {
        const SpectralCurve& curve = GetSpectrum();
        typeName = "Spectrum";
        // Built in one buffer: appending to a String copies the text so far.
        TextBuilder text;
        text.AppendReal(curve.MinWavelength())
            .AppendText(" ")
            .AppendReal(curve.MaxWavelength())
            .AppendText(" ")
            .AppendUnsigned(curve.SampleCount());
        for (uint32_t i = 0; i < curve.SampleCount(); ++i) {
            text.AppendText(" ").AppendReal(curve.Samples()[i]);
        }
        text.AppendTo(valueText);
        return true;
    }
    default:
        return false;
    }
}

String& Variant::ToString(String& out, bool compact) const
{
    String text;
    switch (GetKind()) {
    case VariantKind::Boolean:
        text = BooleanValue() != 0 ? "true" : "false";
        break;
    case VariantKind::Integer:
        text.AppendInteger(IntegerValue());
        break;
    case VariantKind::Real:
        text.AppendReal(RealValue());
        break;
    case VariantKind::String:
        text = GetString();
        break;
    case VariantKind::Matrix: {
        const Matrix& matrix = GetMatrix();
        if (!compact) {
            MatrixToText(text, matrix);
            break;
        }
        TextBuilder compactText;
        compactText.AppendText("[");
        // Rows past the storage are not read.
        const uint32_t rows = matrix.GetReadableRows();
        for (uint32_t i = 0; i < rows; ++i) {
            if (i != 0) {
                compactText.AppendText(";");
            }
            for (uint32_t j = 0; j < matrix.columns; ++j) {
                if (j != 0) {
                    compactText.AppendText(",");
                }
                compactText.AppendReal(matrix.At(i, j));
            }
        }
        compactText.AppendText("]");
        compactText.AppendTo(text);
        break;
    }
    default:
        break;
    }
    out = std::move(text);
    return out;
}

}  // namespace mireo
