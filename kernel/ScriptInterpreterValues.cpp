// Typed values from text: the "set" lines of scripts and the parameter
// elements of scene files.

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/foundation/Array.h"
#include "kernel/ScriptInterpreter.h"
#include "core/object/Frame.h"
#include "core/object/Matrix.h"
#include "core/object/Variant.h"
#include "core/object/SpectralCurve.h"

namespace mireo {

namespace {

// Reads numbers from a text the way formatted input of the classic locale
// does: white space before each number is skipped, a number ends at the
// first character that cannot continue it, and a read that finds no number
// (or one out of the target's range) leaves its target unchanged and makes
// every later read fail.
class NumberReader {
public:
    NumberReader(const char* begin, const char* end) : position_(begin), end_(end) {}

    const char* Position() const { return position_; }
    const char* End() const { return end_; }
    bool Failed() const { return failed_; }

    bool ReadInt32(int32_t& out) { return ReadInteger(out, true); }
    bool ReadUInt32(uint32_t& out) { return ReadInteger(out, false); }
    bool ReadFloat(float& out) { return ReadReal(out); }
    bool ReadDouble(double& out) { return ReadReal(out); }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    bool Fail()
    {
        failed_ = true;
        return false;
    }
    // Skips white space and a sign; false at the end of the text.
    bool Start(bool& negative, bool signedAllowed)
    {
        while (position_ < end_ && IsSpace(*position_)) {
            ++position_;
        }
        negative = false;
        if (position_ < end_ && (*position_ == '+' || (signedAllowed && *position_ == '-'))) {
            negative = *position_ == '-';
            ++position_;
        }
        return position_ < end_;
    }
    const char* Digits(const char* from) const
    {
        while (from < end_ && IsDigit(*from)) {
            ++from;
        }
        return from;
    }

    template <class Integer>
    bool ReadInteger(Integer& out, bool signedAllowed)
    {
        bool negative = false;
        if (failed_ || !Start(negative, signedAllowed)) {
            return Fail();
        }
        const char* last = Digits(position_);
        if (last == position_) {
            return Fail();
        }
        int64_t value = 0;
        for (const char* c = position_; c < last; ++c) {
            value = value * 10 + (*c - '0');
            if (value > int64_t(std::numeric_limits<Integer>::max()) + 1) {
                break;
            }
        }
        value = negative ? -value : value;
        position_ = last;
        if (value < int64_t(std::numeric_limits<Integer>::min()) ||
            value > int64_t(std::numeric_limits<Integer>::max())) {
            return Fail();
        }
        out = Integer(value);
        return true;
    }

    template <class Real>
    bool ReadReal(Real& out)
    {
        bool negative = false;
        if (failed_ || !Start(negative, true)) {
            return Fail();
        }
        const char* first = position_;
        const char* last = Digits(first);
        bool digits = last != first;
        if (last < end_ && *last == '.') {
            const char* fraction = Digits(last + 1);
            digits = digits || fraction != last + 1;
            last = fraction;
        }
        if (!digits) {
            return Fail();
        }
        if (last < end_ && (*last == 'e' || *last == 'E')) {
            const char* exponent = last + 1;
            if (exponent < end_ && (*exponent == '+' || *exponent == '-')) {
                ++exponent;
            }
            const char* exponentEnd = Digits(exponent);
            if (exponentEnd != exponent) {
                last = exponentEnd;
            }
        }
        Real value = 0;
        const auto result = std::from_chars(first, last, value, std::chars_format::general);
        position_ = last;
        if (result.ec != std::errc()) {
            return Fail();
        }
        out = negative ? -value : value;
        return true;
    }

