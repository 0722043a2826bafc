#pragma once
// Base of intersection modifiers (kind 21). An object of the base alone is
// the null intersection modifier: it changes nothing and has no links.

#include <cstdint>

#include "core/object/Object.h"

namespace mireo {

class IntersectionModifier : public Object {
public:
    // Usage code of the selected texture link.
    static constexpr int32_t kTextureUsage = 9;

    IntersectionModifier() = default;
    IntersectionModifier(const IntersectionModifier& other) = default;
    ~IntersectionModifier() override;

    ObjectKind GetKind() const override;
    void Duplicate(ObjectRef& out) const override;

    // Queries whose meaning the modifier modules give; their base answers.
    virtual bool Query1() const;
    virtual bool Query2() const;
    virtual bool Query3() const;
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
