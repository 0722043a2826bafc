#pragma once
// Base of acceptance modifiers (kind 22). An object of the base alone is the
// null acceptance modifier: it accepts every hit with full opacity.

#include <cstdint>

#include "core/object/Object.h"

namespace mireo {

struct IntersectionRecord;

class AcceptanceModifier : public Object {
public:
    // Usage code of the selected texture link.
    static constexpr int32_t kTextureUsage = 13;

    AcceptanceModifier() = default;
    AcceptanceModifier(const AcceptanceModifier& other) = default;
    ~AcceptanceModifier() override;

    ObjectKind GetKind() const override;
    void Duplicate(ObjectRef& out) const override;

    // True when every point is accepted alike; the base accepts all.
    virtual bool IsUniform() const { return true; }
    // Queries whose meaning the modifier modules give; their base answers.
    virtual bool Query1() const;
    virtual bool Query2() const;
    virtual float RealQuery3() const;
    virtual bool Query4() const;
    virtual bool Query5() const;
    virtual bool Query6() const;
    virtual bool Query7() const;
    // Texture links; the const form forwards to the other.
    virtual uint32_t GetTextureLinkCount() const;
    virtual const ObjectRef* GetTextureLinkConst(uint32_t index) const;
    virtual ObjectRef* GetTextureLink(uint32_t index);
    virtual uint32_t MapIndex(uint32_t index) const;
    // The first link, or the shared empty reference; never null.
    virtual const ObjectRef* GetSelectedTextureLink(int32_t* usage) const;
    // Whether a hit (its record from the surface parameters on) is kept;
    // the base keeps every hit.
    virtual bool Accepts(const IntersectionRecord& hit) const
    {
        (void)hit;
        return true;
    }
    // The factor on the emission of an emitting surface at a point; the
    // base leaves it whole.
    virtual float GetValue(const IntersectionRecord& hit) const
    {
        (void)hit;
        return 1.0f;
    }
    virtual bool Query13() const;
    // Lets the modifier change an appearance's render material (it may
    // replace or create it); the base changes nothing.
    virtual bool ApplyToMaterial(ObjectRef& renderMaterial)
    {
        (void)renderMaterial;
        return true;
    }
};

}  // namespace mireo
