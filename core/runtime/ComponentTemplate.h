#pragma once
// The part that the material and light template interfaces share: a fixed
// number of texture components, each with an optional name.

#include <cstdint>
#include <cstring>

#include "core/runtime/ModuleTemplate.h"

namespace mireo {

class ComponentTemplate : public ModuleTemplate {
public:
    virtual uint32_t GetComponentCount() const { return 0; }
    virtual void GetComponentName(char*& out, uint32_t index) const
    {
        (void)index;
        out = nullptr;
    }

protected:
    // The first component whose name equals the text byte for byte (a
    // missing text on either side reads as the empty text), or -1.
    int32_t FindComponentByName(const char* name) const
    {
        if (name == nullptr) {
            name = "";
        }
        const uint32_t count = GetComponentCount();
        for (uint32_t i = 0; i < count; ++i) {
            char* text = nullptr;
            GetComponentName(text, i);
            const bool equal = std::strcmp(text != nullptr ? text : "", name) == 0;
            FreeText(text);
            if (equal) {
                return int32_t(i);
            }
        }
        return -1;
    }
};

}  // namespace mireo
