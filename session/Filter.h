#pragma once
// Base of the image filters (kind 6) that the kernel prepares for a scene's
// Display; an object of the base alone is the null filter.

#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Filter : public Object {
public:
    Filter() = default;

    ObjectKind GetKind() const override { return KindFilter; }

    // Bit 0: the filter takes part in the pre-render check.
    virtual uint32_t GetState() { return 2; }
    virtual bool IsReady() { return true; }
};

// An empty entry of the kernel's filter list.
inline Filter& SharedNullFilter()
{
    return SharedDefaultSlot<Filter, DefaultRank::SharedNullFilter>::Get();
}
template <>
struct SharedDefaultOf<Filter> {
    static Filter& Get() { return SharedNullFilter(); }
};

}  // namespace mireo
