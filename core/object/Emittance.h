#pragma once
// Base of emittances (kind 19). An object of the base alone is the null
// emittance: the shared default emitter and no texture links.

#include <cstdint>

#include "core/object/ColorRetrieval.h"
#include "core/object/Object.h"

namespace mireo {

class Emitter;

// Units of an emittance's power; per-area units give it per square metre of
// emitting surface.
enum EmissionUnit : int32_t {
    UnitWatts = 0,
    UnitWattsPerArea = 1,
    UnitWattsPerSteradian = 2,
    UnitWattsPerSteradianArea = 3,
    UnitLumens = 4,
    UnitLumensPerArea = 5,
    UnitCandelas = 6,
    UnitCandelasPerArea = 7,
    UnitWattsPerNanometre = 8,
    UnitWattsPerNanometreArea = 9,
    UnitWattsPerNanometreSteradian = 10,
    UnitWattsPerNanometreSteradianArea = 11,
    EmissionUnitCount = 12,
};

class Emittance : public Object {
public:
    // Usage code of the selected texture link.
    static constexpr int32_t kTextureUsage = 15;
    // 1/683 in single precision: watts per lumen at 555 nm.
    static constexpr float kWattsPerLumen = 0.0014641288f;

    Emittance() = default;
    Emittance(const Emittance& other) = default;
    ~Emittance() override;

    ObjectKind GetKind() const override;
    void Duplicate(ObjectRef& out) const override;
    // "Unit" only.
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    // "Attenuation", "Unit" and "Unit (PL)".
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;
    // "Efficacy": 0..683 in steps of 1 (a guide for editors only).
    bool GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                           ObjectStack* stack) override;

    // The scale that spreads a per-light power over an emitting surface of
    // the given area: 1/area for per-light units and a positive area, else 1.
    virtual float GetAreaFactor(float area) const;
    // Sets the emitter's intensity before a render: to v when v > 0, else
    // from the power in its unit, normalised by the colour's luminance for
    // the photometric and watt units.
    virtual void PrepareEmitter(float v);
    // The render emitter.
    virtual const Emitter* GetEmitterConst() const;
    virtual Emitter* GetEmitter();
    // Sub-emittances.
    virtual uint32_t GetSubEmittanceCount() const;
    virtual ObjectRef* GetSubEmittanceSlot(uint32_t index);
    // Texture links and the evaluator kept for each; the const forms
    // forward to the others.
    virtual uint32_t GetTextureLinkCount() const;
    virtual const ObjectRef* GetTextureLinkConst(uint32_t index) const;
    virtual ObjectRef* GetTextureLink(uint32_t index);
    virtual const ObjectRef* GetRenderObjectSlotConst(uint32_t index) const;
    virtual ObjectRef* GetRenderObjectSlot(uint32_t index);
    // Link 0 when there are links, else the shared empty reference.
    virtual const ObjectRef* GetSelectedTextureLink(int32_t* usage) const;
    virtual int32_t Query13() const;
    virtual ObjectRefArray CollectObjects() const;
    // The outside data files the object needs; a pack file carries them.
    virtual StringArray GetReferencedFiles() const { return StringArray(); }
    virtual uint32_t MapIndex(uint32_t index) const;
    // The emitter's attenuation as "None", "Inverse", "Inverse Square" or
    // three numbers; setting reads those names or up to three numbers.
    virtual bool SetAttenuationText(const String& text);
    virtual String GetAttenuationText() const;

    // The intensity per unit colour luminance that emits the power in the
    // unit of this emittance, for an emitter of the given angular extent.
    float ConvertPower(float power, float efficacy, float angularExtent) const;
    // Luminance (683 x integral of colour x y-bar) of the colour the emitter
    // normalises by; 1 without a colour.
    virtual float GetColorLuminance() const { return 1.0f; }

    // Unit names: as read, and in the order editors offer them.
    static const char* UnitName(uint32_t unit);
    static int32_t FindUnit(const String& name);

    // Code of the unit the power is given in (an EmissionUnit).
    uint32_t powerUnit = UnitWatts;

    // The class-wide colour-retrieval settings of all emittance modules.
    static void SetColorRetrieval(ColorConversion conversion, float real, bool squaring);
    static const ColorRetrieval& GetColorRetrieval() { return colorRetrieval_; }

private:
    static inline ColorRetrieval colorRetrieval_;
};

}  // namespace mireo
