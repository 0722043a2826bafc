#pragma once
// Named places of the data folder's "Locations/locations.txt": headings
// (lines without digits) and city lines such as
//   Paris        48 52' N     2 20' E  1
// Each entry is named "<heading> - <city>" and keeps the latitude (north
// positive), longitude (east positive) in degrees and the time zone in hours.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace mireo {

struct LocationEntry {
    String name;
    float latitude = 0.0f;
    float longitude = 0.0f;
    int32_t timeZone = 0;
};

class LocationTable {
public:
    // Longest line read; the rest of a longer line is skipped.
    static constexpr uint32_t kMaxLineLength = 999;

    // The program-wide table.
    static LocationTable& Global();
    // The data folder's file: the data folder followed by this.
    static constexpr const char* kRelativePath = "/Locations/locations.txt";

    // Loads the program-wide table from the data folder's file (replacing
    // what it held); false when the file cannot be opened.
    static bool LoadGlobal();
    // The program-wide table, loaded first when it is empty.
    static LocationTable& EnsureGlobalLoaded();

    // Reads the file; without append the table is emptied first. A file
    // that cannot be opened leaves the table empty (or as it was when
    // appending); false then.
    bool Load(const String& path, bool append);
    // Reads entries from text in the file's format (appending).
    void AppendText(const char* text);
    // The first entry of exactly this name (case-sensitive), or -1.
    int32_t FindByName(const String& name) const;
    // The entry nearest in plain degrees (the first of equal distances), or
    // -1 for an empty table.
    int32_t FindNearest(float latitude, float longitude) const;
    // Every entry's name in table order.
    StringArray GetNames() const;

    uint32_t Count() const { return entries.Count(); }
    const LocationEntry& operator[](uint32_t index) const { return entries[index]; }
    void Clear();

    Array<LocationEntry> entries;

private:
    void ReadLine(const char* line, uint32_t length);
    String heading_;
};

}  // namespace mireo