    const char* position_;
    const char* end_;
    bool failed_ = false;
};

NumberReader ReaderOf(const String& text)
{
    return NumberReader(text.GetText(), text.GetText() + text.Length());
}

bool EqualsIgnoringCase(const String& text, const char* word)
{
    return text.Equals(word, false);
}

// A double narrowed to single precision; beyond its range it is infinite.
float Narrow(double value)
{
    if (std::fabs(value) > double(std::numeric_limits<float>::max())) {
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return float(value);
}

Variant ParseBoolean(const String& text)
{
    NumberReader reader = ReaderOf(text);
    int32_t number = 0;
    if (reader.ReadInt32(number)) {
        return Variant::FromBoolean(number != 0);
    }
    return Variant::FromBoolean(EqualsIgnoringCase(text, "on") || EqualsIgnoringCase(text, "true"));
}

Variant ParseTransform(const String& text)
{
    Frame frame = Frame::Identity;
    float* const order[12] = {
        &frame.axisX[0], &frame.axisY[0], &frame.axisZ[0], &frame.origin[0],
        &frame.axisX[1], &frame.axisY[1], &frame.axisZ[1], &frame.origin[1],
        &frame.axisX[2], &frame.axisY[2], &frame.axisZ[2], &frame.origin[2],
    };
    NumberReader reader = ReaderOf(text);
    for (float* component : order) {
        reader.ReadFloat(*component);
    }
    frame.mode = FrameMode::General;
    return Variant::FromTransform(frame);
}

Variant ParseRgb(const String& text)
{
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    NumberReader reader = ReaderOf(text);
    for (float& component : rgb) {
        reader.ReadFloat(component);
    }
    return Variant::FromRgb(rgb[0], rgb[1], rgb[2]);
}

Variant ParseSpectrum(const String& text)
{
    float start = 0.0f;
    float end = 0.0f;
    uint32_t count = 0;
    NumberReader reader = ReaderOf(text);
    reader.ReadFloat(start);
    reader.ReadFloat(end);
    reader.ReadUInt32(count);
    // The count comes from the text: no more samples than the rest of the
    // text can hold (a digit and a separator each) are made.
    const auto room = uint32_t((reader.End() - reader.Position() + 1) / 2);
    if (count > room) {
        count = room;
    }
    Array<float> samples;
    if (count != 0 && samples.Reserve(count)) {
        samples.SetCount(count);
        for (float& sample : samples) {
            sample = 0.0f;
            reader.ReadFloat(sample);
        }
    }
    SpectralCurve curve(start, end);
    curve.SetSamples(samples.Items(), samples.Count());
    curve.SetLuminance(curve.ColorMatchingMean(kColumnY));
    return Variant::FromSpectrum(curve);
}

Variant ParseMatrix(const String& text)
{
    Matrix matrix;
    ScriptInterpreter::ParseMatrixText(text.GetText(), matrix);
    return Variant::FromMatrix(matrix);
}

}  // namespace

const char* ScriptInterpreter::ParseMatrixText(const char* text, Matrix& output)
{
    constexpr int32_t kGrowth = 512;
    const char* begin = text != nullptr ? text : "";
    NumberReader reader(begin, begin + std::strlen(begin));
    Array<float> numbers;
    numbers.Reserve(kGrowth);
    uint32_t columns = 0;
    const char* lineEnd = nullptr;
    float value = 0.0f;
    while (reader.ReadFloat(value)) {
        if (!numbers.Append(value, kGrowth)) {
            break;
        }
        if (lineEnd == nullptr) {
            // The first line runs to the first line end after the first number.
            const void* found = std::memchr(reader.Position(), '\n', size_t(reader.End() - reader.Position()));
            lineEnd = found != nullptr ? static_cast<const char*>(found) : reader.End();
        }
        if (reader.Position() <= lineEnd) {
            ++columns;
        }
    }
    Matrix result;
    if (columns != 0) {
        const uint32_t rows = numbers.Count() / columns;
        result = Matrix(rows, columns);
        for (uint32_t i = 0; i < rows; ++i) {
            for (uint32_t j = 0; j < columns; ++j) {
                result.At(i, j) = numbers[i * columns + j];
            }
        }
    }
    output = result;
    return reader.Position();
}

bool ScriptInterpreter::ParseParameterLine(const String& typeWord, const String& valueText, Variant& output)
{
    Variant value;
    if (typeWord == "Boolean") {
        value = ParseBoolean(valueText);
    } else if (typeWord == "Integer") {
        int32_t number = 0;
        ReaderOf(valueText).ReadInt32(number);
        value = Variant::FromInteger(number);
    } else if (typeWord == "Real") {
        double number = 0.0;
        ReaderOf(valueText).ReadDouble(number);
        value = Variant::FromReal(Narrow(number));
    } else if (typeWord == "String") {
        value = Variant::FromString(valueText);
    } else if (typeWord == "Matrix") {
        value = ParseMatrix(valueText);
    } else if (typeWord == "File") {
        value = Variant::FromFile(valueText);
    } else if (typeWord == "Transform") {
        value = ParseTransform(valueText);
    } else if (typeWord == "RGB") {
        value = ParseRgb(valueText);
    } else if (typeWord == "Spectrum") {
        value = ParseSpectrum(valueText);
    } else {
        return false;
    }
    output = value;
    return true;
}

}  // namespace mireo
