#pragma once
// One of the text fields of the viewport's coordinate panel.

#include <cstdint>
#include <cstdio>

#include "core/foundation/String.h"

namespace mireo {

class CoordinateField {
public:
    // Stores the value; unless the field is being edited and force is false,
    // shows it with three decimals, pulling a cursor beyond the text back to
    // its end.
    void SetValue(float newValue, bool force)
    {
        changed = 0;
        value = newValue;
        if (editing != 0 && !force) {
            return;
        }
        char buffer[64];
        const int length = std::snprintf(buffer, sizeof buffer, "%.3f", double(newValue));
        text = String(buffer);
        const uint32_t end = length > 0 ? uint32_t(length) : 0;
        if (cursor > end) {
            cursor = end;
        }
    }

    uint8_t changed = 0;
    uint8_t editing = 0;
    float value = 0.0f;
    String text;
    uint32_t cursor = 0;
};

}  // namespace mireo
