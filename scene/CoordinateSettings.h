#pragma once
// The texture-coordinate settings of a group of objects as the Properties
// tab edits them; the viewport fills the block from the objects and applies
// it back. Undo records carry it as a plain value.

#include <cstdint>

#include "core/foundation/String.h"

namespace mireo {

struct CoordinateSettings {
    uint32_t mode = 0;
    uint32_t values[7] = {};
    String text;
    uint8_t flags[9] = {};
};

}  // namespace mireo
