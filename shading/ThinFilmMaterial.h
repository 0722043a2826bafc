#pragma once
// The "Thin Film Material": a thin transmitting film of an index and
// thickness. Here: its link, parameters and BSDF type.

#include <cstdint>

#include "core/object/MaterialObject.h"
#include "core/object/BSDF.h"

namespace mireo {

class ThinFilmMaterial : public MaterialObject {
public:
    static constexpr const char* kClassName = "Thin Film Material";
    static constexpr uint32_t kType = 9;

    ThinFilmMaterial() = default;
    ThinFilmMaterial(const ObjectRef& transmittance, float index) : ior(index) { this->transmittance = transmittance; }

    String GetClassName() const override { return String(kClassName); }
    void Clone(ObjectRef& out) const override;
    uint32_t GetChildCount() const override { return 1; }
    uint32_t GetAllChildCount() const override { return 1; }
    const ObjectRef* GetChildSlotConst(uint32_t index) const override { return index == 0 ? &transmittance : nullptr; }
    ObjectRef* GetChildSlot(uint32_t index) override { return index == 0 ? &transmittance : nullptr; }
    String GetChildName(uint32_t index) const override { return index == 0 ? String("Transmittance") : String(); }
    ObjectKind GetChildKind(uint32_t index) const override
    {
        return index == 0 ? KindTexture : MaterialObject::GetChildKind(index);
    }
    uint32_t GetTextureLinkCount() const override { return 1; }
    ObjectRef* GetTextureLink(uint32_t index) override { return GetChildSlot(index); }
    const BSDF* GetBsdfSlotConst() const override { return &bsdf_; }
    BSDF* GetBsdfSlot() override { return &bsdf_; }
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    ObjectRef transmittance;
    float ior = 1.52f;
    // Nanometres.
    float thickness = 500.0f;

private:
    class Bsdf : public BSDF {
    public:
        uint32_t GetType() const override { return kType; }
    };
    Bsdf bsdf_;
};

}  // namespace mireo
