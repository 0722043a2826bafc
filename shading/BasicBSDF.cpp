#include "shading/BasicBSDF.h"

#include <algorithm>
#include <cmath>

#include "core/foundation/SpectralBandTable.h"
#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "shading/MatteBSDF.h"
#include "shading/Sampler.h"

namespace mireo {

namespace {

constexpr float kInvPi = 0.31830987f;
constexpr float kSelectionExponent = 0.45454547f;
constexpr uint32_t kDiffuse = kDiffuseReflection | kDiffuseTransmission;
constexpr uint32_t kCoatReflection = kGlossyReflection | kSpecularReflection;
constexpr uint32_t kDiscrete = kSpecularReflection | kSpecularTransmission | kPassThrough;

const WavelengthSample* BandsOf(const RayState& state)
{
    return state.wavelengths != nullptr ? state.wavelengths : &SpectralBandTable;
}

float SelectionWeight(const Spectrum& colour)
{
    return std::pow(std::fmax(0.0f, colour.MaxValue()), kSelectionExponent);
}

float Clamp01(float v) { return std::fmin(1.0f, std::fmax(0.0f, v)); }

}  // namespace

struct BasicBSDF::Mixture {
    float woBump[3] = {0.0f, 0.0f, 1.0f};
    // The probability that the coat's own sampling yields a direction.
    float coat = 0.0f;
    // The diffuse selection once the coat has yielded none.
    float reflect = 0.0f;
    float transmit = 0.0f;
    float diffuseTotal = 0.0f;
    float Total() const { return coat + (1.0f - coat) * diffuseTotal; }
};

void BasicBSDF::ReleaseEvaluators()
{
    diffuseEvaluator.Release();
    translucentEvaluator.Release();
    sigmaEvaluator.Release();
    absorptionColor.Release();
}

bool BasicBSDF::CoatSelected(uint32_t mask) const { return (mask & coat.componentFlags & kCoatReflection) != 0; }

bool BasicBSDF::CoatReflects() const { return (coat.componentFlags & kCoatReflection) != 0; }

void BasicBSDF::IntoBumpFrame(const float v[3], const ShadingPoint& point, float out[3], bool inverse) const
{
    if (!coat.bumpMap) {
        out[0] = v[0], out[1] = v[1], out[2] = v[2];
        return;
    }
    float n[3];
    coat.EvaluateBumpNormal(v, point, n);
    coat.Tilt(n, v, out, inverse);
}

float BasicBSDF::FresnelLoss(const float wo[3], const float wi[3], const ShadingPoint& point, RayState& state) const
{
    if (!CoatReflects()) return 1.0f;
    const float fo = Clamp01(coat.GetAlbedo(wo, point, state));
    const float fi = Clamp01(coat.GetAlbedo(wi, point, state));
    return std::fmin(1.0f - fo, 1.0f - fi);
}

void BasicBSDF::Colour(const Ref<TextureEvaluator>& evaluator, const float direction[3], const ShadingPoint& point,
                       uint32_t code, Spectrum& out) const
{
    if (evaluator) {
        evaluator->EvaluateColor(direction, point, out, code);
    } else {
        out.SetZero();
    }
}

float BasicBSDF::EnergyScale(const float direction[3], const ShadingPoint& point,
                             const WavelengthSample* bands) const
{
    if ((componentFlags & kDiffuse) != kDiffuse) return 1.0f;
    Spectrum r(bands);
    Spectrum t(bands);
    Colour(diffuseEvaluator, direction, point, kDiffuseCode, r);
    Colour(translucentEvaluator, direction, point, kTranslucentCode, t);
    BasicCoatBSDF::ConvertColor(r);
    BasicCoatBSDF::ConvertColor(t);
    float largest = 0.0f;
    for (int i = 0; i < Spectrum::kBands; ++i) largest = std::fmax(largest, r.values[i] + t.values[i]);
    return largest > 1.0f ? 1.0f / largest : 1.0f;
}

uint32_t BasicBSDF::EvaluateDiffuse(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                                    Spectrum& out, uint32_t mask) const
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
    IntoBumpFrame(wo, point, woBump, false);
    IntoBumpFrame(wi, point, wiBump, false);
    const bool reflection = component == kDiffuseReflection;
    Colour(reflection ? diffuseEvaluator : translucentEvaluator, woBump, point,
           reflection ? kDiffuseCode : kTranslucentCode, out);
    BasicCoatBSDF::ConvertColor(out);
    float scale = std::fabs(wiBump[2]) * kInvPi * EnergyScale(woBump, point, out.basis) *
                  FresnelLoss(wo, wi, point, state);
    if (reflection) {
        const float rho = sigmaEvaluator ? sigma * sigmaEvaluator->EvaluateScalar(woBump, point, kSigmaCode) : sigma;
        scale *= MatteBSDF::OrenNayar(rho, woBump, wiBump);
    }
    out *= scale;
    return component;
}

