#pragma once
// Base of media (kind 20). An object of the base alone is the null medium:
// with its absorption switch off it is empty and absorbs nothing.

#include <cstdint>

#include "core/object/Object.h"

namespace mireo {

class QueryContext;
struct Spectrum;

class MediumObject : public Object {
public:
    MediumObject() = default;
    MediumObject(const MediumObject& other) = default;
    ~MediumObject() override;

    ObjectKind GetKind() const override;
    String GetClassName() const override;
    // Empty without absorption: switch off, or a coefficient of exactly 0
    // (a NaN is not zero) and no absorption spectrum.
    bool IsEmpty() const override;
    void Duplicate(ObjectRef& out) const override;
    // A copy of the base medium (a spectral absorption is shared).
    void Clone(ObjectRef& out) const override;

    // Eight-band absorption transmittance between two points; false (out
    // untouched) when the absorption switch is off.
    virtual bool Transmittance(const double a[3], const double b[3], const QueryContext* query,
                               Spectrum& out) const;
    // Queries whose meaning the medium modules give; their base answers.
    virtual bool Query2() const;
    virtual bool Query3() const;
    virtual bool Query4() const;
    // Clears the first 32-bit word of the record, answers false.
    virtual bool QueryRecord5(uint32_t record[1]) const;
    // Clears the first two 32-bit words of the record, answers false.
    virtual bool QueryRecord6(uint32_t record[2]) const;
    virtual bool Query7() const;
    virtual float RealQuery8() const;
    virtual float RealQuery9() const;
    virtual float RealQuery10() const;
    virtual float RealQuery11() const;
    virtual float RealQuery12() const;
    virtual void Notify();
    // Switch and coefficient to 0, spectrum released.
    virtual void ClearAbsorption();
    // Switch on; the new spectrum (may be null) is referenced before the old
    // one is released.
    virtual bool SetAbsorption(float coefficient, const ObjectRef& spectrum);
    virtual bool Query16() const;
    virtual bool Query17() const;
    virtual bool HasAbsorption() const;
    virtual bool Query19() const;
    // Usage code 0 and the shared empty reference.
    virtual const ObjectRef* GetSelectedTextureLink(int32_t* usage) const;
    virtual bool Query21() const;
    virtual ObjectRefArray CollectObjects() const;
    // The outside data files the object needs; a pack file carries them.
    virtual StringArray GetReferencedFiles() const { return StringArray(); }

    // Property bits: 1 absorbing, 2 scattering; the base absorbs while its
    // switch is on.
    virtual uint32_t GetFlags() const { return absorptionSwitch_ != 0 ? 1u : 0u; }

    // True when the medium changes nothing along a ray (the base).
    virtual bool HasNoEffect() const { return true; }
    // Final preparation before a render; nothing in the base.
    virtual void Prepare() {}

    float GetAbsorptionCoefficient() const { return absorptionCoefficient_; }
    const ObjectRef& GetAbsorptionSpectrum() const { return absorptionSpectrum_; }

protected:
    int32_t absorptionSwitch_ = 0;
    float absorptionCoefficient_ = 0.0f;
    ObjectRef absorptionSpectrum_;
};

}  // namespace mireo
