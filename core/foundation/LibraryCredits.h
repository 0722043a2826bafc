#pragma once
// The outside libraries linked into the program, for the start-up credits.
// Each layer that links a library adds its credit when it is installed; the
// version comes from the library itself at run time, so the credits never
// name a version or a library the program does not contain.

#include <string>
#include <vector>

namespace mireo {

struct LibraryCredit {
    // "libzip"
    std::string name;
    // What follows the name: "(https://libzip.org) - Copyright (c) Dieter Baron and Thomas Klausner".
    std::string notice;
    // The linked library's own answer, e.g. zip_libzip_version.
    const char* (*version)() = nullptr;
};

class LibraryCredits {
public:
    // Adds the credit, or replaces the one of that name. Thread-safe.
    static void Add(const LibraryCredit& credit);
    // Drops the credit of that name, if any.
    static void Remove(const std::string& name);
    // In the order added.
    static std::vector<LibraryCredit> List();
    // "This program uses <name> <notice> (Version <version>)".
    static std::string FormatLine(const LibraryCredit& credit);
};

}  // namespace mireo
