#include "core/object/MediumObject.h"

#include <typeinfo>

#include <cmath>

#include "core/foundation/Spectrum.h"
#include "core/object/KindBase.h"
#include "core/object/RayState.h"

namespace mireo {

namespace {

// 4 pi x 1e9 / 550 and 4 pi x 1e9 (metres against nanometres).
constexpr float kAbsorptionAt550 = 22847946.0f;
constexpr float kFourPiPerNanometre = 1.2566371e10f;

}  // namespace

MediumObject::~MediumObject() = default;

ObjectKind MediumObject::GetKind() const
{
    return KindMedium;
}

String MediumObject::GetClassName() const
{
    return String("Medium");
}

bool MediumObject::IsEmpty() const
{
    if (absorptionSwitch_ == 0) {
        return true;
    }
    return absorptionCoefficient_ == 0.0f && !absorptionSpectrum_;
}

void MediumObject::Duplicate(ObjectRef& out) const
{
    DuplicateUnlessEmpty(*this, out);
}

void MediumObject::Clone(ObjectRef& out) const
{
    out.Release();
    if (typeid(*this) == typeid(MediumObject)) {
        out.InitNew(new MediumObject(*this));
    }
}

bool MediumObject::EvaluateAbsorptionTransmittance(const double a[3], const double b[3], const RayState*,
                                                   Spectrum& out) const
{
    if (absorptionSwitch_ == 0) {
        return false;
    }
    const double dx = b[0] - a[0];
    const double dy = b[1] - a[1];
    const double dz = b[2] - a[2];
    const float distance = float(std::sqrt(dx * dx + dy * dy + dz * dz));
    if (!absorptionSpectrum_) {
        if (!(absorptionCoefficient_ > 0.0f)) {
            return false;
        }
        // 4 pi 1e9 / 550: lengths in metres, the constant k taken at 550 nm.
        out.Fill(std::exp(-kAbsorptionAt550 * distance * absorptionCoefficient_));
        return true;
    }
    const float c = -kFourPiPerNanometre * distance;
    const SpectralFunction& k = *absorptionSpectrum_;
    for (int i = 0; i < Spectrum::kBands; ++i) {
        const float wavelength = out.basis->wavelength[i];
        out[i] = std::exp(k.ValueAt(wavelength) * c / wavelength);
    }
    return true;
}

bool MediumObject::Transmittance(const double a[3], const double b[3], RayState& query, Spectrum& out,
                                 const GatheredModelEntry*) const
{
    return EvaluateAbsorptionTransmittance(a, b, &query, out);
}

uint32_t MediumObject::EvaluateScattering(const float*, const double*, RayState&, const float*, Spectrum&,
                                          const GatheredModelEntry*, uint32_t) const
{
    return 0;
}

bool MediumObject::GetScatteringCoefficient(const float*, const double*, RayState&, Spectrum&,
                                            const GatheredModelEntry*, uint32_t) const
{
    return false;
}

bool MediumObject::SampleDistance(const RaySegment&, RayState& query, double*, Spectrum&,
                                  const GatheredModelEntry*) const
{
    query.eventProbability = 0.0f;
    return false;
}

bool MediumObject::SampleDirection(const float*, const double*, RayState& query, float*, Spectrum&,
                                   const GatheredModelEntry*) const
{
    query.pdf = 0.0f;
    query.eventProbability = 0.0f;
    return false;
}

bool MediumObject::EvaluateWithPdf(const float wo[3], const double position[3], RayState& query, const float wi[3],
                                   Spectrum& out, const GatheredModelEntry* owner) const
{
    const float density = DirectionPdf(wo, position, query, wi, owner, 0);
    if (!(density > 0.0f)) {
        return false;
    }
    // A medium scatters alike both ways.
    query.pdf = density;
    query.reversePdf = density;
    if (EvaluateScattering(wo, position, query, wi, out, owner, kEvaluationMask) == 0) {
        return false;
    }
    query.componentWeight = GetBlendWeight(wo, position, wi, kEvaluationMask);
    return true;
}

float MediumObject::DistancePdf(const RaySegment&, RayState&, const GatheredModelEntry*) const
{
    return 0.0f;
}

float MediumObject::InteractionProbability(const RaySegment&, RayState&, const GatheredModelEntry*) const
{
    return 0.0f;
}

float MediumObject::DirectionPdf(const float*, const double*, RayState&, const float*, const GatheredModelEntry*,
                                 uint8_t) const
{
    return 0.0f;
}

float MediumObject::ContinuationProbability(const float*, const double*, RayState&,
                                            const GatheredModelEntry*) const
{
    return 0.0f;
}

float MediumObject::GetBlendWeight(const float*, const double*, const float*, uint32_t) const
{
    return 1.0f;
}

void MediumObject::ClearAbsorption()
{
    absorptionSwitch_ = 0;
    absorptionCoefficient_ = 0.0f;
    absorptionSpectrum_.Release();
}

bool MediumObject::SetAbsorption(float coefficient, const Ref<SpectralFunction>& spectrum)
{
    absorptionSwitch_ = 1;
    absorptionCoefficient_ = coefficient;
    absorptionSpectrum_.Assign(spectrum.Get());  // adds before it releases
    return true;
}

bool MediumObject::Query16() const
{
    return false;
}

bool MediumObject::Query17() const
{
    return false;
}

bool MediumObject::HasAbsorption() const
{
    return absorptionSwitch_ != 0;
}

bool MediumObject::Query19() const
{
    return true;
}

const ObjectRef* MediumObject::GetSelectedTextureLink(int32_t* usage) const
{
    if (usage != nullptr) {
        *usage = 0;
    }
    return &SharedEmptyReference;
}

bool MediumObject::Query21() const
{
    return false;
}

ObjectRefArray MediumObject::CollectObjects() const
{
    return ObjectRefArray();
}

}  // namespace mireo
