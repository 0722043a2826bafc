#pragma once
// Base of value modifiers (kind 24), the animated values. An object of the
// base alone is the null value modifier: no keys, and every value passes
// through unchanged.

#include <cstdint>

#include "core/object/Object.h"

namespace mireo {

class ValueModifier : public Object {
public:
    // The duration the base reports, as the null motion does.
    static constexpr float kDefaultDuration = 200.0f;

    ValueModifier() = default;
    ValueModifier(const ValueModifier& other) = default;
    ~ValueModifier() override;

    ObjectKind GetKind() const override;
    String GetClassName() const override;

    virtual bool Query1() const;
    // Key id, time and value of key i: -1, 0 and 0 without keys.
    virtual int32_t GetKeyId(uint32_t index) const;
    virtual float GetKeyTime(uint32_t index) const;
    virtual float GetKeyValue(uint32_t index) const;
    // Queries and settings whose meaning the value modules give; their base
    // answers.
    virtual bool Query5() const;
    virtual bool Query6() const;
    virtual bool Query7() const;
    virtual bool Query8() const;
    virtual bool Query9() const;
    virtual void Setter10(bool value);
    virtual bool Query11() const;
    virtual void Setter12(bool value);
    virtual bool Query13() const;
    virtual void Setter14(bool value);
    virtual float GetDuration() const;
    virtual void SetDuration(float duration);
    // The value at a time: unchanged by the base.
    virtual float ModifyValue(float time, float value) const;
    // Multiplies the keys by a factor; no keys here.
    virtual void Scale(float factor);
};

}  // namespace mireo
