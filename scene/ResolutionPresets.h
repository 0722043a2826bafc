#pragma once
// The process-wide list of resolution presets ("640x480": width, the letter
// x, height) that the interface offers for a camera resolution. An empty
// list stands for the built-in presets. Not locked.

#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace mireo {

// Makes the list an element-wise copy of the given one.
void SetResolutionPresets(const StringArray& presets);
// A copy of the list, or a new list of the 14 built-in presets when empty.
StringArray GetResolutionPresets();

}  // namespace mireo
