#pragma once
// Numbered names of pool entries: "Chair", "Chair #2", "Chair #3".

#include <cstdint>

#include "core/foundation/String.h"

namespace mireo {

// Splits a name into the base for numbering and the first number to try:
// "Chair #5" gives "Chair #" and 6; any other name (an empty one reads as
// "Default") gives the name + " #" and 2. Answers the base.
String& SplitNumberedName(String& base, const String& name, uint32_t& first);

}  // namespace mireo
