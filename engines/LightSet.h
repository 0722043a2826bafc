#pragma once
// The lights a render samples, prepared from the scene. Used by one
// tracing context at a time.

#include "core/object/PlainRefCounted.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class LightSet : public PlainRefCounted {
public:
    LightSet() = default;
};

// Stands in for an empty light-set reference.
inline LightSet& SharedDefaultLightSet()
{
    return SharedDefaultSlot<LightSet, DefaultRank::SharedDefaultLightSet>::Get();
}
template <>
struct SharedDefaultOf<LightSet> {
    static LightSet& Get() { return SharedDefaultLightSet(); }
};

}  // namespace mireo
