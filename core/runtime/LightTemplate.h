#pragma once
// The template object interface of light plug-ins: the module template
// operations and the component operations. DefaultLightTemplate is the
// empty light template of the host.

#include <cstdint>

#include "core/runtime/ComponentTemplate.h"

namespace mireo {

class LightTemplate : public ComponentTemplate {
public:
    struct Reserved16 {
        uint64_t low = 0;
        uint64_t high = 0;
    };

    ModuleTemplate* Clone() const override { return new LightTemplate(); }

    // Never called by the host; they keep their places in the operation order.
    virtual int32_t ReservedLightOperation1() const { return 0; }
    virtual int32_t ReservedLightOperation2() const { return 0; }
    virtual int32_t ReservedLightOperation3() const { return 0; }
    virtual Reserved16 ReservedLightOperation4() const { return Reserved16(); }
    virtual int32_t FindComponent(const char* name) const { return FindComponentByName(name); }
};

using DefaultLightTemplate = LightTemplate;

}  // namespace mireo
