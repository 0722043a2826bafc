#pragma once
// A light (kind 13): places an emittance in the scene with a frame and the
// switches renderers read for it (shadows, photons, sun, layer, shadow-ray
// limits). A light with child lights is a light group; every member keeps
// its own world frame.

#include <cstdint>

#include "core/object/Frame.h"
#include "core/object/Object.h"
#include "core/object/StaticDefault.h"

namespace mireo {

// Raised whenever a light's or a model's layer changes; the viewport's paint
// recomputes the scene's layer mask and clears it. Plain byte, no locking.
inline uint8_t LayersChangedFlag = 0;

class Light : public Object {
public:
    static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

    Light() = default;
    // A light around an emittance (one count added) with the frame and the
    // three switches; every other field at its default.
    static Light* ConstructWithEmittance(const ObjectRef& emittance, const Frame& frame, bool enabled,
                                         bool noShadow, bool softShadow);

    ObjectKind GetKind() const override { return KindLight; }
    String GetClassName() const override { return String("Light"); }
    bool SetEnabled(bool on) override
    {
        enabled = on ? 1 : 0;
        return true;
    }
    bool IsEnabled() const override { return enabled != 0; }

    // A deep copy: the emittance, the motion and every child light are
    // cloned; the interface appearance is shared.
    void Clone(ObjectRef& out) const override;

    // Child 0 the emittance slot, 1 the motion slot, 2.. the child lights.
    uint32_t GetChildCount() const override { return childLights.Count() + 2; }
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    // By the kind of the object: an emittance, a motion or a child light
    // (appended). A "./#<type>/..." name reaches the emittances of that
    // emitter type instead and answers none.
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;

    // "./<emittance>/Set <emitter class>" for every emitter class of the
    // context's registry, then "./<emittance>/Reset"; "Group $G$A..." and
    // "Ungroup $G" on the child lights (LightMessages.cpp).
    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;

    // Parameters by name (LightParameters.cpp).
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    String GetParameterHelp(const String& name, ObjectStack* stack) override;
    // "./#<type>/<rest>" paths of a group reach the emittances of that
    // emitter type; ".../Unit" options are the per-light units.
    bool GetParameterAt(const String& path, Variant& value, ObjectStack* stack) override;
    bool SetParameterAt(const String& path, const Variant& value, ObjectStack* stack) override;
    StringArray GetParameterOptionsAt(const String& path, ObjectStack* stack) override;
    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    // Composes t after the frame (orthonormalised when it scales or shears;
    // a scaling t scales the focus distance and reaches the motion);
    // recursive moves the child lights too.
    void Transform(const Frame& t, bool recursive);
    // Composes delta after the frame of every descendant, not this light's.
    void ApplyToDescendants(const Frame& delta);
    // The box of the origin, or of the descendants' origins for a group
    // (depth levels deep, a negative depth for no limit); false for a group
    // at depth 0 or without answers.
    bool GetBoundingBox(float lo[3], float hi[3], const Frame* parent, int32_t depth) const;
    // Multiplies the emittance's "Power"; false when it has none.
    bool ScalePower(float factor);
    // Layer (0..31) of this light and every descendant; raises LayersChangedFlag.
    uint32_t SetLayer(uint32_t value);
    // The bit of the light's layer OR-ed with the masks of its child lights.
    uint32_t GetLayerMask() const;
    // The emittance, a plain Emittance put in an empty slot first.
    Object& EnsureEmittance();
    // The emitter type of the emittance, 0 without one.
    uint32_t GetEmitterType() const;
    // "./#<type>/..." handling of SetChildByName, needing no child lights.
    bool SetChildByEmitterType(uint32_t type, const String& rest, const ObjectRef& reference, ObjectKind kind);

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

    // The Emittance (kind 19); empty for none.
    ObjectRef emittance;
    Frame frame = Frame::Identity;
    // "Enabled", "Shadow" (the negation of the stored no-shadow flag) and
    // "Soft Shadow".
    uint8_t enabled = 1;
    uint8_t shadow = 1;
    uint8_t softShadow = 0;
    uint8_t negativeLight = 0;
    uint8_t globalPhotons = 1;
    uint8_t causticPhotons = 1;
    // "Sun" (bit 0) and "Manual Sun" (bit 1).
    uint8_t sunFlags = 0;
    // "Layer": the low 5 bits; writes keep the bits above.
    uint32_t layer = 0;
    // Distance along the Z axis to the light's target.
    float focusDistance = 4.0f;
    float radiusMultiplier = 1.0f;
    // "Radius": the soft-shadow sphere radius in metres.
    float radius = 0.2f;
    int32_t minRays = 8;
    int32_t maxRays = 100;
    uint16_t lightBufferIndex = 0;
    // The motion (a Position Modifier, kind 23).
    ObjectRef motion;
    ObjectRef interfaceAppearance;
    ObjectRefArray childLights;
};

// Index of the first light of the list with the name, or Light::kNoIndex.
uint32_t FindLightIndexByName(const String& name, const ObjectRefArray& lights);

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
