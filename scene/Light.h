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
    String GetClassName() const override { return String("Light"); }

    // The same label, revision and members (child lights shared).
    void Clone(ObjectRef& out) const override
    {
        auto* copy = new Light(*this);
        copy->SetRevisionCounter(GetRevisionCounter());
        out.ResetNew(copy);
    }
    // Composes t after the frame; recursive moves the child lights too
    // (an empty child slot gets a default Light first).
    void Transform(const Frame& t, bool recursive)
    {
        t.Compose(frame, frame);
        if (!recursive) {
            return;
        }
        for (ObjectRef& slot : childLights) {
            if (slot.IsEmpty()) {
                slot.ResetNew(new Light());
            }
            if (auto* child = dynamic_cast<Light*>(slot.Get())) {
                child->Transform(t, true);
            }
        }
    }
    // The label, one more revision, then every member (references shared).
    Light& CopyAssign(const Light& source)
    {
        if (this != &source) {
            *this = source;
            RaiseRevision();
        }
        return *this;
    }

    // Bits of sunFlags.
    static constexpr uint8_t kSunBit = 1u;
    static constexpr uint8_t kManualSunBit = 2u;

    Frame frame = Frame::Identity;
    // The Emittance (kind 19); empty for none.
    ObjectRef emittance;
    // "Enabled", "Shadow" and "Soft Shadow".
    uint8_t enabled = 1;
    uint8_t shadow = 1;
    uint8_t softShadow = 0;
    // "Sun" (bit 0) and "Manual Sun" (bit 1).
    uint8_t sunFlags = 0;
    float radiusMultiplier = 1.0f;
    // "Radius": the soft-shadow sphere radius in metres.
    float radius = 0.2f;
    // The motion (a Position Modifier, kind 23).
    ObjectRef motion;
    ObjectRef interfaceAppearance;
    ObjectRefArray childLights;
    // "Layer": bit (layer & 31) of the layer masks.
    uint32_t layer = 0;

    // The bit of the light's layer OR-ed with the masks of its child lights.
    uint32_t GetLayerMask() const;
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

inline uint32_t Light::GetLayerMask() const
{
    uint32_t mask = 1u << (layer & 31u);
    for (const ObjectRef& child : childLights) {
        mask |= OrDefault<Light>(child).GetLayerMask();
    }
    return mask;
}

}  // namespace mireo