uint32_t BasicBSDF::Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                             Spectrum& out, uint32_t mask) const
{
    const WavelengthSample* bands = BandsOf(state);
    Spectrum sum(bands);
    uint32_t components = 0;
    if (CoatSelected(mask)) {
        Spectrum glossy(bands);
        const uint32_t coatComponents = coat.Evaluate(wo, point, state, wi, glossy, mask);
        if (coatComponents != 0) {
            sum += glossy;
            components |= coatComponents;
        }
    }
    Spectrum diffuse(bands);
    if (const uint32_t diffuseComponent = EvaluateDiffuse(wo, point, state, wi, diffuse, mask)) {
        sum += diffuse;
        components |= diffuseComponent;
    }
    if (components == 0) return 0;
    for (int i = 0; i < Spectrum::kBands; ++i) out.values[i] = sum.values[i];
    return components;
}

uint32_t BasicBSDF::EvaluateWithoutState(const float wo[3], const ShadingPoint& point, const float wi[3],
                                         Spectrum& out, uint32_t mask) const
{
    RayState state;
    return Evaluate(wo, point, state, wi, out, mask);
}

bool BasicBSDF::CanScatter(const float wo[3], const ShadingPoint& point, const float wi[3], uint32_t mask) const
{
    const float side = wo[2] * wi[2];
    if ((mask & componentFlags & kDiffuseReflection) != 0 && side > 0.0f) return true;
    if ((mask & componentFlags & kDiffuseTransmission) != 0 && side < 0.0f) return true;
    return CoatSelected(mask) && coat.CanScatter(wo, point, wi, mask & coat.componentFlags);
}

bool BasicBSDF::GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                                  uint32_t mask) const
{
    const Ref<TextureEvaluator>* evaluator = nullptr;
    uint32_t code = kDiffuseCode;
    if (mask == kDiffuseReflection && diffuseEvaluator) {
        evaluator = &diffuseEvaluator;
    } else if (mask == kDiffuseTransmission && translucentEvaluator) {
        evaluator = &translucentEvaluator, code = kTranslucentCode;
    } else if ((mask & kDiffuse) == 0) {
        return coat.GetComponentColor(wo, point, state, out, mask);
    } else {
        return false;
    }
    Spectrum colour(BandsOf(state));
    Colour(*evaluator, wo, point, code, colour);
    BasicCoatBSDF::ConvertColor(colour);
    const float scale = EnergyScale(wo, point, colour.basis);
    for (int i = 0; i < Spectrum::kBands; ++i) out.values[i] = colour.values[i] * scale;
    return true;
}

