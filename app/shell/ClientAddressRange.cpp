#include "app/shell/ClientAddressRange.h"

#include <cstdlib>
#include <ctime>

namespace mireo {

namespace {

ClientNetworkSettings clientNetworkSettings;

bool IsSeparator(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',' || c == ';';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The C library's unsigned scan of one number: blanks, an optional sign,
// digits; false when there is no number. Wraps like strtoul to 32 bits.
bool ScanUnsigned(const char* text, uint32_t& value, const char** end)
{
    char* stop = nullptr;
    const unsigned long long number = std::strtoull(text, &stop, 10);
    if (stop == text) {
        return false;
    }
    value = uint32_t(number);
    if (end != nullptr) {
        *end = stop;
    }
    return true;
}

}  // namespace

bool ParseAddressPattern(const char* text, AddressRange& entry)
{
    enum PartKind { Plain, Range, Wildcard };
    const char* partStart[4] = {text, nullptr, nullptr, nullptr};
    PartKind kind[4] = {Plain, Plain, Plain, Plain};
    uint32_t parts = 1;
    for (const char* c = text; *c != 0; ++c) {
        if (*c == '.') {
            if (parts == 4) {
                break;  // a fourth dot ends the pattern
            }
            partStart[parts++] = c + 1;
        } else if (*c == '-') {
            kind[parts - 1] = Range;
        } else if (*c == '*') {
            kind[parts - 1] = Wildcard;
        } else if (!IsDigit(*c)) {
            break;
        }
    }
    if (parts != 4) {
        return false;
    }
    AddressRange parsed;
    for (uint32_t i = 0; i < 4; ++i) {
        if (kind[i] == Wildcard) {
            parsed.low[i] = 0;
            parsed.high[i] = 0xFFFFFFFFu;
            continue;
        }
        uint32_t low = 0;
        const char* end = nullptr;
        ScanUnsigned(partStart[i], low, &end);
        parsed.low[i] = low;
        if (kind[i] == Plain) {
            parsed.high[i] = low;
        } else {
            // "%u-%u": a missing second number leaves the high bound 0.
            uint32_t high = 0;
            if (end != nullptr && *end == '-' && ScanUnsigned(end + 1, high, nullptr)) {
                parsed.high[i] = high;
            } else {
                parsed.high[i] = 0;
            }
        }
    }
    for (uint32_t i = 0; i < 4; ++i) {
        entry.low[i] = parsed.low[i];
        entry.high[i] = parsed.high[i];
    }
    return true;
}

bool AddressRange::Contains(const char* address) const
{
    AddressRange probe;
    if (address == nullptr || !IsDigit(address[0]) || !ParseAddressPattern(address, probe)) {
        return false;
    }
    for (uint32_t i = 0; i < 4; ++i) {
        if (probe.low[i] != probe.high[i] || probe.low[i] < low[i] || probe.low[i] > high[i]) {
            return false;
        }
    }
    return true;
}

void AddressRangeList::Append(AddressRange&& entry)
{
    if (entries_.size() == entries_.capacity()) {
        entries_.reserve(2 * entries_.size() + 1);
    }
    entries_.push_back(std::move(entry));
}

uint32_t AddressRangeList::AddFromText(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const HostNameResolverFunction resolver = GetClientNetworkSettings().HostNameResolver;
    uint32_t added = 0;
    const char* c = text;
    while (*c != 0) {
        while (*c != 0 && IsSeparator(*c)) {
            ++c;
        }
        if (*c == 0) {
            break;
        }
        const char* tokenStart = c;
        while (*c != 0 && !IsSeparator(*c)) {
            ++c;
        }
        if (!IsDigit(*tokenStart)) {
            continue;
        }
        const String token(tokenStart, uint32_t(c - tokenStart));
        AddressRange entry;
        if (ParseAddressPattern(token.GetText(), entry)) {
            Append(std::move(entry));
            ++added;
            continue;
        }
        if (resolver == nullptr) {
            continue;
        }
        const String address = resolver(token.GetText());
        if (address.IsEmpty() || !IsDigit(address[0]) || !ParseAddressPattern(address.GetText(), entry)) {
            continue;
        }
        entry.name = token;
        entry.resolvedAt = int64_t(std::time(nullptr));
        Append(std::move(entry));
        ++added;
    }
    return added;
}

ClientNetworkSettings& GetClientNetworkSettings()
{
    return clientNetworkSettings;
}

}  // namespace mireo
