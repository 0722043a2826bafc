#pragma once
// A homogeneous grey medium with isotropic scattering for the medium
// services and walks: extinction sigma per unit, the share albedo of it
// scattering (also the survival probability of a scattering event).

#include <cmath>

#include "core/foundation/Spectrum.h"
#include "core/object/Appearance.h"
#include "core/object/MediumObject.h"
#include "core/object/RaySegment.h"
#include "core/object/RayState.h"
#include "core/object/StaticDefault.h"
#include "shading/Sampler.h"

namespace mireo {

class GreyMedium : public MediumObject {
public:
    GreyMedium(float sigma, float albedo) : sigma_(sigma), albedo_(albedo) {}

    bool HasNoEffect() const override { return false; }
    uint32_t GetInteractionFlags() const override { return 3; }

    bool Transmittance(const double a[3], const double b[3], RayState&, Spectrum& out,
                       const GatheredModelEntry*) const override
    {
        out.Fill(std::exp(-sigma_ * float(Length(a, b))));
        return true;
    }
    bool SampleDistance(const RaySegment& segment, RayState& query, double point[3], Spectrum& weight,
                        const GatheredModelEntry*) const override
    {
        const double reach = Length(segment.origin, segment.further, true);
        const float u = std::fmin(query.sampler->Next1D(), 0.99999994f);
        const float d = -std::log(1.0f - u) / sigma_;
        if (segment.unbounded == 0 && d >= reach) {
            const float t = std::exp(-sigma_ * float(reach));
            weight.Fill(t);
            query.eventProbability = 1.0f - t;
            query.pdf = sigma_ * t;
            return false;
        }
        for (int k = 0; k < 3; ++k) point[k] = segment.origin[k] + segment.further[k] * (double(d) / reach);
        const float t = std::exp(-sigma_ * d);
        query.eventProbability = 1.0f - t;
        query.pdf = sigma_ * t;
        weight.Fill(1.0f / sigma_);
        return true;
    }
    bool SampleDirection(const float[3], const double[3], RayState& query, float wi[3], Spectrum& weight,
                         const GatheredModelEntry*) const override
    {
        query.eventProbability = albedo_;
        if (query.sampler->Next1D() > albedo_) {
            return false;
        }
        const float z = 2.0f * query.sampler->Next1D() - 1.0f;
        const float phi = 6.2831855f * query.sampler->Next1D();
        const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
        wi[0] = r * std::cos(phi), wi[1] = r * std::sin(phi), wi[2] = z;
        query.sampledComponent = kScatteringComponent;
        query.pdf = query.reversePdf = albedo_ / 12.566371f;
        weight.Fill(albedo_ * sigma_ / albedo_);
        return true;
    }
    float DistancePdf(const RaySegment& segment, RayState&, const GatheredModelEntry*) const override
    {
        return sigma_ * std::exp(-sigma_ * float(Length(segment.origin, segment.further, true)));
    }
    float InteractionProbability(const RaySegment& segment, RayState&, const GatheredModelEntry*) const override
    {
        return 1.0f - std::exp(-sigma_ * float(Length(segment.origin, segment.further, true)));
    }

private:
    static double Length(const double a[3], const double b[3], bool bIsOffset = false)
    {
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double d = bIsOffset ? b[k] : b[k] - a[k];
            sum += d * d;
        }
        return std::sqrt(sum);
    }

    float sigma_;
    float albedo_;
};

// A new appearance whose render-time medium is the given medium.
inline ObjectRef AppearanceWithMedium(MediumObject* medium)
{
    ObjectRef appearance;
    appearance.InitNew(new Appearance());
    static_cast<Appearance&>(*appearance).renderMedium.InitNew(medium);
    return appearance;
}

inline uintptr_t WordOf(const ObjectRef& appearance)
{
    return reinterpret_cast<uintptr_t>(appearance.Get());
}

}  // namespace mireo
