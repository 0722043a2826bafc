#include "scene/PackageInfo.h"

#include <cstring>

namespace mireo {

namespace {

bool IsTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

String Trimmed(const char* begin, const char* end)
{
    while (begin < end && IsTrimmed(*begin)) {
        ++begin;
    }
    while (end > begin && IsTrimmed(end[-1])) {
        --end;
    }
    return String(begin, uint32_t(end - begin));
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Same length, equal with ASCII letters folded.
bool KeysMatch(const String& a, const String& b)
{
    if (a.Length() != b.Length()) {
        return false;
    }
    for (uint32_t i = 0; i < a.Length(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

constexpr const char* kPositionalKeys[] = {"name", "version", "author"};

}  // namespace

void PackageInfo::Parse(const String& text)
{
    const char* cursor = text.GetText();
    uint32_t positional = 0;
    while (*cursor != 0) {
        const char* end = std::strchr(cursor, '\n');
        if (end == nullptr) {
            end = cursor + std::strlen(cursor);
        }
        if (uint32_t(end - cursor) >= kMaxLineLength) {
            return;
        }
        const char* next = *end == '\n' ? end + 1 : end;
        if (end == cursor) {
            cursor = next;
            continue;
        }
        const char* equals = static_cast<const char*>(std::memchr(cursor, '=', size_t(end - cursor)));
        if (equals != nullptr) {
            Add(Trimmed(cursor, equals), Trimmed(equals + 1, end));
        } else if (positional < 3) {
            const String key(kPositionalKeys[positional]);
            bool present = false;
            for (uint32_t i = 0; i < keys_.Count() && !present; ++i) {
                present = keys_[i] == key;
            }
            if (!present) {
                Add(key, Trimmed(cursor, end));
            }
            ++positional;
        }
        cursor = next;
    }
}

void PackageInfo::Add(const String& key, const String& value)
{
    keys_.Append(key);
    values_.Append(value);
}

String PackageInfo::Get(const String& key) const
{
    for (uint32_t i = 0; i < keys_.Count(); ++i) {
        if (KeysMatch(keys_[i], key)) {
            return values_[i];
        }
    }
    return String();
}

}  // namespace mireo
