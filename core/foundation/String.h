#pragma once

#include <cstdint>

namespace mireo {

class String;
template <typename T> class Array;
using StringArray = Array<String>;

// Narrow-character string. sizeWord holds 2 x (length + 1), plus 1 when the
// characters are borrowed; a null data pointer reads as the empty text.
// A borrowed String never frees or replaces its block: writes into it
// (assignment, swap) change the borrowed characters in place and keep the
// size word, so it acts as a fixed window of length + 1 bytes.
class String {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    String() = default;
    String(const char* text) { InitText(text, TextLength(text)); }  // NOLINT: implicit on purpose
    String(const char* text, uint32_t n) { InitText(text, TextLengthN(text, n)); }
    String(const String& other);
    String(String&& other) noexcept : sizeWord_(other.sizeWord_), data_(other.data_) { other.Clear(); }
    ~String() { Destroy(); }

    String& operator=(const String& other) { Assign(other); return *this; }
    String& operator=(String&& other) noexcept;
    String& operator=(const char* text) { AssignText(text); return *this; }

    // Construction.
    static String FromText(const char* text) { return String(text); }
    static String FromTextN(const char* text, uint32_t n) { return String(text, n); }
    // A String that borrows `blockSize` bytes at `chars` (the text and its NUL,
    // chars[blockSize - 1] must be NUL). Null or a zero size gives the empty String.
    static String Borrow(char* chars, uint32_t blockSize);
    // Borrows a NUL-terminated text: the window is its current length + 1.
    static String Borrow(char* chars);

    // Forgets the block without freeing it (for raw storage or after the
    // block was handed elsewhere); use AssignText(nullptr) to empty a String.
    void Clear() { sizeWord_ = 0; data_ = nullptr; }
    // Frees the block unless borrowed; the String is then empty.
    void Destroy();

    // Assignment and exchange.
    void Assign(const String& source);
    void AssignText(const char* text);
    void Swap(String& other);
    // Makes this an owning String of `length` characters in a block of its
    // own: the first min(old, new) characters are kept, the rest are left for
    // the caller to fill, and a NUL ends the text. 0 gives the empty String.
    // False, with the String unchanged, when it is borrowed or no block is had.
    bool Resize(uint32_t length);
    friend void swap(String& a, String& b) noexcept { a.Swap(b); }

    // Concatenation: new owning Strings, operands unchanged.
    static String Concat(const String& a, const String& b);
    static String ConcatText(const String& a, const char* text);
    static String ConcatTextFirst(const char* text, const String& b);

    // Queries.
    uint32_t Length() const { return data_ ? (sizeWord_ >> 1) - 1 : 0; }
    const char* GetText() const { return data_ ? data_ : kEmptyText; }
    bool IsEmpty() const { return data_ == nullptr || sizeWord_ == 2 || sizeWord_ == 3; }
    bool IsBorrowed() const { return (sizeWord_ & 1u) != 0; }
    uint32_t SizeWord() const { return sizeWord_; }
    char* Data() { return data_; }  // may be null
    const char* Data() const { return data_; }
    char operator[](uint32_t i) const { return GetText()[i]; }

    // Compares the rest from `offset` with the text; when maxLen is within
    // both lengths only the first maxLen characters count.
    bool Equals(const char* text, bool caseSensitive = true, uint32_t maxLen = kNone,
                uint32_t offset = 0) const;
    bool EqualsString(const String& other, bool caseSensitive = true, uint32_t maxLen = kNone,
                      uint32_t offset = 0) const;
    bool EqualsExact(const char* text) const;
    bool EqualsCaseSensitive(const String& other) const;
    bool StartsWith(const char* text, bool caseSensitive = true) const;
    bool EndsWith(const char* text, bool caseSensitive = true) const;
    // from <= to searches forward, from > to backward; kNone when absent.
    uint32_t FindChar(char c, uint32_t from = 0, uint32_t to = kNone) const;
    // Positions of the last and second-to-last '.' of the file-name part.
    void FindExtensions(uint32_t& first, uint32_t& second) const;

    // Extraction.
    String Substring(uint32_t first, uint32_t last) const;  // last inclusive
    String Left(uint32_t n) const;
    bool Split(StringArray& out, char separator) const;

    // Number text: each appends and returns this String so calls chain.
    String& AppendText(const char* text);
    String& AppendString(const String& other);
    String& AppendInteger(int32_t value);
    String& AppendUnsigned(uint32_t value);
    String& AppendReal(float value);
    String& AppendDouble(double value);  // the same format, without narrowing
    // That number text into chars (no NUL); answers its length.
    static constexpr uint32_t kRealTextSize = 40;
    static uint32_t FormatReal(double value, char (&chars)[kRealTextSize]);

    String& operator+=(const char* text) { return AppendText(text); }
    String& operator+=(const String& other) { return AppendString(other); }
    friend String operator+(const String& a, const String& b) { return Concat(a, b); }
    friend String operator+(const String& a, const char* b) { return ConcatText(a, b); }
    friend String operator+(const char* a, const String& b) { return ConcatTextFirst(a, b); }

    friend bool operator==(const String& a, const String& b) { return a.EqualsCaseSensitive(b); }
    friend bool operator==(const String& a, const char* b) { return a.EqualsExact(b); }

private:
    static const char kEmptyText[1];

    static uint32_t TextLength(const char* text);
    static uint32_t TextLengthN(const char* text, uint32_t n);
    void InitText(const char* text, uint32_t length);
    // Joins two character ranges into a new owning String.
    static String Join(const char* a, uint32_t na, const char* b, uint32_t nb);
    String& AppendChars(const char* chars, uint32_t n);

    uint32_t sizeWord_ = 0;
    char* data_ = nullptr;
};

}  // namespace mireo
