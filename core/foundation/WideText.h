#pragma once
// Conversions between UTF-8 Strings and the interface toolkit's wide text
// (one wchar_t per code point). Malformed UTF-8 reads as U+FFFD.

#include <cstddef>
#include <string>

#include "core/foundation/String.h"

namespace mireo {

class WideText {
public:
    static std::wstring FromUtf8(const char* text, size_t length);
    static std::wstring FromUtf8(const String& text) { return FromUtf8(text.GetText(), text.Length()); }
    // Code points that UTF-8 cannot carry (surrogates, beyond U+10FFFF)
    // become U+FFFD.
    static String ToUtf8(const wchar_t* text, size_t length);
    static String ToUtf8(const std::wstring& text) { return ToUtf8(text.data(), text.size()); }
};

}  // namespace mireo
