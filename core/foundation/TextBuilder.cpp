#include "core/foundation/TextBuilder.h"

#include <charconv>
#include <cstring>

#include "core/foundation/String.h"

namespace mireo {

TextBuilder& TextBuilder::AppendText(const char* text)
{
    if (text != nullptr) {
        text_.append(text);
    }
    return *this;
}

TextBuilder& TextBuilder::AppendChars(const char* chars, uint32_t n)
{
    if (chars != nullptr && n > 0) {
        text_.append(chars, n);
    }
    return *this;
}

TextBuilder& TextBuilder::AppendString(const String& text)
{
    return AppendChars(text.GetText(), text.Length());
}

TextBuilder& TextBuilder::AppendInteger(int32_t value)
{
    char chars[16];
    return AppendChars(chars, uint32_t(std::to_chars(chars, chars + sizeof chars, value).ptr - chars));
}

TextBuilder& TextBuilder::AppendUnsigned(uint32_t value)
{
    char chars[16];
    return AppendChars(chars, uint32_t(std::to_chars(chars, chars + sizeof chars, value).ptr - chars));
}

TextBuilder& TextBuilder::AppendReal(float value)
{
    char chars[String::kRealTextSize];
    return AppendChars(chars, String::FormatReal(double(value), chars));
}

String& TextBuilder::AppendTo(String& target) const
{
    return target.AppendText(text_.c_str());
}

}  // namespace mireo