void BasicBSDF::Select(const float wo[3], const ShadingPoint& point, RayState& state, Mixture& out) const
{
    IntoBumpFrame(wo, point, out.woBump, false);
    if (CoatSelected(state.componentMask)) out.coat = Clamp01(coat.GetSelectionProbability(wo, point, state));
    const uint32_t diffuse = state.componentMask & componentFlags & kDiffuse;
    if (diffuse == 0) return;
    const WavelengthSample* bands = BandsOf(state);
    Spectrum colour(bands);
    if ((diffuse & kDiffuseReflection) != 0) {
        Colour(diffuseEvaluator, out.woBump, point, kDiffuseCode, colour);
        out.reflect = SelectionWeight(colour);
    }
    if ((diffuse & kDiffuseTransmission) != 0) {
        Colour(translucentEvaluator, out.woBump, point, kTranslucentCode, colour);
        out.transmit = SelectionWeight(colour);
    }
    // What the coat reflects does not reach the diffuse base.
    if (CoatReflects()) {
        const float loss = 1.0f - Clamp01(coat.GetAlbedo(wo, point, state));
        out.reflect *= loss;
        out.transmit *= loss;
    }
    const float raw = out.reflect + out.transmit;
    out.diffuseTotal = raw;
    if (!(raw > 0.0f)) return;
    if (state.allowAbsorption != 0 && raw <= state.scatterLimit) return;
    const float scale = state.scatterLimit / raw;
    out.reflect *= scale;
    out.transmit *= scale;
    out.diffuseTotal = state.scatterLimit;
}

float BasicBSDF::MixturePdf(const Mixture& mixture, const float wo[3], const ShadingPoint& point, RayState& state,
                            const float wi[3]) const
{
    float pdf = mixture.coat > 0.0f ? coat.Pdf(wo, point, state, wi, 0) : 0.0f;
    const float side = wo[2] * wi[2];
    const float diffuse = side > 0.0f ? mixture.reflect : side < 0.0f ? mixture.transmit : 0.0f;
    if (diffuse > 0.0f) {
        float wiBump[3];
        IntoBumpFrame(wi, point, wiBump, false);
        pdf += (1.0f - mixture.coat) * diffuse * std::fabs(wiBump[2]) * kInvPi;
    }
    return pdf;
}

bool BasicBSDF::Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                       Spectrum& weight) const
{
    Mixture mixture;
    if ((state.componentMask & componentFlags & (kDiffuse | kCoatReflection)) != 0) {
        Select(wo, point, state, mixture);
    }
    const float total = mixture.Total();
    if (!(total > 0.0f) || state.sampler == nullptr) {
        state.lobeProbability = 0.0f;
        return false;
    }
    bool sampled = false;
    if (mixture.coat > 0.0f && coat.Sample(wo, point, state, wi, weight)) {
        // A mirror direction has no density: the coat's own weight stands.
        if ((state.sampledComponent & kDiscrete) != 0) {
            state.lobeProbability = total;
            return true;
        }
        sampled = true;
    }
    if (!sampled) {
        const float xi = state.sampler->NextValue();
        bool reflection = false;
        if (xi < mixture.reflect) {
            reflection = true;
        } else if (!(xi < mixture.reflect + mixture.transmit)) {
            state.lobeProbability = total;
            return false;
        }
        float xi1 = 0.0f, xi2 = 0.0f;
        state.sampler->Next2D(xi1, xi2);
        float u[3];
        const bool upper = reflection ? !(mixture.woBump[2] < 0.0f) : !(mixture.woBump[2] > 0.0f);
        MatteBSDF::CosineDirection(xi1, xi2, upper, u);
        IntoBumpFrame(u, point, wi, true);
        state.sampledComponent = reflection ? kDiffuseReflection : kDiffuseTransmission;
    }
    state.lobeProbability = total;
    const uint32_t component = state.sampledComponent;
    Spectrum value(weight.basis);
    if (Evaluate(wo, point, state, wi, value, state.componentMask) == 0) return false;
    const float pdf = MixturePdf(mixture, wo, point, state, wi);
    if (!(pdf > 0.0f)) return false;
    for (int i = 0; i < Spectrum::kBands; ++i) weight.values[i] = value.values[i] / pdf;
    state.sampledComponent = component;
    state.pdf = pdf;
    state.reversePdf = Pdf(wi, point, state, wo, 0);
    state.sampledComponent = component;
    state.lobeProbability = total;
    if ((component & kDiffuse) != 0) state.sampledRoughness = 1.0f;
    return true;
}

