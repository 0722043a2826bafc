#include "core/foundation/String.h"

#include <charconv>
#include <cstring>
#include <new>

#include "core/foundation/Array.h"

namespace mireo {

namespace {

// Largest block (length + 1) that fits the size word.
constexpr uint32_t kMaxBlock = 0x7FFFFFFFu;

char* NewBlock(uint32_t size) {
    return size && size <= kMaxBlock ? new (std::nothrow) char[size] : nullptr;
}

inline unsigned char Fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool SameChars(const char* a, const char* b, uint32_t n, bool caseSensitive) {
    if (caseSensitive) return n == 0 || std::memcmp(a, b, n) == 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool CompareRest(const char* rest, uint32_t restLength, const char* other, uint32_t otherLength,
                 bool caseSensitive, uint32_t maxLen) {
    if (maxLen <= restLength && maxLen <= otherLength)
        return SameChars(rest, other, maxLen, caseSensitive);
    return restLength == otherLength && SameChars(rest, other, restLength, caseSensitive);
}

// Plain decimal text of an integer.
struct IntegerText {
    template <typename Int>
    explicit IntegerText(Int value)
        : length(uint32_t(std::to_chars(chars, chars + sizeof chars, value).ptr - chars)) {}
    char chars[16];
    uint32_t length;
};

}  // namespace

const char String::kEmptyText[1] = {0};

uint32_t String::TextLength(const char* text) {
    if (!text) return 0;
    size_t n = std::strlen(text);
    return n < kMaxBlock ? uint32_t(n) : kMaxBlock;
}

uint32_t String::TextLengthN(const char* text, uint32_t n) {
    if (!text) return 0;
    size_t len = strnlen(text, n);
    return len < kMaxBlock ? uint32_t(len) : kMaxBlock;
}

void String::InitText(const char* text, uint32_t length) {
    if (length == 0) return;
    data_ = NewBlock(length + 1);
    if (!data_) return;
    std::memcpy(data_, text, length);
    data_[length] = 0;
    sizeWord_ = (length + 1) << 1;
}

String::String(const String& other) : sizeWord_(other.sizeWord_) {
    if (other.IsBorrowed() || !other.data_) {
        data_ = other.data_;
        if (!data_) sizeWord_ = 0;
        return;
    }
    const uint32_t size = sizeWord_ >> 1;
    data_ = NewBlock(size);
    if (data_) std::memcpy(data_, other.data_, size);
    else sizeWord_ = 0;
}

String& String::operator=(String&& other) noexcept {
    if (this == &other) return *this;
    if (IsBorrowed() || other.IsBorrowed()) {
        Assign(other);
        return *this;
    }
    delete[] data_;
    sizeWord_ = other.sizeWord_;
    data_ = other.data_;
    other.Clear();
    return *this;
}

String String::Borrow(char* chars, uint32_t blockSize) {
    String s;
    if (chars && blockSize && blockSize <= kMaxBlock) {
        s.data_ = chars;
        s.sizeWord_ = (blockSize << 1) | 1u;
    }
    return s;
}

String String::Borrow(char* chars) {
    return chars ? Borrow(chars, TextLength(chars) + 1) : String();
}

void String::Destroy() {
    if (!IsBorrowed()) delete[] data_;
    Clear();
}

void String::Assign(const String& source) {
    if (this == &source) return;
    uint32_t n = source.data_ ? source.sizeWord_ >> 1 : 0;
    if (IsBorrowed()) {
        // Fixed window: the copy stops at its room and stays terminated.
        const uint32_t room = sizeWord_ >> 1;
        if (n > room) n = room;
        if (n) std::memmove(data_, source.data_, n);
        data_[n ? n - 1 : 0] = 0;
        return;
    }
    if (data_ && n == (sizeWord_ >> 1)) {
        std::memmove(data_, source.data_, n);
        return;
    }
    char* old = data_;
    data_ = NewBlock(n);
    if (data_) {
        std::memcpy(data_, source.data_, n);
        sizeWord_ = n << 1;
    } else {
        sizeWord_ = 0;
    }
    delete[] old;
}

void String::AssignText(const char* text) {
    String temp(text);
    Swap(temp);
}

bool String::Resize(uint32_t length) {
    if (IsBorrowed() || length >= kMaxBlock) return false;
    if (length == Length() && data_) return true;
    if (length == 0) {
        Destroy();
        return true;
    }
    char* block = NewBlock(length + 1);
    if (!block) return false;
    const uint32_t kept = length < Length() ? length : Length();
    if (kept) std::memcpy(block, data_, kept);
    block[length] = 0;
    delete[] data_;
    data_ = block;
    sizeWord_ = (length + 1) << 1;
    return true;
}

void String::Swap(String& other) {
    if (this == &other) return;
    if (!IsBorrowed() && !other.IsBorrowed()) {
        const uint32_t w = sizeWord_;
        char* d = data_;
        sizeWord_ = other.sizeWord_;
        data_ = other.data_;
        other.sizeWord_ = w;
        other.data_ = d;
        return;
    }
    // A borrowed side always has a block; an owning side without one takes
    // a copy of the other's text and leaves it empty.
    if (!data_ || !other.data_) {
        String& blockless = data_ ? other : *this;
        String& borrowed = data_ ? *this : other;
        blockless.InitText(borrowed.data_, TextLengthN(borrowed.data_, borrowed.sizeWord_ >> 1));
        borrowed.data_[0] = 0;
        return;
    }
    // Exchange in place within both blocks, each kept terminated.
    const uint32_t sizeA = sizeWord_ >> 1;
    const uint32_t sizeB = other.sizeWord_ >> 1;
    const uint32_t n = sizeA < sizeB ? sizeA : sizeB;
    if (data_ != other.data_) SwapBytes(data_, other.data_, n);
    data_[sizeA - 1] = 0;
    other.data_[sizeB - 1] = 0;
}

String String::Join(const char* a, uint32_t na, const char* b, uint32_t nb) {
    String s;
    const uint64_t total = uint64_t(na) + nb;
    if (total == 0 || total >= kMaxBlock) return s;
    const uint32_t length = uint32_t(total);
    s.data_ = NewBlock(length + 1);
    if (!s.data_) return s;
    if (na) std::memcpy(s.data_, a, na);
    if (nb) std::memcpy(s.data_ + na, b, nb);
    s.data_[length] = 0;
    s.sizeWord_ = (length + 1) << 1;
    return s;
}

String String::Concat(const String& a, const String& b) {
    return Join(a.GetText(), a.Length(), b.GetText(), b.Length());
}

String String::ConcatText(const String& a, const char* text) {
    return Join(a.GetText(), a.Length(), text, TextLength(text));
}

String String::ConcatTextFirst(const char* text, const String& b) {
    return Join(text, TextLength(text), b.GetText(), b.Length());
}

bool String::Equals(const char* text, bool caseSensitive, uint32_t maxLen, uint32_t offset) const {
    const uint32_t length = Length();
    if (offset > length) return false;
    if (!text) text = kEmptyText;
    return CompareRest(GetText() + offset, length - offset, text, TextLength(text), caseSensitive,
                       maxLen);
}

bool String::EqualsString(const String& other, bool caseSensitive, uint32_t maxLen,
                          uint32_t offset) const {
    const uint32_t length = Length();
    if (offset > length) return false;
    return CompareRest(GetText() + offset, length - offset, other.GetText(), other.Length(),
                       caseSensitive, maxLen);
}

bool String::EqualsExact(const char* text) const {
    return std::strcmp(GetText(), text ? text : kEmptyText) == 0;
}

bool String::EqualsCaseSensitive(const String& other) const {
    const uint32_t length = Length();
    return length == other.Length() && SameChars(GetText(), other.GetText(), length, true);
}

bool String::StartsWith(const char* text, bool caseSensitive) const {
    const uint32_t n = TextLength(text);
    return n <= Length() && SameChars(GetText(), text, n, caseSensitive);
}

bool String::EndsWith(const char* text, bool caseSensitive) const {
    const uint32_t n = TextLength(text);
    const uint32_t length = Length();
    return n <= length && SameChars(GetText() + (length - n), text, n, caseSensitive);
}

uint32_t String::FindChar(char c, uint32_t from, uint32_t to) const {
    const uint32_t length = Length();
    if (length == 0) return kNone;
    const char* text = GetText();
    if (from <= to) {
        const uint32_t last = to < length - 1 ? to : length - 1;
        for (uint32_t i = from; i <= last; ++i) {
            if (text[i] == c) return i;
        }
        return kNone;
    }
    if (to >= length) return kNone;
    for (uint32_t i = from < length - 1 ? from : length - 1;; --i) {
        if (text[i] == c) return i;
        if (i == to) break;
    }
    return kNone;
}

void String::FindExtensions(uint32_t& first, uint32_t& second) const {
    first = second = kNone;
    const uint32_t length = Length();
    if (length == 0) return;
    const uint32_t dot = FindChar('.', kNone, 0);
    if (dot == kNone) return;
    const uint32_t slash = FindChar('/', kNone, 0);
    const uint32_t backslash = FindChar('\\', kNone, 0);
    uint32_t separator = slash;
    if (separator == kNone || (backslash != kNone && backslash > separator)) separator = backslash;
    if (separator != kNone && dot < separator) return;
    first = dot;
    const uint32_t nameStart = separator == kNone ? 0 : separator + 1;
    if (dot > nameStart) second = FindChar('.', dot - 1, nameStart);
}

String String::Substring(uint32_t first, uint32_t last) const {
    const uint32_t length = Length();
    if (first >= length) return String();
    const uint32_t count = last < length ? last - first + 1 : length - first;
    return String(GetText() + first, count);
}

String String::Left(uint32_t n) const {
    const uint32_t length = Length();
    return String(GetText(), n < length ? n : length);
}

// Pieces between separators; empty pieces are dropped.
bool String::Split(StringArray& out, char separator) const {
    uint32_t p = FindChar(separator, 0, kNone);
    if (p == kNone) return false;
    const auto self = reinterpret_cast<uintptr_t>(this);
    if (self >= reinterpret_cast<uintptr_t>(out.Items()) &&
        self < reinterpret_cast<uintptr_t>(out.Items() + out.Capacity())) {
        // Appending may move this String: split a copy.
        return String(GetText(), Length()).Split(out, separator);
    }
    const char* text = GetText();
    const uint32_t length = Length();
    uint32_t start = 0;
    for (; p != kNone; p = FindChar(separator, start, kNone)) {
        if (p > start) out.Append(String(text + start, p - start));
        start = p + 1;
        if (start >= length) break;
    }
    if (start < length) out.Append(String(text + start, length - start));
    return true;
}

String& String::AppendChars(const char* chars, uint32_t n) {
    String joined = Join(GetText(), Length(), chars, n);
    Swap(joined);
    return *this;
}

String& String::AppendText(const char* text) {
    return AppendChars(text, TextLength(text));
}

String& String::AppendString(const String& other) {
    return AppendChars(other.GetText(), other.Length());
}

String& String::AppendInteger(int32_t value) {
    IntegerText text(value);
    return AppendChars(text.chars, text.length);
}

String& String::AppendUnsigned(uint32_t value) {
    IntegerText text(value);
    return AppendChars(text.chars, text.length);
}

// "%g" with precision 6, '.' as the decimal point and at least three exponent digits.
String& String::AppendReal(float value) {
    return AppendDouble(double(value));
}

String& String::AppendDouble(double value) {
    char buffer[kRealTextSize];
    return AppendChars(buffer, FormatReal(value, buffer));
}

uint32_t String::FormatReal(double value, char (&buffer)[kRealTextSize]) {
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    uint32_t n = uint32_t(result.ptr - buffer);
    char* e = static_cast<char*>(std::memchr(buffer, 'e', n));
    if (e) {
        char* digits = e + 2;  // after 'e' and the sign
        const uint32_t count = uint32_t(buffer + n - digits);
        if (count < 3) {
            const uint32_t pad = 3 - count;
            std::memmove(digits + pad, digits, count);
            std::memset(digits, '0', pad);
            n += pad;
        }
    }
    return n;
}

}  // namespace mireo
