#pragma once
// A growable buffer for long texts made of many pieces (number lists of
// spectra, matrices, frames): appending costs the piece, not the text so far,
// and the result goes into a String in one step.

#include <cstdint>
#include <string>

namespace mireo {

class String;

class TextBuilder {
public:
    TextBuilder() = default;
    // Room for about `bytes` characters, so that a text of known size grows once.
    explicit TextBuilder(uint32_t bytes) { text_.reserve(bytes); }

    TextBuilder& AppendText(const char* text);
    TextBuilder& AppendChars(const char* chars, uint32_t n);
    TextBuilder& AppendString(const String& text);
    TextBuilder& AppendInteger(int32_t value);
    TextBuilder& AppendUnsigned(uint32_t value);
    // The number format of String::AppendReal.
    TextBuilder& AppendReal(float value);

    uint32_t Length() const { return uint32_t(text_.size()); }
    const char* GetText() const { return text_.c_str(); }
    // Appends the text built so far to target.
    String& AppendTo(String& target) const;

private:
    std::string text_;
};

}  // namespace mireo
