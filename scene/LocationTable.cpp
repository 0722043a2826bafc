#include "scene/LocationTable.h"

#include <cfloat>
#include <cstdio>
#include <cstring>

#include "core/foundation/FileSystem.h"
#include "core/runtime/KernelSettings.h"

namespace mireo {

namespace {

bool IsBlank(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A scanner of the coordinate pattern "%d %d' %c %d %d' %c %d" with the
// conversions' rules: integers after optional white space, saturated
// instead of overflowing.
struct CoordinateScanner {
    const char* at;
    const char* end;

    void SkipSpace()
    {
        while (at < end && (IsBlank(*at) || *at == '\v' || *at == '\f')) {
            ++at;
        }
    }
    bool Integer(int32_t& out)
    {
        SkipSpace();
        const char* p = at;
        bool negative = false;
        if (p < end && (*p == '-' || *p == '+')) {
            negative = *p == '-';
            ++p;
        }
        if (p >= end || !IsDigit(*p)) {
            return false;
        }
        int64_t value = 0;
        while (p < end && IsDigit(*p)) {
            value = value * 10 + (*p - '0');
            if (value > INT32_MAX) {
                value = INT32_MAX;
            }
            ++p;
        }
        out = static_cast<int32_t>(negative ? -value : value);
        at = p;
        return true;
    }
    bool Literal(char c)
    {
        if (at < end && *at == c) {
            ++at;
            return true;
        }
        return false;
    }
    bool Character(char& out)
    {
        if (at >= end) {
            return false;
        }
        out = *at++;
        return true;
    }
};

}  // namespace

LocationTable& LocationTable::Global()
{
    static LocationTable table;
    return table;
}

bool LocationTable::LoadGlobal()
{
    return Global().Load(String::ConcatText(GetDataFolder(), kRelativePath), false);
}

LocationTable& LocationTable::EnsureGlobalLoaded()
{
    LocationTable& table = Global();
    if (table.Count() == 0) {
        LoadGlobal();
    }
    return table;
}

void LocationTable::Clear()
{
    entries = Array<LocationEntry>();
    heading_ = String();
}

bool LocationTable::Load(const String& path, bool append)
{
    if (!append) {
        Clear();
    }
    heading_ = String();
    FILE* file = OpenFile(path.GetText(), "rb");
    if (file == nullptr) {
        return false;
    }
    char line[kMaxLineLength + 2];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        uint32_t length = static_cast<uint32_t>(std::strlen(line));
        const bool complete = length != 0 && line[length - 1] == '\n';
        if (length > kMaxLineLength) {
            length = kMaxLineLength;
        }
        ReadLine(line, length);
        if (!complete && length == kMaxLineLength) {
            // Skip the rest of an overlong line.
            int c = 0;
            while ((c = std::fgetc(file)) != EOF && c != '\n') {
            }
        }
    }
    std::fclose(file);
    return true;
}

void LocationTable::AppendText(const char* text)
{
    heading_ = String();
    while (text != nullptr && *text != '\0') {
        const char* lineEnd = std::strchr(text, '\n');
        const uint32_t full = lineEnd != nullptr ? static_cast<uint32_t>(lineEnd - text)
                                                 : static_cast<uint32_t>(std::strlen(text));
        ReadLine(text, full < kMaxLineLength ? full : kMaxLineLength);
        text = lineEnd != nullptr ? lineEnd + 1 : nullptr;
    }
}

void LocationTable::ReadLine(const char* line, uint32_t length)
{
    const char* end = line + length;
    const char* start = line;
    while (start < end && (IsBlank(*start) || *start == '%')) {
        ++start;
    }
    if (start >= end || *start == '\0') {
        return;
    }
    const char* digit = start;
    const char* lastText = nullptr;
    while (digit < end && *digit != '\0' && !IsDigit(*digit)) {
        if (!IsBlank(*digit)) {
            lastText = digit;
        }
        ++digit;
    }
    if (digit >= end || *digit == '\0') {
        heading_ = lastText != nullptr ? String(start, static_cast<uint32_t>(lastText + 1 - start)) : String();
        return;
    }
    const String city = lastText != nullptr ? String(start, static_cast<uint32_t>(lastText + 1 - start)) : String();

    CoordinateScanner scan{digit, end};
    int32_t latitudeDegrees = 0, latitudeMinutes = 0, longitudeDegrees = 0, longitudeMinutes = 0, zone = 0;
    char north = 0, east = 0;
    const bool six = scan.Integer(latitudeDegrees) && scan.Integer(latitudeMinutes) && scan.Literal('\'') &&
                     (scan.SkipSpace(), scan.Character(north)) && scan.Integer(longitudeDegrees) &&
                     scan.Integer(longitudeMinutes) && scan.Literal('\'') &&
                     (scan.SkipSpace(), scan.Character(east));
    if (!six) {
        return;  // coordinates incomplete: no entry
    }
    if (!scan.Integer(zone)) {
        zone = 0;
    }
    LocationEntry entry;
    entry.name = String::Concat(String::ConcatText(heading_, " - "), city);
    entry.latitude = static_cast<float>(latitudeDegrees) + static_cast<float>(latitudeMinutes) / 60.0f;
    if (north == 'S') {
        entry.latitude = -entry.latitude;
    }
    entry.longitude = static_cast<float>(longitudeDegrees) + static_cast<float>(longitudeMinutes) / 60.0f;
    if (east == 'W') {
        entry.longitude = -entry.longitude;
    }
    entry.timeZone = zone;
    entries.Append(entry);
}

int32_t LocationTable::FindByName(const String& name) const
{
    for (uint32_t i = 0; i < entries.Count(); ++i) {
        if (entries[i].name == name) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t LocationTable::FindNearest(float latitude, float longitude) const
{
    int32_t best = -1;
    float nearest = FLT_MAX;
    for (uint32_t i = 0; i < entries.Count(); ++i) {
        const float a = entries[i].latitude - latitude;
        const float b = entries[i].longitude - longitude;
        const float distance = a * a + b * b;
        if (distance < nearest) {
            nearest = distance;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

StringArray LocationTable::GetNames() const
{
    StringArray names;
    for (const LocationEntry& entry : entries) {
        names.Append(entry.name);
    }
    return names;
}

}  // namespace mireo
