#include "shading/MatteBSDF.h"

#include <algorithm>
#include <cmath>

#include "core/foundation/SpectralBandTable.h"
#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "shading/BasicCoatBSDF.h"
#include "shading/Sampler.h"

namespace mireo {

namespace {

constexpr float kInvPi = 0.31830987f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kQuarterPi = 0.78539819f;
constexpr float kSelectionExponent = 0.45454547f;
constexpr float kSmallestCosine = 1e-7f;
constexpr uint32_t kRoughnessCode = TextureEvaluator::kUsageRoughness;
constexpr uint32_t kDiffuse = kDiffuseReflection | kDiffuseTransmission;

const WavelengthSample* BandsOf(const RayState* state)
{
    return state != nullptr && state->wavelengths != nullptr ? state->wavelengths : &SpectralBandTable;
}

float SelectionWeight(const Spectrum& colour)
{
    return std::pow(std::fmax(0.0f, colour.MaxValue()), kSelectionExponent);
}

// The values of a colour into an output that keeps its own bands.
void CopyValues(const Spectrum& colour, float scale, Spectrum& out)
{
    for (int i = 0; i < Spectrum::kBands; ++i) out.values[i] = colour.values[i] * scale;
}

float CorrectionCosine(float z)
{
    return z * z < 4e-6f ? 0.002f : z;
}

}  // namespace

void MatteBSDF::ReleaseEvaluators()
{
    bumpMap.Release();
    reflectanceEvaluator.Release();
    transmittanceEvaluator.Release();
    roughnessEvaluator.Release();
}

void MatteBSDF::CosineDirection(float xi1, float xi2, bool upper, float out[3])
{
    const float a = 2.0f * xi1 - 1.0f;
    const float b = 2.0f * xi2 - 1.0f;
    float radius = 0.0f;
    float phi = 0.0f;
    if (a > -b) {
        if (a > b) {
            radius = a, phi = b / a;
        } else {
            radius = b, phi = 2.0f - a / b;
        }
    } else if (a < b) {
        radius = -a, phi = 4.0f + b / a;
    } else if (b != 0.0f) {
        radius = -b, phi = 6.0f - a / b;
    }
    phi *= kQuarterPi;
    const float z = std::fmax(kSmallestCosine, std::sqrt(std::fmax(0.0f, 1.0f - radius * radius)));
    out[0] = radius * std::cos(phi);
    out[1] = radius * std::sin(phi);
    out[2] = upper ? z : -z;
}

float MatteBSDF::OrenNayar(float rho, const float u[3], const float v[3])
{
    if (!(rho > 0.0f)) return 1.0f;
    const float sigma = rho * kHalfPi;
    const float s2 = sigma * sigma;
    const float a = 1.0f - 0.5f * s2 / (s2 + 0.33f);
    const float b = 0.45f * s2 / (s2 + 0.09f);
    const float s = u[0] * v[0] + u[1] * v[1];
    if (!(s > 0.0f)) return a;
    return a + b * s / std::fmax(std::fabs(u[2]), std::fabs(v[2]));
}

bool MatteBSDF::BumpNormal(const float direction[3], const ShadingPoint& point, float n[3]) const
{
    if (!bumpMap) return false;
    EvaluateBumpNormal(direction, point, n);
    return true;
}

void MatteBSDF::IntoBumpFrame(const float v[3], const ShadingPoint& point, float out[3]) const
{
    float n[3];
    if (!BumpNormal(v, point, n)) {
        out[0] = v[0], out[1] = v[1], out[2] = v[2];
        return;
    }
    Tilt(n, v, out, false);
}

void MatteBSDF::OutOfBumpFrame(const float v[3], const ShadingPoint& point, float out[3]) const
{
    float n[3];
    if (!BumpNormal(v, point, n)) {
        out[0] = v[0], out[1] = v[1], out[2] = v[2];
        return;
    }
    Tilt(n, v, out, true);
}

void MatteBSDF::Colour(const Ref<TextureEvaluator>& evaluator, const float direction[3], const ShadingPoint& point,
                       uint32_t code, Spectrum& out) const
{
    if (evaluator) {
        evaluator->EvaluateColor(direction, point, out, code);
    } else {
        out.SetZero();
    }
}

float MatteBSDF::EnergyScale(const float direction[3], const ShadingPoint& point,
                             const WavelengthSample* bands) const
{
    if ((componentFlags & kDiffuse) != kDiffuse) return 1.0f;
    Spectrum r(bands);
    Spectrum t(bands);
    Colour(reflectanceEvaluator, direction, point, kReflectanceCode, r);
    Colour(transmittanceEvaluator, direction, point, kTransmittanceCode, t);
    BasicCoatBSDF::ConvertColor(r);
    BasicCoatBSDF::ConvertColor(t);
    float largest = 0.0f;
    for (int i = 0; i < Spectrum::kBands; ++i) largest = std::fmax(largest, r.values[i] + t.values[i]);
    return largest > 1.0f ? 1.0f / largest : 1.0f;
}

float MatteBSDF::Roughness(const float u[3], const ShadingPoint& point) const
{
    return roughnessEvaluator ? roughness * roughnessEvaluator->EvaluateScalar(u, point, kRoughnessCode)
                              : roughness;
}

float MatteBSDF::AdjointCorrection(const RayState* state, const float wo[3], const float wi[3],
                                   const float woBump[3], const float wiBump[3]) const
{
    if (!bumpMap || state == nullptr || state->shadingCorrection == 0) return 1.0f;
    const float numerator = std::fabs(CorrectionCosine(wi[2]) * CorrectionCosine(woBump[2]));
    const float denominator = std::fabs(CorrectionCosine(wo[2]) * CorrectionCosine(wiBump[2]));
    return numerator > denominator ? 1.0f : numerator / denominator;
}

void MatteBSDF::Select(const float woBump[3], const ShadingPoint& point, const RayState& state, bool normalise,
                       Selection& out) const
{
    const WavelengthSample* bands = BandsOf(&state);
    out.reflectance.basis = bands;
    out.transmittance.basis = bands;
    Colour(reflectanceEvaluator, woBump, point, kReflectanceCode, out.reflectance);
    Colour(transmittanceEvaluator, woBump, point, kTransmittanceCode, out.transmittance);
    out.reflect = reflectanceEvaluator ? SelectionWeight(out.reflectance) : 0.0f;
    out.transmit = transmittanceEvaluator ? SelectionWeight(out.transmittance) : 0.0f;
    out.raw = out.reflect + out.transmit;
    out.total = out.raw;
    if (!normalise || !(out.raw > 0.0f)) return;
    if (state.allowAbsorption != 0 && out.raw <= state.scatterLimit) return;
    const float scale = state.scatterLimit / out.raw;
    out.reflect *= scale;
    out.transmit *= scale;
    out.total = state.scatterLimit;
}

bool MatteBSDF::Accepts(uint32_t mask, const float wo[3], const float wi[3]) const
{
    const float side = wo[2] * wi[2];
    return ((mask & componentFlags & kDiffuseReflection) != 0 && side > 0.0f) ||
           ((mask & componentFlags & kDiffuseTransmission) != 0 && side < 0.0f);
}

uint32_t MatteBSDF::EvaluateWith(const float wo[3], const ShadingPoint& point, const RayState* state,
                                 const float wi[3], Spectrum& out, uint32_t mask) const
{
    const float side = wo[2] * wi[2];
    uint32_t component = 0;
    if ((mask & componentFlags & kDiffuseReflection) != 0 && side > 0.0f) {
        component = kDiffuseReflection;
    } else if ((mask & componentFlags & kDiffuseTransmission) != 0 && side < 0.0f) {
        component = kDiffuseTransmission;
    } else {
        return 0;
    }
    float woBump[3];
    float wiBump[3];
    IntoBumpFrame(wo, point, woBump);
    IntoBumpFrame(wi, point, wiBump);
    const WavelengthSample* bands = BandsOf(state);
    Spectrum colour(bands);
    const bool reflection = component == kDiffuseReflection;
    Colour(reflection ? reflectanceEvaluator : transmittanceEvaluator, woBump, point,
           reflection ? kReflectanceCode : kTransmittanceCode, colour);
    BasicCoatBSDF::ConvertColor(colour);
    float scale = std::fabs(wiBump[2]) * kInvPi * EnergyScale(woBump, point, bands) *
                  AdjointCorrection(state, wo, wi, woBump, wiBump);
    if (reflection) scale *= OrenNayar(Roughness(woBump, point), woBump, wiBump);
    CopyValues(colour, scale, out);
    return component;
}

uint32_t MatteBSDF::Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                             Spectrum& out, uint32_t mask) const
{
    return EvaluateWith(wo, point, &state, wi, out, mask);
}

