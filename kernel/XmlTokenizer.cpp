#include "kernel/XmlTokenizer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/foundation/FileSystem.h"

namespace mireo {

namespace {

bool IsWhite(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

XmlTokenizer::XmlTokenizer() : failed_(true) {}

XmlTokenizer::~XmlTokenizer()
{
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    zip_.Close();
    delete[] window_;
}

bool XmlTokenizer::OpenFile(const String& path)
{
    window_ = new (std::nothrow) char[kWindowBytes];
    file_ = window_ != nullptr ? mireo::OpenFile(path.GetText(), "rb") : nullptr;
    sourceDone_ = file_ == nullptr;
    failed_ = file_ == nullptr;
    return !failed_;
}

bool XmlTokenizer::OpenZipEntry(const String& path)
{
    window_ = new (std::nothrow) char[kWindowBytes];
    const bool opened = window_ != nullptr && zip_.Open(path.GetText(), 0);
    sourceDone_ = !opened;
    failed_ = !opened;
    return opened;
}

bool XmlTokenizer::Fill()
{
    if (sourceDone_ || window_ == nullptr) {
        return false;
    }
    uint64_t got = 0;
    if (file_ != nullptr) {
        got = ReadFileData(window_, 1, kWindowBytes, file_);
    } else {
        got = zip_.Read(window_, kWindowBytes);
    }
    position_ = 0;
    fill_ = uint32_t(got);
    if (got == 0) {
        sourceDone_ = true;
        return false;
    }
    return true;
}

int XmlTokenizer::Peek()
{
    if (position_ == fill_ && !Fill()) {
        return -1;
    }
    return static_cast<unsigned char>(window_[position_]);
}

int XmlTokenizer::Get()
{
    const int c = Peek();
    if (c < 0) {
        failed_ = true;
        return -1;
    }
    ++position_;
    ++consumed_;
    return c;
}

bool XmlTokenizer::AtEnd() { return Peek() < 0; }

void XmlTokenizer::SkipWhitespace()
{
    while (IsWhite(Peek())) {
        Get();
    }
}

void XmlTokenizer::ExpectToken(const char* literal)
{
    SkipWhitespace();
    const size_t length = literal != nullptr ? std::strlen(literal) : 0;
    for (size_t i = 0; i < length; ++i) {
        if (Get() < 0) {
            return;
        }
    }
    if (literal != nullptr && std::strcmp(literal, ">") == 0) {
        SkipLineEnd();
    }
}

void XmlTokenizer::SkipLineEnd()
{
    for (;;) {
        const int c = Peek();
        if (c < 0) {
            return;
        }
        Get();
        if (c == '\r' || c == '\n') {
            return;
        }
    }
}

void XmlTokenizer::Skip(uint32_t count, int stop)
{
    for (uint32_t i = 0; i < count; ++i) {
        const int c = Peek();
        if (c < 0) {
            return;
        }
        Get();
        if (c == stop) {
            return;
        }
    }
}

char XmlTokenizer::ReadChar()
{
    SkipWhitespace();
    const int c = Get();
    return c < 0 ? 0 : char(c);
}

void XmlTokenizer::ReadQuoted(String& out)
{
    SkipWhitespace();
    std::string value;
    lineEnded_ = false;
    const int first = Peek();
    if (first == '"' || first == '\'') {
        Get();
        for (;;) {
            const int c = Get();
            if (c < 0 || c == first) {
                break;
            }
            value.push_back(char(c));
            if (value.size() >= kMaxValueBytes) {
                failed_ = true;
                break;
            }
        }
    } else {
        for (;;) {
            const int c = Peek();
            if (c < 0) {
                if (value.empty()) {
                    failed_ = true;
                }
                break;
            }
            Get();
            if (c == '\r' || c == '\n') {
                lineEnded_ = true;
                break;
            }
            if (c == ' ' || c == '\t') {
                break;
            }
            value.push_back(char(c));
            if (value.size() >= kMaxValueBytes) {
                failed_ = true;
                break;
            }
        }
    }
    out = String(value.data(), uint32_t(value.size()));
}

uint32_t XmlTokenizer::ScanNumber(char* out, uint32_t capacity, bool integer)
{
    SkipWhitespace();
    uint32_t n = 0;
    bool digits = false, point = false, exponent = false;
    int previous = 0;
    for (;;) {
        const int c = Peek();
        bool take = false;
        if (IsDigit(c)) {
            take = true;
            digits = true;
        } else if ((c == '+' || c == '-') && (n == 0 || previous == 'e' || previous == 'E')) {
            take = true;
        } else if (!integer && c == '.' && !point && !exponent) {
            take = point = true;
        } else if (!integer && (c == 'e' || c == 'E') && digits && !exponent) {
            take = exponent = true;
        }
        if (!take || n + 1 >= capacity) {
            break;
        }
        out[n++] = char(c);
        previous = c;
        Get();
    }
    out[n] = 0;
    if (n == 0 && Peek() < 0) {
        failed_ = true;
    }
    return n;
}

float XmlTokenizer::ReadFloat()
{
    char text[128];
    if (ScanNumber(text, sizeof text, false) == 0) return 0.0f;
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text, &end);
    return end == text + std::strlen(text) && errno != ERANGE ? value : 0.0f;
}

double XmlTokenizer::ReadDouble()
{
    char text[128];
    if (ScanNumber(text, sizeof text, false) == 0) return 0.0;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    return end == text + std::strlen(text) && errno != ERANGE ? value : 0.0;
}

uint32_t XmlTokenizer::ReadUnsigned()
{
    char text[32];
    if (ScanNumber(text, sizeof text, true) == 0) return 0;
    const bool negative = text[0] == '-';
    const char* digits = text + (text[0] == '-' || text[0] == '+' ? 1 : 0);
    char* end = nullptr;
    errno = 0;
    const unsigned long long magnitude = std::strtoull(digits, &end, 10);
    if (end == digits || *end != 0 || errno == ERANGE || magnitude > 0xFFFFFFFFull) return 0;
    // As the stream extraction does: a negative number wraps around.
    return negative ? uint32_t(0u - uint32_t(magnitude)) : uint32_t(magnitude);
}

uint16_t XmlTokenizer::ReadUnsigned16()
{
    char text[32];
    if (ScanNumber(text, sizeof text, true) == 0) return 0;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != 0 || errno == ERANGE || value > 65535 || value < -65535) return 0;
    return uint16_t(value);
}

float XmlTokenizer::GetProgress() const
{
    if (file_ != nullptr) {
        return fileSize_ != 0 ? float(double(consumed_) / double(fileSize_)) : 0.0f;
    }
    if (!zip_.IsOpen()) {
        return 1.0f;
    }
    return zip_.Size() != 0 ? float(double(zip_.Position()) / double(zip_.Size())) : 0.0f;
}

}  // namespace mireo
