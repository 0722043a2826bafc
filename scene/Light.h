#pragma once
// A light (kind 13): a placed emittance.

#include "core/object/Frame.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Light : public Object {
public:
    Light() = default;

    ObjectKind GetKind() const override { return KindLight; }

    Frame frame = Frame::Identity;
};

// Stands in for an empty light reference.
inline Light& SharedDefaultLight()
{
    return SharedDefaultSlot<Light, DefaultRank::SharedDefaultLight>::Get();
}
template <>
struct SharedDefaultOf<Light> {
    static Light& Get() { return SharedDefaultLight(); }
};

}  // namespace mireo
