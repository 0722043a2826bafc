#include "core/object/ParameterPath.h"

#include <cstring>
#include <memory>

namespace mireo {

namespace {

bool StartsWithText(const char* t, uint32_t n, const char* prefix, uint32_t prefixLength)
{
    return n >= prefixLength && std::memcmp(t, prefix, prefixLength) == 0;
}

bool IsRelative(const char* t, uint32_t n)
{
    return n >= 2 && t[0] == '.' && t[1] == '/';
}

// First position of c at or after `from`, or n.
uint32_t FindForward(const char* t, uint32_t n, char c, uint32_t from)
{
    for (uint32_t i = from; i < n; ++i) {
        if (t[i] == c) {
            return i;
        }
    }
    return n;
}

// Last position of c, or n.
uint32_t FindLast(const char* t, uint32_t n, char c)
{
    for (uint32_t i = n; i-- > 0;) {
        if (t[i] == c) {
            return i;
        }
    }
    return n;
}

// A "*" that fills a whole segment: "/" before it, "/" or the end after it.
bool IsStarSegmentAt(const char* t, uint32_t n, uint32_t i)
{
    return i >= 1 && i < n && t[i] == '*' && t[i - 1] == '/' && (i + 1 == n || t[i + 1] == '/');
}

// a + b + c in one block.
String Join3(const char* a, uint32_t na, const char* b, uint32_t nb, const char* c, uint32_t nc)
{
    const uint32_t total = na + nb + nc;
    char local[256];
    std::unique_ptr<char[]> heap;
    char* buffer = local;
    if (total >= sizeof(local)) {
        heap.reset(new char[total + 1]);
        buffer = heap.get();
    }
    std::memcpy(buffer, a, na);
    std::memcpy(buffer + na, b, nb);
    std::memcpy(buffer + na + nb, c, nc);
    buffer[total] = '\0';
    return String(buffer, total);
}

// The tail from `from`: behind a new "./" while it still holds a "/", bare
// otherwise, empty when nothing is left.
String PathTail(const char* t, uint32_t n, uint32_t from)
{
    if (from >= n) {
        return String();
    }
    if (FindForward(t, n, '/', from) < n) {
        return Join3("./", 2, t + from, n - from, "", 0);
    }
    return String(t + from, n - from);
}

}  // namespace

bool IsRelativePath(const String& text)
{
    return IsRelative(text.GetText(), text.Length());
}

int32_t PathDepth(const String& text)
{
    const char* t = text.GetText();
    const uint32_t n = text.Length();
    if (!IsRelative(t, n)) {
        return 0;
    }
    int32_t slashes = 0;
    for (uint32_t i = 0; i < n; ++i) {
        slashes += t[i] == '/' ? 1 : 0;
    }
    return slashes - 1;
}

String PathChildHead(const String& text)
{
    const char* t = text.GetText();
    const uint32_t n = text.Length();
    if (n == 0) {
        return String();
    }
    if (IsRelative(t, n)) {
        return t[n - 1] == '/' ? String(t, n) : Join3(t, n, "/", 1, "", 0);
    }
    return Join3("./", 2, t, n, "/", 1);
}

String PathJoinSelected(const String& path, const String& prefix)
{
    if (prefix.Length() == 0) {
        return path;
    }
    const char* t = path.GetText();
    const uint32_t n = path.Length();
    const uint32_t skip = IsRelative(t, n) ? 2 : 0;
    return Join3(prefix.GetText(), prefix.Length(), t + skip, n - skip, "", 0);
}

void PrefixPathList(StringArray& list, const String& prefix)
{
    if (prefix.Length() == 0) {
        return;
    }
    for (String& entry : list) {
        entry = PathJoinSelected(entry, prefix);
    }
}

String PathRest(const String& path)
{
    const char* t = path.GetText();
    const uint32_t n = path.Length();
    if (!IsRelative(t, n)) {
        return path;
    }
    const uint32_t slash = FindForward(t, n, '/', 2);
    if (slash == n) {
        return String(t + 2, n - 2);
    }
    return PathTail(t, n, slash + 1);
}

String PathAfterPrefix(const String& path)
{
    const char* t = path.GetText();
    const uint32_t n = path.Length();
    if (!IsRelative(t, n)) {
        return path;
    }
    const uint32_t slash = FindForward(t, n, '/', 2);
    const uint32_t from = slash == n ? 2 : slash + 1;
    return String(t + from, n - from);
}

String PathLastSegment(const String& path)
{
    const char* t = path.GetText();
    const uint32_t n = path.Length();
    if (!IsRelative(t, n)) {
        return path;
    }
    const uint32_t slash = FindLast(t, n, '/');
    return String(t + slash + 1, n - slash - 1);
}

String PathFirstSegment(const String& path)
{
    const char* t = path.GetText();
    const uint32_t n = path.Length();
    if (!IsRelative(t, n) || n <= 2) {
        return String();
    }
    const uint32_t slash = FindForward(t, n, '/', 2);
    return slash == n ? String() : String(t + 2, slash - 2);
}

String PathParentName(const String& path)
{
    const char* t = path.GetText();
    const uint32_t n = path.Length();
    if (!IsRelative(t, n)) {
        return String();
    }
    const uint32_t last = FindLast(t, n, '/');
    if (last <= 1) {
        return String();
    }
    uint32_t before = last - 1;
    while (t[before] != '/') {
        --before;  // stops at the "/" of "./" at the latest
    }
    return String(t + before + 1, last - before - 1);
}

bool PathHasWildcard(const String& text)
{
    const char* t = text.GetText();
    const uint32_t n = text.Length();
    for (uint32_t i = 1; i < n; ++i) {
        if (IsStarSegmentAt(t, n, i)) {
            return true;
        }
    }
    return false;
}

bool WildcardMatch(const String& pattern, const String& text, bool* starDecided)
{
    if (starDecided != nullptr) {
        *starDecided = false;
    }
    const char* p = pattern.GetText();
    const uint32_t np = pattern.Length();
    const char* t = text.GetText();
    const uint32_t nt = text.Length();
    if (np == 0) {
        return nt == 0;
    }
    uint32_t i = 0;
    for (; i < nt && i < np; ++i) {
        if (IsStarSegmentAt(p, np, i)) {
            if (starDecided != nullptr) {
                *starDecided = true;
            }
            return true;
        }
        if (p[i] != t[i]) {
            return false;
        }
    }
    return i == nt;
}

String PathAfterHead(const String& path, const String& head)
{
    const uint32_t skip = IsRelativePath(head) ? head.Length() : head.Length() + 3;
    return PathTail(path.GetText(), path.Length(), skip);
}

String PathSplitFirst(const String& path, const String& head)
{
    const char* t = path.GetText();
    const uint32_t n = path.Length();
    const bool relativeHead = IsRelativePath(head);
    uint32_t position = relativeHead ? 0 : 2;
    bool starReached = false;
    for (uint32_t step = 0; step < head.Length() && position < n; ++step) {
        if (IsStarSegmentAt(t, n, position)) {
            position += 2;  // the star stands for the whole head, its "/" included
            starReached = true;
            break;
        }
        ++position;
    }
    if (!relativeHead && !starReached) {
        ++position;  // the "/" after the name
    }
    return PathTail(t, n, position);
}

SelectorKind ParsePathSelector(const String& path, String& value)
{
    const char* t = path.GetText();
    const uint32_t n = path.Length();
    if (StartsWithText(t, n, "./{", 3)) {
        uint32_t close = n;
        for (uint32_t j = 3; j < n; ++j) {
            if (t[j] == '}' && j + 1 < n && t[j + 1] == '/') {
                close = j;
                break;
            }
            if (t[j] == '/') {
                return SelectorNone;
            }
        }
        if (close == n) {
            return SelectorNone;
        }
        auto keyword = [&](const char* word, uint32_t length) {
            // "./{" + word, then ":" or "=" (inside the braces, since close follows the word)
            return StartsWithText(t, n, word, length) && (t[length] == ':' || t[length] == '=');
        };
        if (keyword("./{label", 8)) {
            value = String(t + 9, close - 9);
            return SelectorLabel;
        }
        if (keyword("./{type", 7)) {
            value = String(t + 8, close - 8);
            return SelectorType;
        }
        if (keyword("./{index", 8)) {
            value = String(t + 9, close - 9);
            return SelectorIndex;
        }
        if (StartsWithText(t, n, "./{property:", 12)) {
            value = String(t + 12, close - 12);
            return SelectorProperty;
        }
        if (FindForward(t, close, '=', 0) < close) {
            value = String(t + 3, close - 3);
            return SelectorProperty;
        }
        return SelectorNone;
    }
    if (StartsWithText(t, n, "./.../", 6)) {
        return SelectorAnyDepth;
    }
    return SelectorNone;
}

}  // namespace mireo