uint32_t MatteBSDF::EvaluateWithoutState(const float wo[3], const ShadingPoint& point, const float wi[3],
                                         Spectrum& out, uint32_t mask) const
{
    return EvaluateWith(wo, point, nullptr, wi, out, mask);
}

bool MatteBSDF::CanScatter(const float wo[3], const ShadingPoint&, const float wi[3], uint32_t mask) const
{
    return Accepts(mask, wo, wi);
}

bool MatteBSDF::GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                                  uint32_t mask) const
{
    const Ref<TextureEvaluator>* evaluator = nullptr;
    uint32_t code = 0;
    if ((mask & kDiffuseReflection) != 0 && (mask & kDiffuseTransmission) == 0 && reflectanceEvaluator) {
        evaluator = &reflectanceEvaluator, code = kReflectanceCode;
    } else if ((mask & kDiffuseTransmission) != 0 && (mask & kDiffuseReflection) == 0 && transmittanceEvaluator) {
        evaluator = &transmittanceEvaluator, code = kTransmittanceCode;
    } else {
        return false;
    }
    const WavelengthSample* bands = BandsOf(&state);
    float g = EnergyScale(wo, point, bands);
    if ((mask & kBumpMapped) != 0 && (componentFlags & kBumpMapped) != 0) {
        // Attenuation by the tilt of the bump normal seen from straight above.
        const float up[3] = {0.0f, 0.0f, 1.0f};
        float n[3];
        if (BumpNormal(up, point, n)) {
            const float q = bumpStrength * bumpStrength * (n[0] * n[0] + n[1] * n[1]);
            if (!(q < kSmallestNormal)) {
                const float c = std::fabs(n[2]);
                const float cosine = c / std::sqrt(c * c + q);
                if (cosine < 1.0f) g *= 1.0f - std::sqrt(1.0f - cosine);
            }
        }
    }
    if (!(g > 0.0f)) return false;
    Spectrum colour(bands);
    Colour(*evaluator, wo, point, code, colour);
    BasicCoatBSDF::ConvertColor(colour);
    CopyValues(colour, g, out);
    return true;
}

