#pragma once
// Reads the unsigned decimal number that follows a fixed prefix of a
// parameter, message or child name ("./Node3/Time", "Set Track #2"), as the
// C library's "%u" conversion reads it.

#include <cstdint>
#include <cstdio>

#include "core/foundation/String.h"

namespace mireo {

inline bool ReadNumberAfter(const String& text, uint32_t prefixLength, uint32_t& number)
{
    if (text.Length() < prefixLength) {
        return false;
    }
    unsigned n;
    if (std::sscanf(text.GetText() + prefixLength, "%u", &n) != 1) {
        return false;
    }
    number = n;
    return true;
}

}  // namespace mireo
