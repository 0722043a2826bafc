#pragma once
// Base of intersection modifiers (kind 21). An object of the base alone is
// the null intersection modifier: it changes nothing and has no links.

#include <cstdint>

#include "core/object/Object.h"

namespace mireo {

struct ShadingPoint;

class IntersectionModifier : public Object {
public:
    // Usage code of the selected texture link.
    static constexpr int32_t kTextureUsage = 9;

    IntersectionModifier() = default;
    IntersectionModifier(const IntersectionModifier& other) = default;
    ~IntersectionModifier() override;

    ObjectKind GetKind() const override;
    void Duplicate(ObjectRef& out) const override;

    // Bit of ShadingPoint::cacheFlags: a modifier has perturbed the shading
    // normal.
    static constexpr uint8_t kNormalPerturbed = 2;

    // Changes the shading of one hit (its frame); the base changes nothing.
    // Runs on every render thread at once: it writes only to the point.
    virtual bool ModifyIntersection(ShadingPoint& point) const;
    virtual uint32_t GetSubModifierCount() const;
    virtual ObjectRef* GetSubModifierSlot(uint32_t index);
    // Texture links; the const form forwards to the other.
    virtual uint32_t GetTextureLinkCount() const;
    virtual const ObjectRef* GetTextureLinkConst(uint32_t index) const;
    virtual ObjectRef* GetTextureLink(uint32_t index);
    virtual uint32_t MapIndex(uint32_t index) const;
    // The first link, or the shared empty reference; never null.
    virtual const ObjectRef* GetSelectedTextureLink(int32_t* usage) const;
    virtual bool Query9() const;
};

}  // namespace mireo