bool MatteBSDF::Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                       Spectrum& weight) const
{
    if ((state.componentMask & componentFlags & kDiffuse) == 0) {
        state.lobeProbability = 0.0f;
        return false;
    }
    float woBump[3];
    IntoBumpFrame(wo, point, woBump);
    Selection selection;
    Select(woBump, point, state, true, selection);
    if (!(selection.raw > 0.0f)) {
        state.lobeProbability = 0.0f;
        return false;
    }
    state.lobeProbability = selection.total;
    if (state.sampler == nullptr) return false;
    const float xi = state.sampler->NextValue();
    float u[3];
    float f = 1.0f;
    float probability = 0.0f;
    const Spectrum* colour = nullptr;
    if (xi < selection.reflect) {
        float xi1 = 0.0f, xi2 = 0.0f;
        state.sampler->Next2D(xi1, xi2);
        CosineDirection(xi1, xi2, !(woBump[2] < 0.0f), u);
        probability = selection.reflect;
        state.sampledComponent = kDiffuseReflection;
        colour = &selection.reflectance;
        f = OrenNayar(Roughness(woBump, point), woBump, u);
    } else if (xi < selection.reflect + selection.transmit) {
        float xi1 = 0.0f, xi2 = 0.0f;
        state.sampler->Next2D(xi1, xi2);
        CosineDirection(xi1, xi2, !(woBump[2] > 0.0f), u);
        probability = selection.transmit;
        state.sampledComponent = kDiffuseTransmission;
        colour = &selection.transmittance;
    } else {
        return false;
    }
    state.pdf = probability * std::fabs(u[2]) * kInvPi;
    OutOfBumpFrame(u, point, wi);
    const float scale = f * EnergyScale(woBump, point, BandsOf(&state)) *
                        AdjointCorrection(&state, wo, wi, woBump, u) / probability;
    CopyValues(*colour, scale, weight);
    state.sampledRoughness = 1.0f;
    state.reversePdf = probability * std::fabs(woBump[2]) * kInvPi;
    return true;
}

bool MatteBSDF::EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                                Spectrum& out) const
{
    if (!Accepts(state.componentMask, wo, wi)) {
        state.lobeProbability = 0.0f;
        return false;
    }
    float woBump[3];
    float wiBump[3];
    IntoBumpFrame(wo, point, woBump);
    IntoBumpFrame(wi, point, wiBump);
    Selection selection;
    Select(woBump, point, state, true, selection);
    if (!(selection.raw > 0.0f)) {
        state.lobeProbability = 0.0f;
        return false;
    }
    state.lobeProbability = selection.total;
    const bool reflection = wo[2] * wi[2] > 0.0f;
    const Spectrum& colour = reflection ? selection.reflectance : selection.transmittance;
    const float f = reflection ? OrenNayar(Roughness(woBump, point), woBump, wiBump) : 1.0f;
    const float probability = reflection ? selection.reflect : selection.transmit;
    state.sampledComponent = reflection ? kDiffuseReflection : kDiffuseTransmission;
    const float scale = f * std::fabs(wiBump[2]) * kInvPi * EnergyScale(woBump, point, BandsOf(&state)) *
                        AdjointCorrection(&state, wo, wi, woBump, wiBump);
    CopyValues(colour, scale, out);
    state.pdf = probability * std::fabs(wiBump[2]) * kInvPi;
    state.reversePdf = probability * std::fabs(woBump[2]) * kInvPi;
    state.sampledRoughness = 1.0f;
    return true;
}

