#pragma once
// Base of the modellers (kind 9) of the kernel's Modellers list; an object
// of the base alone is the null modeller.

#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

class Modeller : public Object {
public:
    Modeller() = default;

    ObjectKind GetKind() const override { return KindModeller; }
    String GetClassName() const override { return String("Null Modeller"); }
};

// An empty entry of the kernel's Modellers list.
inline Modeller& SharedNullModeller()
{
    return SharedDefaultSlot<Modeller, DefaultRank::SharedNullModeller>::Get();
}
template <>
struct SharedDefaultOf<Modeller> {
    static Modeller& Get() { return SharedNullModeller(); }
};

}  // namespace mireo
