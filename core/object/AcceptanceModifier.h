#pragma once
// Base of acceptance modifiers (kind 22). An acceptance modifier decides,
// hit by hit, whether a ray that reaches a model really hits it. An object
// of the base alone is the null acceptance modifier: it accepts every hit
// with full opacity, and callers skip it.

#include <cstdint>

#include "core/object/Object.h"

namespace mireo {

class BSDF;
struct IntersectionRecord;
struct ShadingPoint;

class AcceptanceModifier : public Object {
public:
    // Usage code of the selected texture link.
    static constexpr int32_t kTextureUsage = 13;

    AcceptanceModifier() = default;
    AcceptanceModifier(const AcceptanceModifier& other) = default;
    ~AcceptanceModifier() override;

    ObjectKind GetKind() const override;
    void Duplicate(ObjectRef& out) const override;

    // True when no hit is ever rejected; such models skip the hit test.
    virtual bool AcceptsAllHits() const;
    // Whether a candidate hit counts; false lets the ray pass through.
    virtual bool AcceptHit(const ShadingPoint& point) const;
    // The factor on the weight of a hit.
    virtual float GetOpacity(const ShadingPoint& point) const;
    // Lets the modifier change an appearance's render material (it may
    // replace or create it); false when the slot holds a non-material.
    virtual bool PrepareMaterial(ObjectRef* renderMaterial);
    virtual bool PrepareBSDF(BSDF& bsdf);
    virtual uint32_t GetSubModifierCount() const;
    virtual ObjectRef* GetSubModifierSlot(uint32_t index);
    // Texture links; the const form forwards to the other.
    virtual uint32_t GetTextureLinkCount() const;
    virtual const ObjectRef* GetTextureLinkConst(uint32_t index) const;
    virtual ObjectRef* GetTextureLink(uint32_t index);
    virtual uint32_t MapIndex(uint32_t index) const;
    // The first link, or the shared empty reference; never null.
    virtual const ObjectRef* GetSelectedTextureLink(int32_t* usage) const;
    virtual bool Query13() const;

    // The hit test and the opacity on a traversal's hit record.
    bool AcceptHit(const IntersectionRecord& hit) const;
    float GetOpacity(const IntersectionRecord& hit) const;
};

// The shading point of a hit record: surface parameters, position, shading
// frame, projections, shape and the model's frame.
void FillShadingPoint(ShadingPoint& point, const IntersectionRecord& hit);

}  // namespace mireo