bool MatteBSDF::SampleComponent(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                                Spectrum& weight) const
{
    if ((state.componentMask & componentFlags & kDiffuse) == 0) {
        state.sampleIndex = -1;
        return false;
    }
    float woBump[3];
    IntoBumpFrame(wo, point, woBump);
    Selection selection;
    Select(woBump, point, state, false, selection);
    float survival = selection.raw;
    if (!(survival > 0.0f)) {
        state.sampleIndex = -1;
        return false;
    }
    if (state.sampler == nullptr) {
        state.sampleIndex = -1;
        return false;
    }
    const int32_t reflections = int32_t(state.diffuseReflectionSamples);
    const int32_t transmissions = int32_t(state.diffuseTransmissionSamples);
    const int32_t index = state.sampleIndex;
    const bool reflection = index >= 0 && index < reflections && selection.reflect > 0.0f;
    const bool transmission = !reflection && index >= 0 && index < reflections + transmissions &&
                              selection.transmit > 0.0f;
    int32_t next = -1;
    if (reflection) {
        next = index + 1 >= reflections && !(selection.transmit > 0.0f) ? -1 : index + 1;
    } else if (transmission) {
        next = std::max(index, reflections) + 1;
        if (next >= reflections + transmissions) next = -1;
    } else {
        // An index outside the sub-sample ranges has nothing to draw.
        state.sampleIndex = -1;
        return false;
    }
    // A sub-sample survives with the probability of scattering at all,
    // at most 1; the weight makes up for it.
    if (state.allowAbsorption != 0) {
        survival = std::fmin(survival, 1.0f);
        if (!(state.sampler->NextValue() < survival)) {
            state.sampleIndex = next;
            return false;
        }
    } else {
        survival = 1.0f;
    }
    float xi1 = 0.0f, xi2 = 0.0f;
    state.sampler->Next2D(xi1, xi2);
    float u[3];
    CosineDirection(xi1, xi2, true, u);
    OutOfBumpFrame(u, point, wi);
    const float common = EnergyScale(woBump, point, BandsOf(&state)) * AdjointCorrection(&state, wo, wi, woBump, u);
    if (reflection) {
        const float f = OrenNayar(Roughness(woBump, point), woBump, u);
        CopyValues(selection.reflectance, common * f / (survival * float(reflections)), weight);
        state.sampledComponent = kDiffuseReflection;
        state.usedSampleCount = uint32_t(reflections);
    } else {
        CopyValues(selection.transmittance, common / (survival * float(transmissions)), weight);
        state.sampledComponent = kDiffuseTransmission;
        state.usedSampleCount = uint32_t(transmissions);
    }
    state.sampleIndex = next;
    state.sampledRoughness = 1.0f;
    return true;
}

float MatteBSDF::Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                     uint8_t) const
{
    if (!Accepts(state.componentMask, wo, wi)) return 0.0f;
    float woBump[3];
    float wiBump[3];
    IntoBumpFrame(wo, point, woBump);
    IntoBumpFrame(wi, point, wiBump);
    Selection selection;
    Select(woBump, point, state, true, selection);
    if (!(selection.raw > 0.0f)) return 0.0f;
    const float probability = wo[2] * wi[2] > 0.0f ? selection.reflect : selection.transmit;
    return probability * std::fabs(wiBump[2]) * kInvPi;
}

float MatteBSDF::GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    if ((state.componentMask & componentFlags & kDiffuse) == 0) return 0.0f;
    float woBump[3];
    IntoBumpFrame(wo, point, woBump);
    Selection selection;
    Select(woBump, point, state, false, selection);
    if (!(selection.raw > 0.0f)) return 0.0f;
    if (state.allowAbsorption != 0 && selection.raw <= state.scatterLimit) return selection.raw;
    return state.scatterLimit;
}

uint32_t MatteBSDF::GetFlags(uint32_t) const
{
    uint32_t flags = 0;
    if (reflectanceEvaluator && !reflectanceEvaluator->IsZero()) flags |= kDiffuseReflection;
    if (transmittanceEvaluator && !transmittanceEvaluator->IsZero()) flags |= kDiffuseTransmission;
    if (bumpMap) flags |= kBumpMapped;
    return flags;
}

void MatteBSDF::GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const
{
    if (code == kDiffuseReflection) {
        out = reflectanceEvaluator;
    } else if (code == kDiffuseTransmission) {
        out = transmittanceEvaluator;
    } else {
        out.Release();
    }
}

bool MatteBSDF::HasConstantColor() const
{
    return (!reflectanceEvaluator || reflectanceEvaluator->IsConstant()) &&
           (!transmittanceEvaluator || transmittanceEvaluator->IsConstant());
}

}  // namespace mireo
