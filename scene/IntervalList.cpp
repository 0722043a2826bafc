#include "scene/IntervalList.h"

namespace mireo {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p)) {
        ++p;
    }
    return p;
}

// An unsigned decimal number after optional blanks; false at the end of
// the text, before a character that starts no number, or past 32 bits.
bool ReadUnsigned(const char*& p, uint32_t& out)
{
    const char* q = SkipBlanks(p);
    if (*q < '0' || *q > '9') {
        return false;
    }
    uint64_t value = 0;
    while (*q >= '0' && *q <= '9') {
        value = value * 10 + uint64_t(*q - '0');
        if (value > 0xFFFFFFFFull) {
            return false;
        }
        ++q;
    }
    out = uint32_t(value);
    p = q;
    return true;
}

}  // namespace

String IntervalList::ToText() const
{
    String text;
    for (uint32_t i = 0; i < Count(); ++i) {
        if (i != 0) {
            text.AppendText(",");
        }
        const IntervalItem& item = (*this)[i];
        if (item.first != IntervalItem::kAbsent) {
            text.AppendUnsigned(item.first);
            if (item.last != IntervalItem::kAbsent) {
                text.AppendText("-").AppendUnsigned(item.last);
            }
        } else if (item.last != IntervalItem::kAbsent) {
            text.AppendUnsigned(item.last);
        }
    }
    return text;
}

bool IntervalList::Parse(const char* text)
{
    Destroy();
    if (text == nullptr) {
        return true;
    }
    const char* p = text;
    while (*p != '\0') {
        IntervalItem item;
        if (!ReadUnsigned(p, item.first)) {
            return true;
        }
        p = SkipBlanks(p);
        const char c = *p;
        if (c == '\0') {
            Append(item);
            return true;
        }
        ++p;
        if (c == '-') {
            // A range whose end does not read keeps only its start.
            const bool hasEnd = ReadUnsigned(p, item.last);
            Append(item);
            if (!hasEnd) {
                return true;
            }
            // Any single character separates after a range.
            p = SkipBlanks(p);
            if (*p != '\0') {
                ++p;
            }
        } else if (c == ',') {
            Append(item);
        } else {
            return false;
        }
    }
    return true;
}

uint64_t IntervalList::CoveredCount() const
{
    uint64_t total = 0;
    for (const IntervalItem& item : *this) {
        total += item.CoveredCount();
    }
    return total;
}

bool IntervalList::CoveredNumber(uint64_t k, uint32_t& number) const
{
    for (const IntervalItem& item : *this) {
        const uint32_t n = item.CoveredCount();
        if (k < n) {
            if (item.first == IntervalItem::kAbsent) {
                number = item.last;
            } else if (item.last == IntervalItem::kAbsent) {
                number = item.first;
            } else {
                number = (item.first < item.last ? item.first : item.last) + uint32_t(k);
            }
            return true;
        }
        k -= n;
    }
    return false;
}

}  // namespace mireo