bool BasicBSDF::EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                                Spectrum& out) const
{
    Mixture mixture;
    Select(wo, point, state, mixture);
    const uint32_t components = Evaluate(wo, point, state, wi, out, state.componentMask);
    if (components == 0) {
        state.lobeProbability = 0.0f;
        return false;
    }
    const float pdf = MixturePdf(mixture, wo, point, state, wi);
    if (!(pdf > 0.0f)) {
        state.lobeProbability = 0.0f;
        return false;
    }
    const float total = mixture.Total();
    state.reversePdf = Pdf(wi, point, state, wo, 0);
    state.sampledComponent = components;
    state.pdf = pdf;
    state.lobeProbability = total;
    if ((components & kCoatReflection) == 0) state.sampledRoughness = 1.0f;
    return true;
}

float BasicBSDF::Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                     uint8_t) const
{
    if ((state.componentMask & componentFlags & (kDiffuse | kCoatReflection)) == 0) return 0.0f;
    Mixture mixture;
    Select(wo, point, state, mixture);
    return MixturePdf(mixture, wo, point, state, wi);
}

float BasicBSDF::GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    if ((state.componentMask & componentFlags & (kDiffuse | kCoatReflection)) == 0) return 0.0f;
    Mixture mixture;
    Select(wo, point, state, mixture);
    return mixture.Total();
}

float BasicBSDF::GetAlbedo(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    return coat.GetAlbedo(wo, point, state);
}

bool BasicBSDF::ApplyCoatingAbsorption(const float wo[3], const ShadingPoint& point, RayState& state,
                                       const float wi[3], Spectrum& inOut, float weight) const
{
    return coat.ApplyCoatingAbsorption(wo, point, state, wi, inOut, weight);
}

float BasicBSDF::GetRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    return CoatReflects() && (componentFlags & kDiffuse) == 0 ? coat.GetRoughness(wo, point, state) : 1.0f;
}

float BasicBSDF::GetMaxRoughness(uint32_t request) const
{
    return (GetFlags(request) & kDiffuse) != 0 ? 1.0f : coat.GetMaxRoughness(request);
}

uint32_t BasicBSDF::GetFlags(uint32_t request) const
{
    uint32_t flags = coat.GetFlags(request);
    if (diffuseEvaluator && !diffuseEvaluator->IsZero()) flags |= kDiffuseReflection;
    if (translucentEvaluator && !translucentEvaluator->IsZero()) flags |= kDiffuseTransmission;
    return flags;
}

uint32_t BasicBSDF::UpdateFlags(uint32_t request)
{
    const uint32_t coatFlags = coat.UpdateFlags(request) & ~uint32_t(kFlagsComputed);
    componentFlags = coatFlags | (GetFlags(request) & kDiffuse) | kFlagsComputed;
    return componentFlags;
}

uint16_t BasicBSDF::UpdateHitRecordSize()
{
    hitRecordSize = coat.UpdateHitRecordSize();
    return hitRecordSize;
}

void BasicBSDF::UpdateIOR()
{
    coat.UpdateIOR();
    indexOfRefraction = coat.GetIndexOfRefraction();
}

void BasicBSDF::GetTexture(Ref<TextureEvaluator>& out, uint32_t code) const
{
    if (code == kDiffuseReflection) {
        out = diffuseEvaluator;
    } else if (code == kDiffuseTransmission) {
        out = translucentEvaluator;
    } else {
        coat.GetTexture(out, code);
    }
}

bool BasicBSDF::HasConstantColor() const
{
    return coat.HasConstantColor() && (!diffuseEvaluator || diffuseEvaluator->IsConstant()) &&
           (!translucentEvaluator || translucentEvaluator->IsConstant());
}

bool BasicBSDF::NeedsInteriorMedium() const
{
    return absorptionColor && !absorptionColor->IsZero() && absorptionDensity > 0.0f;
}

void BasicBSDF::PrepareHit(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    coat.PrepareHit(wo, point, state);
}

void BasicBSDF::UpdateRoughness(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    coat.UpdateRoughness(wo, point, state);
}

bool BasicBSDF::GetIOR(float& value, Ref<SpectralFunction>& curve) const { return coat.GetIOR(value, curve); }

bool BasicBSDF::GetExtinction(float& value, Ref<SpectralFunction>& curve) const
{
    return coat.GetExtinction(value, curve);
}

}  // namespace mireo
