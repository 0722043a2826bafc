// The render-time operations of the Standard Medium: coefficients,
// transmittance, free-path sampling and its densities, phase-function
// scattering and the survival roulette.

#include <cfloat>
#include <cmath>

#include "core/object/Frame.h"
#include "core/object/GatheredModelEntry.h"
#include "core/object/Model.h"
#include "core/object/RaySegment.h"
#include "core/object/RayState.h"
#include "core/object/TextureEvaluator.h"
#include "shading/PhaseFunction.h"
#include "shading/Sampler.h"
#include "shading/StandardMedium.h"
#include "shading/TextureLink.h"

namespace mireo {

namespace {

constexpr int kBands = Spectrum::kBands;
constexpr float kColorFloor = 1e-5f;
constexpr float kColorCeiling = 0.99999f;
constexpr int kSteps = 8;
// How far an unbounded ray without interaction is attenuated.
constexpr double kFarDistance = 10000.0;

float Clamped(float c)
{
    return c < kColorFloor ? kColorFloor : (c > kColorCeiling ? kColorCeiling : c);
}

float Mean(const Spectrum& s)
{
    float sum = 0.0f;
    for (int i = 0; i < kBands; ++i) sum += s[i];
    return sum / float(kBands);
}

double Length(const double v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The texture space of a position: the owner's local space (world without one).
struct LocalPoint {
    float point[3];
    const TextureProjectionArray* projections = nullptr;

    LocalPoint(const double position[3], const GatheredModelEntry* owner)
    {
        double local[3] = {position[0], position[1], position[2]};
        if (owner != nullptr) {
            if (owner->frame != nullptr) owner->frame->ToLocal(local, position);
            if (const auto* model = dynamic_cast<const Model*>(owner->model.Get())) {
                projections = model->GetProjections();
            }
        }
        for (int k = 0; k < 3; ++k) point[k] = float(local[k]);
    }
};

uint32_t HeroBand(float u)
{
    const int j = int(8.0f * u);
    return j >= kBands || j < 0 ? uint32_t(kBands - 1) : uint32_t(j);
}

float Survival(float scatterMean, bool absorptionDefined, float absorptionMean)
{
    if (!(scatterMean > 0.0f)) {
        return 0.0f;
    }
    if (!absorptionDefined) {
        return 1.0f;
    }
    const float ratio = scatterMean / (absorptionMean + scatterMean);
    // A negative absorption coefficient cannot lift the survival above 1.
    return ratio > 0.0f ? std::sqrt(std::fmin(ratio, 1.0f)) : 0.0f;
}

}  // namespace

bool StandardMedium::IsDefined(bool absorption) const
{
    const float coefficient = absorption ? absorptionCoefficient : scatterCoefficient;
    if (coefficient == 0.0f) {
        return false;
    }
    return !userColors || TextureLinkEvaluator(absorption ? absorptionColor : scatterColor) != nullptr;
}

bool StandardMedium::EvaluateCoefficient(bool absorption, const double position[3], const GatheredModelEntry* owner,
                                         float, Spectrum& out) const
{
    if (!IsDefined(absorption)) {
        return false;
    }
    const LocalPoint local(position, owner);
    float rho = absorption ? absorptionCoefficient : scatterCoefficient;
    if (const TextureEvaluator* density = TextureLinkEvaluator(absorption ? absorptionDensity : scatterDensity)) {
        rho *= density->EvaluateScalarAt(local.point[0], local.point[1], local.point[2], 0, local.projections);
    }
    if (userColors) {
        const TextureEvaluator* color = TextureLinkEvaluator(absorption ? absorptionColor : scatterColor);
        Spectrum c(out.basis);
        color->EvaluateColorAt(local.point[0], local.point[1], local.point[2], c, 0, local.projections);
        for (int i = 0; i < kBands; ++i) {
            out[i] = absorption ? -std::log(Clamped(c[i])) * rho : c[i] * rho;
        }
    } else {
        const SpectralCurve& curve = absorption ? absorptionCurve : scatterCurve;
        for (int i = 0; i < kBands; ++i) out[i] = curve.ValueAt(out.basis->wavelength[i]) * rho;
    }
    return true;
}

bool StandardMedium::AverageCoefficient(bool absorption, Spectrum& out) const
{
    if (!IsDefined(absorption)) {
        return false;
    }
    float rho = absorption ? absorptionCoefficient : scatterCoefficient;
    if (const TextureEvaluator* density = TextureLinkEvaluator(absorption ? absorptionDensity : scatterDensity)) {
        rho *= density->GetAverageScalar();
    }
    if (userColors) {
        const TextureEvaluator* color = TextureLinkEvaluator(absorption ? absorptionColor : scatterColor);
        Spectrum c(out.basis);
        color->GetAverageColor(c);
        for (int i = 0; i < kBands; ++i) {
            out[i] = absorption ? -std::log(Clamped(c[i])) * rho : c[i] * rho;
        }
    } else {
        const SpectralCurve& curve = absorption ? absorptionCurve : scatterCurve;
        for (int i = 0; i < kBands; ++i) out[i] = curve.ValueAt(out.basis->wavelength[i]) * rho;
    }
    return true;
}

bool StandardMedium::Extinction(const double position[3], const GatheredModelEntry* owner, float time,
                                Spectrum& out) const
{
    Spectrum a(out.basis), s(out.basis);
    const bool hasA = EvaluateCoefficient(true, position, owner, time, a);
    const bool hasS = EvaluateCoefficient(false, position, owner, time, s);
    for (int i = 0; i < kBands; ++i) out[i] = (hasA ? a[i] : 0.0f) + (hasS ? s[i] : 0.0f);
    return hasA || hasS;
}

bool StandardMedium::AverageExtinction(Spectrum& out) const
{
    Spectrum a(out.basis), s(out.basis);
    const bool hasA = AverageCoefficient(true, a);
    const bool hasS = AverageCoefficient(false, s);
    for (int i = 0; i < kBands; ++i) out[i] = (hasA ? a[i] : 0.0f) + (hasS ? s[i] : 0.0f);
    return hasA || hasS;
}

bool StandardMedium::CoefficientTransmittance(bool absorption, const double a[3], const double b[3], double length,
                                              RayState& query, float& jitter, const GatheredModelEntry* owner,
                                              Spectrum& out) const
{
    const float rho = absorption ? absorptionCoefficient : scatterCoefficient;
    const ObjectRef& densityLink = absorption ? absorptionDensity : scatterDensity;
    const float distance = float(length);
    if (userColors) {
        const TextureEvaluator* color = TextureLinkEvaluator(absorption ? absorptionColor : scatterColor);
        if (color->IsConstant() && !densityLink) {
            Spectrum c(out.basis);
            color->EvaluateColorAt(float(a[0]), float(a[1]), float(a[2]), c, 0, nullptr);
            for (int i = 0; i < kBands; ++i) {
                out[i] = absorption ? std::pow(Clamped(c[i]), rho * distance) : std::exp(-c[i] * rho * distance);
            }
            return true;
        }
    } else if (TextureLinkEvaluator(densityLink) == nullptr) {
        const SpectralCurve& curve = absorption ? absorptionCurve : scatterCurve;
        for (int i = 0; i < kBands; ++i) {
            out[i] = std::exp(-curve.ValueAt(out.basis->wavelength[i]) * rho * distance);
        }
        return true;
    }
    if (jitter < 0.0f) {
        jitter = query.sampler != nullptr ? query.sampler->NextValue() : 0.5f;
    }
    Spectrum depth(out.basis), sigma(out.basis);
    for (int k = 0; k < kSteps; ++k) {
        const double t = (double(k) + double(jitter)) / double(kSteps);
        const double p[3] = {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
        EvaluateCoefficient(absorption, p, owner, query.time, sigma);
        for (int i = 0; i < kBands; ++i) depth[i] += sigma[i];
    }
    for (int i = 0; i < kBands; ++i) out[i] = std::exp(-depth[i] * distance / float(kSteps));
    return true;
}

bool StandardMedium::Transmittance(const double a[3], const double b[3], RayState& query, Spectrum& out,
                                   const GatheredModelEntry* owner) const
{
    const bool hasA = IsDefined(true);
    const bool hasS = IsDefined(false);
    if (!hasA && !hasS) {
        return false;
    }
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double length = Length(d);
    float jitter = -1.0f;  // drawn once, when a coefficient needs steps
    Spectrum ta(1.0f, out.basis), ts(1.0f, out.basis);
    if (hasA) CoefficientTransmittance(true, a, b, length, query, jitter, owner, ta);
    if (hasS) CoefficientTransmittance(false, a, b, length, query, jitter, owner, ts);
    for (int i = 0; i < kBands; ++i) out[i] = ta[i] * ts[i];
    return true;
}

uint32_t StandardMedium::EvaluateScattering(const float wo[3], const double position[3], RayState& query,
                                            const float wi[3], Spectrum& out, const GatheredModelEntry* owner,
                                            uint32_t mask) const
{
    if ((mask & kScatteringComponent) == 0) {
        return 0;
    }
    Spectrum sigma(out.basis);
    if (!EvaluateCoefficient(false, position, owner, query.time, sigma)) {
        return 0;
    }
    const float mu = -(wo[0] * wi[0] + wo[1] * wi[1] + wo[2] * wi[2]);
    const float p = PhaseFunction::Evaluate(phaseFunction, asymmetry, mu);
    for (int i = 0; i < kBands; ++i) out[i] = sigma[i] * p;
    return kScatteringComponent;
}

bool StandardMedium::GetScatteringCoefficient(const float*, const double position[3], RayState& query,
                                              Spectrum& out, const GatheredModelEntry* owner,
                                              uint32_t component) const
{
    if (component != kScatteringComponent) {
        return false;
    }
    return EvaluateCoefficient(false, position, owner, query.time, out);
}

bool StandardMedium::SampleDistance(const RaySegment& segment, RayState& query, double point[3], Spectrum& weight,
                                    const GatheredModelEntry* owner) const
{
    const float u1 = query.sampler->NextValue();
    const float u2 = query.sampler->NextValue();
    const uint32_t hero = HeroBand(u1);
    const bool bounded = segment.unbounded == 0;
    const double length = Length(segment.further);
    Spectrum sigma(weight.basis);

    // No interaction on an unbounded ray: attenuated over a long stretch.
    auto passUnbounded = [&](const Spectrum& extinction) {
        query.eventProbability = 1.0f;
        Spectrum pass(weight.basis);
        for (int i = 0; i < kBands; ++i) pass[i] = extinction[i] * std::exp(-extinction[i] * float(length));
        query.pdf = Mean(pass);
        const double scale = length > 0.0 ? kFarDistance / length : 0.0;
        const double far[3] = {segment.origin[0] + segment.further[0] * scale,
                               segment.origin[1] + segment.further[1] * scale,
                               segment.origin[2] + segment.further[2] * scale};
        weight.Fill(1.0f);
        Transmittance(segment.origin, far, query, weight, owner);
        return false;
    };
    // The end of the segment reached: T over the whole length.
    auto passTo = [&](const Spectrum& extinction, const Spectrum& transmittance, const Spectrum& densityExtinction) {
        Spectrum e(weight.basis);
        for (int i = 0; i < kBands; ++i) e[i] = densityExtinction[i] * transmittance[i];
        weight = transmittance;
        query.eventProbability = 1.0f - Mean(transmittance);
        query.pdf = Mean(e);
        (void)extinction;
        return false;
    };
    auto interact = [&](const Spectrum& extinction, const Spectrum& transmittance, const double at[3]) {
        for (int k = 0; k < 3; ++k) point[k] = at[k];
        Spectrum e(weight.basis);
        for (int i = 0; i < kBands; ++i) e[i] = extinction[i] * transmittance[i];
        const float density = Mean(e);
        query.eventProbability = 1.0f - Mean(transmittance);
        query.pdf = density;
        for (int i = 0; i < kBands; ++i) weight[i] = density > 0.0f ? transmittance[i] / density : 0.0f;
        return true;
    };

    if (IsUniform()) {
        if (!AverageExtinction(sigma)) {
            weight.Fill(1.0f);
            query.eventProbability = 0.0f;
            query.pdf = 0.0f;
            return false;
        }
        const float s = sigma[hero];
        const float d =
            u2 >= 1.0f || !(s > 0.0f) ? INFINITY : std::fmax(-std::log(1.0f - u2) / s, FLT_MIN);
        if (bounded && (FLT_MIN + d >= float(length) || !std::isfinite(d))) {
            Spectrum t(weight.basis);
            for (int i = 0; i < kBands; ++i) t[i] = std::exp(-sigma[i] * float(length));
            return passTo(sigma, t, sigma);
        }
        if (!std::isfinite(d)) {
            return passUnbounded(sigma);
        }
        Spectrum t(weight.basis);
        for (int i = 0; i < kBands; ++i) t[i] = std::exp(-sigma[i] * d);
        const double f = length > 0.0 ? double(d) / length : 0.0;
        const double at[3] = {segment.origin[0] + segment.further[0] * f, segment.origin[1] + segment.further[1] * f,
                              segment.origin[2] + segment.further[2] * f};
        return interact(sigma, t, at);
    }

    const float u3 = query.sampler->NextValue();
    double budget = std::log(1.0 - double(u2));
    const double stepLength = length / kSteps;
    Spectrum depth(weight.basis), first(weight.basis);
    for (int k = 0; k < kSteps; ++k) {
        const double t0 = double(k) / kSteps;
        double s[3], probe[3];
        for (int c = 0; c < 3; ++c) {
            s[c] = segment.origin[c] + segment.further[c] * t0;
            probe[c] = s[c] + segment.further[c] / kSteps * double(u3);
        }
        sigma.SetZero();
        Extinction(probe, owner, query.time, sigma);
        const float v = sigma[hero];
        bool inside = false;
        double reach = stepLength;
        if (v != 0.0f) {
            const double need = std::fmax(-budget / double(v), double(FLT_MIN));
            if (!std::isfinite(need)) {
                if (!bounded) {
                    return passUnbounded(sigma);
                }
            } else if (!bounded || double(FLT_MIN) + need < stepLength) {
                inside = true;
                reach = need;
            }
            if (!inside) budget += double(v) * stepLength;
        }
        for (int i = 0; i < kBands; ++i) depth[i] += sigma[i] * float(reach);
        if (inside) {
            const double f = stepLength > 0.0 ? reach / stepLength : 0.0;
            double at[3];
            for (int c = 0; c < 3; ++c) at[c] = s[c] + segment.further[c] / kSteps * f;
            Spectrum t(weight.basis);
            for (int i = 0; i < kBands; ++i) t[i] = std::exp(-depth[i]);
            return interact(sigma, t, at);
        }
        if (k == 0) first = sigma;
    }
    Spectrum t(weight.basis);
    for (int i = 0; i < kBands; ++i) t[i] = std::exp(-depth[i]);
    return passTo(sigma, t, first);
}

void StandardMedium::MidpointDepth(const RaySegment& segment, const GatheredModelEntry* owner, float time,
                                   Spectrum& depth, Spectrum& last, bool& defined) const
{
    defined = false;
    for (int k = 0; k < kSteps; ++k) {
        const double t = (double(k) + 0.5) / kSteps;
        const double p[3] = {segment.origin[0] + segment.further[0] * t, segment.origin[1] + segment.further[1] * t,
                             segment.origin[2] + segment.further[2] * t};
        last.SetZero();
        defined = Extinction(p, owner, time, last) || defined;
        for (int i = 0; i < kBands; ++i) depth[i] += last[i];
    }
}

float StandardMedium::DistancePdf(const RaySegment& segment, RayState& query, const GatheredModelEntry* owner) const
{
    if (segment.unbounded != 0) {
        return 0.0f;
    }
    const float length = float(Length(segment.further));
    Spectrum sigma, e;
    if (IsUniform()) {
        if (!AverageExtinction(sigma)) return 0.0f;
        for (int i = 0; i < kBands; ++i) e[i] = sigma[i] * std::exp(-sigma[i] * length);
        return Mean(e);
    }
    Spectrum depth;
    bool defined = false;
    MidpointDepth(segment, owner, query.time, depth, sigma, defined);
    if (!defined) return 0.0f;
    for (int i = 0; i < kBands; ++i) e[i] = sigma[i] * std::exp(-depth[i] * length / float(kSteps));
    return Mean(e);
}

float StandardMedium::InteractionProbability(const RaySegment& segment, RayState& query,
                                             const GatheredModelEntry* owner) const
{
    const float length = float(Length(segment.further));
    Spectrum sigma, t;
    if (IsUniform()) {
        if (!AverageExtinction(sigma)) return 0.0f;
        if (segment.unbounded != 0) return 1.0f;
        for (int i = 0; i < kBands; ++i) t[i] = std::exp(-sigma[i] * length);
        return 1.0f - Mean(t);
    }
    if (segment.unbounded != 0) {
        return 1.0f;
    }
    Spectrum depth;
    bool defined = false;
    MidpointDepth(segment, owner, query.time, depth, sigma, defined);
    if (!defined) return 0.0f;
    for (int i = 0; i < kBands; ++i) t[i] = std::exp(-depth[i] * length / float(kSteps));
    return 1.0f - Mean(t);
}

float StandardMedium::SurvivalProbability(const double position[3], const GatheredModelEntry* owner, float time,
                                          Spectrum* scattering) const
{
    Spectrum s, a;
    if (scattering != nullptr) s.basis = a.basis = scattering->basis;
    if (!EvaluateCoefficient(false, position, owner, time, s)) {
        return 0.0f;
    }
    if (scattering != nullptr) *scattering = s;
    const bool hasA = EvaluateCoefficient(true, position, owner, time, a);
    return Survival(Mean(s), hasA, hasA ? Mean(a) : 0.0f);
}

float StandardMedium::ContinuationProbability(const float*, const double position[3], RayState& query,
                                              const GatheredModelEntry* owner) const
{
    return SurvivalProbability(position, owner, query.time, nullptr);
}

bool StandardMedium::SampleDirection(const float wo[3], const double position[3], RayState& query, float wi[3],
                                     Spectrum& weight, const GatheredModelEntry* owner) const
{
    query.pdf = 0.0f;
    Spectrum sigma(weight.basis);
    const float b = SurvivalProbability(position, owner, query.time, &sigma);
    if (!(b > 0.0f)) {
        query.eventProbability = 0.0f;
        return false;
    }
    query.eventProbability = b;
    if (query.sampler->NextValue() > b) {
        return false;  // absorbed
    }
    weight = sigma;
    float u1 = 0.0f, u2 = 0.0f;
    query.sampler->Next2D(u1, u2);
    float density = 0.0f, ratio = 0.0f;
    PhaseFunction::Sample(phaseFunction, asymmetry, wo, u1, u2, wi, density, ratio);
    query.sampledComponent = kScatteringComponent;
    query.pdf = query.reversePdf = density * b;
    query.componentWeight = 1.0f;
    for (int i = 0; i < kBands; ++i) weight[i] *= ratio / b;
    return true;
}

float StandardMedium::DirectionPdf(const float wo[3], const double position[3], RayState& query, const float wi[3],
                                   const GatheredModelEntry* owner, uint8_t) const
{
    const float b = SurvivalProbability(position, owner, query.time, nullptr);
    if (!(b > 0.0f)) {
        return 0.0f;
    }
    const float mu = -(wo[0] * wi[0] + wo[1] * wi[1] + wo[2] * wi[2]);
    return b * PhaseFunction::SamplingDensity(phaseFunction, asymmetry, mu);
}

void StandardMedium::Prepare()
{
    uniformDensity = TextureLinkEvaluator(absorptionDensity) == nullptr &&
                     TextureLinkEvaluator(scatterDensity) == nullptr;
    const TextureEvaluator* a = TextureLinkEvaluator(absorptionColor);
    const TextureEvaluator* s = TextureLinkEvaluator(scatterColor);
    uniformColors = (a == nullptr || a->IsConstant()) && (s == nullptr || s->IsConstant());
}

uint32_t StandardMedium::GetInteractionFlags() const
{
    auto acts = [this](bool absorption) {
        const float coefficient = absorption ? absorptionCoefficient : scatterCoefficient;
        if (!(coefficient > 0.0f)) {
            return false;
        }
        if (userColors) {
            const TextureEvaluator* e = TextureLinkEvaluator(absorption ? absorptionColor : scatterColor);
            return e != nullptr && !e->IsZero();
        }
        return (absorption ? absorptionCurve : scatterCurve).Luminance() > 0.0f;
    };
    if (acts(false)) return 3;
    return acts(true) ? 1u : 0u;
}

}  // namespace mireo
