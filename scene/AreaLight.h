#pragma once
// "Area Light": the emitter object the material editor puts into the
// appearance it edits, so that one page switches a material's glow between
// a Lambertian light (its Diffuse Light part) and a photometric one (its IES
// Light part) and edits the appearance's own emitter settings beside it.
// Parameter writes go to both parts and the appearance; reads are answered
// by the first that knows the name. It never renders as itself: its clone
// is nothing and its duplicate is a plain copy of the part in use.
//
// The appearance is held by a counted reference; while the appearance holds
// this object as its emittance the two keep each other alive until
// ReleaseReferences (or the editor) lets go of the appearance.

#include "core/object/Emittance.h"
#include "scene/DiffuseLight.h"
#include "scene/IesLight.h"

namespace mireo {

class Appearance;

class AreaLight : public Emittance {
public:
    static constexpr const char* kClassName = "Area Light";

    AreaLight() = default;
    // Both parts at their defaults, diffuse mode, the appearance referenced;
    // a "Diffuse Light" goes to the diffuse part and lends its colour
    // texture to the IES part, an "IES Light" goes to the IES part (IES
    // mode) and lends its colour texture to the diffuse part; any other
    // emittance leaves the defaults.
    AreaLight(const Object* emittance, const ObjectRef& appearance);

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(); }
    bool IsEmpty() const override { return false; }
    void Clone(ObjectRef& out) const override { out.Release(); }
    void Duplicate(ObjectRef& out) const override;
    void ReleaseReferences() override { appearance.Release(); }

    // The Color child of the diffuse part, whatever the index.
    uint32_t GetChildCount() const override { return 1; }
    const ObjectRef* GetChildSlotConst(uint32_t) const override { return diffusePart.GetChildSlotConst(0); }
    ObjectRef* GetChildSlot(uint32_t) override { return diffusePart.GetChildSlot(0); }
    String GetChildName(uint32_t) const override { return diffusePart.GetChildName(0); }
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;

    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;
    bool GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                           ObjectStack* stack) override;

    // One group "Emittance" of fourteen items, whatever the group index.
    uint32_t GetUiGroupCount() const override { return 1; }
    String GetUiGroupName(uint32_t) const override { return String("Emittance"); }
    uint32_t GetUiGroupSize(uint32_t) const override { return 14; }
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    // Those of the part in use.
    float GetAreaFactor(float area) const override { return InUse().GetAreaFactor(area); }
    const Emitter* GetEmitterConst() const override { return InUse().GetEmitterConst(); }
    Emitter* GetEmitter() override { return InUse().GetEmitter(); }

    DiffuseLight diffusePart;
    IesLight iesPart;
    bool iesMode = false;
    ObjectRef appearance;

private:
    const Emittance& InUse() const
    {
        return iesMode ? static_cast<const Emittance&>(iesPart) : static_cast<const Emittance&>(diffusePart);
    }
    Emittance& InUse() { return iesMode ? static_cast<Emittance&>(iesPart) : static_cast<Emittance&>(diffusePart); }
    // The linked appearance, or a default one to read.
    Appearance& AppearanceToRead() const;
    // The linked appearance, a new one linked first when there is none.
    Appearance& AppearanceToWrite();
};

// What the material editor does before it shows the emitter page of an
// appearance (a new appearance is made when the slot is empty): an "Area
// Light" with a real emitter stays; another light becomes an Area Light
// built from it; without one a new Area Light with one new white Constant
// Texture as "./Color/" of both parts. Answers the appearance's Area Light.
AreaLight& EnsureAreaLight(ObjectRef& appearanceSlot);

}  // namespace mireo
