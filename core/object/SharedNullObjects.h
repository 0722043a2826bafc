#pragma once
// The shared null objects of the kind bases: what an empty material,
// emittance, medium, modifier or texture reference reads.

#include "core/object/AcceptanceModifier.h"
#include "core/object/Emittance.h"
#include "core/object/IntersectionModifier.h"
#include "core/object/MaterialObject.h"
#include "core/object/MediumObject.h"
#include "core/object/ShapeModifier.h"
#include "core/object/StaticDefault.h"
#include "core/object/TextureObject.h"
#include "core/object/ValueModifier.h"

namespace mireo {

inline MaterialObject& SharedNullMaterial()
{
    return SharedDefaultSlot<MaterialObject, DefaultRank::SharedNullMaterial>::Get();
}
inline Emittance& SharedNullEmittance()
{
    return SharedDefaultSlot<Emittance, DefaultRank::SharedNullEmittance>::Get();
}
inline MediumObject& SharedNullMedium()
{
    return SharedDefaultSlot<MediumObject, DefaultRank::SharedNullMedium>::Get();
}
inline AcceptanceModifier& SharedNullAcceptanceModifier()
{
    return SharedDefaultSlot<AcceptanceModifier, DefaultRank::SharedNullAcceptanceModifier>::Get();
}
inline IntersectionModifier& SharedNullIntersectionModifier()
{
    return SharedDefaultSlot<IntersectionModifier, DefaultRank::SharedNullIntersectionModifier>::Get();
}
inline ShapeModifier& SharedNullShapeModifier()
{
    return SharedDefaultSlot<ShapeModifier, DefaultRank::SharedNullShapeModifier>::Get();
}
inline ValueModifier& SharedNullValueModifier()
{
    return SharedDefaultSlot<ValueModifier, DefaultRank::SharedNullValueModifier>::Get();
}
inline TextureObject& SharedNullTexture()
{
    return SharedDefaultSlot<TextureObject, DefaultRank::SharedNullTexture>::Get();
}

template <>
struct SharedDefaultOf<MaterialObject> {
    static MaterialObject& Get() { return SharedNullMaterial(); }
};
template <>
struct SharedDefaultOf<Emittance> {
    static Emittance& Get() { return SharedNullEmittance(); }
};
template <>
struct SharedDefaultOf<MediumObject> {
    static MediumObject& Get() { return SharedNullMedium(); }
};
template <>
struct SharedDefaultOf<AcceptanceModifier> {
    static AcceptanceModifier& Get() { return SharedNullAcceptanceModifier(); }
};
template <>
struct SharedDefaultOf<IntersectionModifier> {
    static IntersectionModifier& Get() { return SharedNullIntersectionModifier(); }
};
template <>
struct SharedDefaultOf<ShapeModifier> {
    static ShapeModifier& Get() { return SharedNullShapeModifier(); }
};
template <>
struct SharedDefaultOf<ValueModifier> {
    static ValueModifier& Get() { return SharedNullValueModifier(); }
};
template <>
struct SharedDefaultOf<TextureObject> {
    static TextureObject& Get() { return SharedNullTexture(); }
};

}  // namespace mireo
