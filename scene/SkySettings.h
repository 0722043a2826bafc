#pragma once
// A sky preset: the sun lights, the Global Settings and the Display that
// belong together. Children are stored by their kind, whatever their name.

#include "core/foundation/Array.h"
#include "core/object/Object.h"

namespace mireo {

class SkySettings : public Object {
public:
    SkySettings() = default;
    // The label and references to the same children.
    SkySettings(const SkySettings& source) = default;
    ~SkySettings() override;

    ObjectKind GetKind() const override;
    String GetClassName() const override;
    // Children: the sun lights, then the Global Settings and Display slots.
    uint32_t GetChildCount() const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    // A copy holding clones of the children.
    void Clone(ObjectRef& out) const override;
    // Lights (kind 13) are appended to the sun lights; Global Settings (28)
    // and a Display (8) replace the held one. Answers the slot that now holds
    // the child, or null for another kind; the name and kind are not read.
    ObjectRef* SetChildByName(const String& name, const ObjectRef& child, ObjectKind kind) override;

    ObjectRefArray& SunLights() { return sunLights_; }
    ObjectRef& GlobalSettingsSlot() { return globalSettings_; }
    ObjectRef& DisplaySlot() { return display_; }

private:
    ObjectRefArray sunLights_;
    ObjectRef globalSettings_;
    ObjectRef display_;
};

}  // namespace mireo
