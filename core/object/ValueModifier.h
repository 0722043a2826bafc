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

    // Keys. Indices are not checked: callers pass one below GetKeyCount.
    virtual uint32_t GetKeyCount() const;
    // The key number at an index: all bits set without keys.
    virtual uint32_t GetKeyId(uint32_t index) const;
    virtual float GetKeyTime(uint32_t index) const;
    virtual float GetKeyValue(uint32_t index) const;
    // Gives the key with that number the time and value, inserting it when
    // no key has the number. Each key edit answers whether it was made.
    virtual bool SetKey(uint32_t keyNumber, float time, float value);
    virtual bool RemoveKey(uint32_t keyNumber);
    // Renumbers a key and gives it a new time, keeping its value.
    virtual bool MoveKey(uint32_t fromKey, uint32_t toKey, float time);
    virtual bool HasKey(uint32_t keyNumber) const;

    // Settings: a spline rather than straight lines; back to the first
    // key's value at the duration; times outside the keys repeat.
    virtual bool IsSmooth() const;
    virtual void SetSmooth(bool smooth);
    virtual bool IsClosed() const;
    virtual void SetClosed(bool closed);
    virtual bool IsPeriodic() const;
    virtual void SetPeriodic(bool periodic);
    virtual float GetDuration() const;
    virtual void SetDuration(float duration);
    // The value at a time; the owner passes its own fixed value as the
    // default, which the base answers unchanged.
    virtual float ModifyValue(float time, float defaultValue) const;
    // Multiplies the value of every key by a factor.
    virtual void Scale(float factor);
};

}  // namespace mireo
