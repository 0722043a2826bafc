#pragma once
// Base of media (kind 20). An object of the base alone is the null medium:
// with its absorption switch off it is empty and absorbs nothing.

#include <cstdint>

#include "core/object/Object.h"
#include "core/object/Ref.h"
#include "core/object/SpectralFunction.h"

namespace mireo {

struct GatheredModelEntry;
struct RayState;
struct RaySegment;
struct Spectrum;

class MediumObject : public Object {
public:
    // The component bit of scattering inside a medium, and the mask that
    // EvaluateWithPdf evaluates (with the diffuse and glossy bits).
    static constexpr uint32_t kScatteringComponent = 0x1000u;
    static constexpr uint32_t kEvaluationMask = 0x101Eu;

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

    // The render-time operations of media. wo and wi are unit directions
    // that both point away from the position (wo back along the path, wi on
    // along it); the owner is the gathered model whose appearance holds the
    // medium, null for the global medium. Results go into the query:
    // eventProbability (the probability of an interaction), pdf and
    // reversePdf (densities), sampledComponent and componentWeight.

    // Eight-band transmittance between two points; false (out untouched)
    // when the medium does not attenuate. The base absorbs.
    virtual bool Transmittance(const double a[3], const double b[3], RayState& query, Spectrum& out,
                               const GatheredModelEntry* owner) const;
    virtual uint32_t ReservedZero() const { return 0; }
    // Scattering coefficient times phase function when the mask holds
    // kScatteringComponent; answers the evaluated bits (0: out untouched).
    virtual uint32_t EvaluateScattering(const float wo[3], const double position[3], RayState& query,
                                        const float wi[3], Spectrum& out, const GatheredModelEntry* owner,
                                        uint32_t mask) const;
    // The scattering coefficient at a position (component kScatteringComponent).
    virtual bool GetScatteringCoefficient(const float direction[3], const double position[3], RayState& query,
                                          Spectrum& out, const GatheredModelEntry* owner,
                                          uint32_t component) const;
    // Free-path sampling on a segment: true with an interaction point and
    // its weight (already divided by the density); false with the weight of
    // passing the whole segment. Writes eventProbability and pdf.
    virtual bool SampleDistance(const RaySegment& segment, RayState& query, double point[3], Spectrum& weight,
                                const GatheredModelEntry* owner) const;
    // A phase-function direction at an interaction point (after the
    // survival roulette); writes the densities and eventProbability.
    virtual bool SampleDirection(const float wo[3], const double position[3], RayState& query, float wi[3],
                                 Spectrum& weight, const GatheredModelEntry* owner) const;
    // EvaluateScattering with DirectionPdf as both densities and the blend
    // weight as component weight; false (nothing written) at zero density.
    virtual bool EvaluateWithPdf(const float wo[3], const double position[3], RayState& query, const float wi[3],
                                 Spectrum& out, const GatheredModelEntry* owner) const;
    // Density of stopping exactly at the segment's end.
    virtual float DistancePdf(const RaySegment& segment, RayState& query, const GatheredModelEntry* owner) const;
    // Probability of stopping before the segment's end.
    virtual float InteractionProbability(const RaySegment& segment, RayState& query,
                                         const GatheredModelEntry* owner) const;
    // Survival probability times the sampling density of wi.
    virtual float DirectionPdf(const float wo[3], const double position[3], RayState& query, const float wi[3],
                               const GatheredModelEntry* owner, uint8_t reverse) const;
    virtual float ContinuationProbability(const float direction[3], const double position[3], RayState& query,
                                          const GatheredModelEntry* owner) const;
    virtual float GetBlendWeight(const float wo[3], const double position[3], const float wi[3],
                                 uint32_t mask) const;
    // Final preparation before a render; nothing in the base.
    virtual void Prepare() {}
    // Switch and coefficient to 0, spectrum released.
    virtual void ClearAbsorption();
    // Switch on with a constant extinction coefficient k and, when given, k
    // as a function of wavelength (nm), which replaces the constant. The new
    // function is referenced before the old one is released.
    virtual bool SetAbsorption(float coefficient, const Ref<SpectralFunction>& spectrum);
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

    // Property bits: 1 attenuates, 2 scatters; the base attenuates while
    // its switch is on.
    virtual uint32_t GetInteractionFlags() const { return absorptionSwitch_ != 0 ? 1u : 0u; }

    // True when the medium changes nothing along a ray (the base).
    virtual bool HasNoEffect() const { return true; }

    // The absorption law of a complex refractive index n + ik: exp(-4 pi k d
    // / lambda) over the distance d (m) at the wavelength lambda (nm) of each
    // band of out; a constant k is taken at 550 nm for every band. False
    // (out untouched) when the switch is off or there is no positive k.
    bool EvaluateAbsorptionTransmittance(const double a[3], const double b[3], const RayState* query,
                                         Spectrum& out) const;

    float GetAbsorptionCoefficient() const { return absorptionCoefficient_; }
    const Ref<SpectralFunction>& GetAbsorptionSpectrum() const { return absorptionSpectrum_; }

protected:
    int32_t absorptionSwitch_ = 0;
    float absorptionCoefficient_ = 0.0f;
    Ref<SpectralFunction> absorptionSpectrum_;
};

}  // namespace mireo
