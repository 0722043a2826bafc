#include "shading/BasicBSDF.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/foundation/SpectralBandTable.h"
#include "core/object/RayState.h"
#include "core/object/ShadingPoint.h"
#include "shading/MatteBSDF.h"
#include "shading/Sampler.h"

namespace mireo {

namespace {

constexpr float kInvPi = 0.31830987f;
constexpr float kChoiceExponent = 0.45454547f;
constexpr uint32_t kAlign = 32;
constexpr uint32_t kDiffuse = kDiffuseReflection | kDiffuseTransmission;
constexpr uint32_t kCoatLobes = kGlossyReflection | kSpecularReflection;
constexpr uint32_t kReflectionLobes = kDiffuseReflection | kGlossyReflection;

const WavelengthSample* BandsOf(const RayState& state)
{
    return state.wavelengths != nullptr ? state.wavelengths : &SpectralBandTable;
}

float ChoiceOf(const Spectrum& colour) { return std::pow(std::fmax(0.0f, colour.MaxValue()), kChoiceExponent); }

float Clamp01(float v) { return std::fmin(1.0f, std::fmax(0.0f, v)); }

float Sum(const Spectrum& s)
{
    float total = 0.0f;
    for (float v : s.values) total += v;
    return total;
}

uint8_t* AlignUp(uint8_t* p)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<uint8_t*>((address + kAlign - 1) & ~uintptr_t(kAlign - 1));
}

// Attenuation of a colour seen through a tilted normal.
float BumpAttenuation(const float n[3], float strength)
{
    const float t2 = strength * strength * (n[0] * n[0] + n[1] * n[1]);
    if (t2 < BsdfWithReference::kSmallestNormal) return 1.0f;
    const float cosBeta = std::fabs(n[2]) / std::sqrt(t2 + n[2] * n[2]);
    if (!(cosBeta < 1.0f)) return 1.0f;
    return 1.0f - std::sqrt(1.0f - cosBeta);
}

void CopyValues(Spectrum& out, const Spectrum& from)
{
    for (int i = 0; i < Spectrum::kBands; ++i) out.values[i] = from.values[i];
}

}  // namespace

// The hit record an operation reads: the caller's, else one prepared now in
// the state's scratch buffer (null when that cannot be allocated). The
// scratch record is lent to the state for the call, so the coat reads it too.
class BasicBSDF::Block {
public:
    Block(const BasicBSDF& bsdf, const float wo[3], const ShadingPoint& point, RayState& state) : state_(state)
    {
        if (state.hitRecord != nullptr) {
            block_ = state.hitRecord;
            return;
        }
        const uint32_t size = bsdf.GetHitRecordSize();
        if (state.scratch.Capacity() < size) {
            state.scratch.Destroy();
            if (!state.scratch.Reserve(size)) return;
        }
        state.scratch.SetCount(size);
        block_ = state.scratch.Items();
        state.hitRecord = block_;
        lent_ = true;
        bsdf.PrepareInto(block_, wo, point, state);
    }
    ~Block()
    {
        if (lent_) state_.hitRecord = nullptr;
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    uint8_t* Get() const { return block_; }

private:
    RayState& state_;
    uint8_t* block_ = nullptr;
    bool lent_ = false;
};

void BasicBSDF::ReleaseEvaluators()
{
    diffuseEvaluator.Release();
    translucentEvaluator.Release();
    sigmaEvaluator.Release();
    absorptionColor.Release();
}

uint32_t BasicBSDF::GetHitRecordSize() const
{
    return coat.GetHitRecordSize() + uint32_t(sizeof(BasicHitPart)) + kAlign - 1;
}

BasicHitPart& BasicBSDF::MutablePart(uint8_t* block) const
{
    return *reinterpret_cast<BasicHitPart*>(AlignUp(block + coat.GetHitRecordSize()));
}

const BasicHitPart& BasicBSDF::HitPart(const uint8_t* block) const
{
    return MutablePart(const_cast<uint8_t*>(block));
}

bool BasicBSDF::ToBump(const BasicHitPart& part, const float v[3], float out[3], bool strict) const
{
    if (!coat.bumpMap) {
        out[0] = v[0], out[1] = v[1], out[2] = v[2];
        return true;
    }
    BsdfWithReference::RotateIntoNormal(part.bumpNormal, coat.bumpStrength, v, out, false);
    if ((out[2] < 0.0f) != (v[2] < 0.0f)) {
        if (strict) return false;
        out[2] = -out[2];
    }
    return true;
}

void BasicBSDF::FromBump(const BasicHitPart& part, const float v[3], float out[3]) const
{
    if (!coat.bumpMap) {
        out[0] = v[0], out[1] = v[1], out[2] = v[2];
        return;
    }
    coat.Tilt(part.bumpNormal, v, out, true);
}

float BasicBSDF::Reflectance(const float w[3], const ShadingPoint& point, RayState& state) const
{
    return Clamp01(coat.GetAlbedo(w, point, state));
}

float BasicBSDF::Transmission(const float wo[3], const float wi[3], const ShadingPoint& point,
                              RayState& state) const
{
    if ((componentFlags & kCoatLobes) == 0) return 1.0f;
    return std::fmin(1.0f - Reflectance(wo, point, state), 1.0f - Reflectance(wi, point, state));
}

float BasicBSDF::NormalCorrection(const RayState& state, float wiZ, float woBumpZ, float woZ, float wiBumpZ) const
{
    if (state.shadingCorrection == 0 || !coat.bumpMap) return 1.0f;
    const auto c = [](float x) { return x * x < 4e-6f ? 0.002f : x; };
    return std::fmin(1.0f, std::fabs(c(wiZ) * c(woBumpZ)) / std::fabs(c(woZ) * c(wiBumpZ)));
}

void BasicBSDF::Budget(const RayState& state, float& pR, float& pT)
{
    const float sum = pR + pT;
    if (!(sum > 0.0f)) return;
    if (state.allowAbsorption == 0 || sum > state.scatterLimit) {
        const float scale = state.scatterLimit / sum;
        pR *= scale;
        pT *= scale;
    }
}

void BasicBSDF::ChoiceWeights(const BasicHitPart& part, const RayState& state, uint32_t m, bool budget, float& pR,
                              float& pT) const
{
    pR = (m & kDiffuseReflection) != 0 ? part.diffuseChoice : 0.0f;
    pT = (m & kDiffuseTransmission) != 0 ? part.translucentChoice : 0.0f;
    if (budget) Budget(state, pR, pT);
}

void BasicBSDF::PrepareHit(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    if (state.hitRecord != nullptr) {
        PrepareInto(state.hitRecord, wo, point, state);
        return;
    }
    // The scratch record is sized before the coat fills its part of it, so
    // growing it can never drop what the coat prepared.
    Block block(*this, wo, point, state);
}

void BasicBSDF::PrepareInto(uint8_t* block, const float wo[3], const ShadingPoint& point, RayState& state) const
{
    uint8_t* const saved = state.hitRecord;
    state.hitRecord = block;
    coat.PrepareHit(wo, point, state);
    BasicHitPart& part = MutablePart(block);
    float woB[3] = {wo[0], wo[1], wo[2]};
    part.bumpNormal[0] = 0.0f, part.bumpNormal[1] = 0.0f, part.bumpNormal[2] = 1.0f;
    if (coat.bumpMap) {
        std::memcpy(part.bumpNormal, coat.Record(state).mappedNormal, sizeof(part.bumpNormal));
        ToBump(part, wo, woB, false);
    }
    const WavelengthSample* bands = BandsOf(state);
    part.diffuseColor = Spectrum(bands);
    part.translucentColor = Spectrum(bands);
    const TextureEvaluator& diffuse = diffuseEvaluator ? *diffuseEvaluator : SharedNullEvaluator();
    const TextureEvaluator& translucent = translucentEvaluator ? *translucentEvaluator : SharedNullEvaluator();
    diffuse.EvaluateColor(woB, point, part.diffuseColor, kDiffuseCode);
    BasicCoatBSDF::ConvertColor(part.diffuseColor);
    translucent.EvaluateColor(woB, point, part.translucentColor, kTranslucentCode);
    BasicCoatBSDF::ConvertColor(part.translucentColor);
    part.diffuseChoice = ChoiceOf(part.diffuseColor);
    part.translucentChoice = ChoiceOf(part.translucentColor);
    part.energyScale = 1.0f;
    if ((componentFlags & kDiffuse) == kDiffuse) {
        float m = 0.0f;
        for (int i = 0; i < Spectrum::kBands; ++i) {
            m = std::fmax(m, part.diffuseColor.values[i] + part.translucentColor.values[i]);
        }
        if (m > 1.0f) part.energyScale = 1.0f / m;
    }
    part.sigmaAtHit = sigmaEvaluator ? sigma * sigmaEvaluator->EvaluateScalar(woB, point, kSigmaCode) : sigma;
    state.hitRecord = saved;
}

uint32_t BasicBSDF::Evaluate(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                             Spectrum& out, uint32_t mask) const
{
    const uint32_t m = mask & componentFlags;
    const float side = wo[2] * wi[2];
    const bool reflection = (m & kReflectionLobes) != 0 && side > 0.0f;
    const bool transmission = !reflection && (m & kDiffuseTransmission) != 0 && side < 0.0f;
    if (!reflection && !transmission) return 0;
    Block block(*this, wo, point, state);
    if (block.Get() == nullptr) return 0;
    const BasicHitPart& part = HitPart(block.Get());
    float woB[3];
    float wiB[3];
    ToBump(part, wo, woB, false);
    if (!ToBump(part, wi, wiB, true)) return 0;
    if (reflection && (m & kDiffuseReflection) == 0) return coat.Evaluate(wo, point, state, wi, out, mask);
    const float sn = NormalCorrection(state, wi[2], woB[2], wo[2], wiB[2]);
    float scale = std::fabs(wiB[2]) * kInvPi * Transmission(wo, wi, point, state) * part.energyScale * sn;
    if (reflection) scale *= MatteBSDF::OrenNayar(part.sigmaAtHit, woB, wiB);
    const Spectrum& colour = reflection ? part.diffuseColor : part.translucentColor;
    Spectrum value(out.basis);
    for (int i = 0; i < Spectrum::kBands; ++i) value.values[i] = colour.values[i] * scale;
    uint32_t result = reflection ? kDiffuseReflection : kDiffuseTransmission;
    if (reflection && (m & kGlossyReflection) != 0) {
        Spectrum glossy(out.basis);
        const uint32_t coatResult = coat.Evaluate(wo, point, state, wi, glossy, mask);
        if (coatResult != 0) {
            value += glossy;
            result |= coatResult;
        }
    }
    CopyValues(out, value);
    return result;
}

uint32_t BasicBSDF::EvaluateWithoutState(const float wo[3], const ShadingPoint& point, const float wi[3],
                                         Spectrum& out, uint32_t mask) const
{
    RayState state;
    return Evaluate(wo, point, state, wi, out, mask);
}

bool BasicBSDF::CanScatter(const float wo[3], const ShadingPoint&, const float wi[3], uint32_t mask) const
{
    const uint32_t m = mask & componentFlags;
    const float side = wo[2] * wi[2];
    return ((m & (kDiffuseReflection | kGlossyReflection)) != 0 && side > 0.0f) ||
           ((m & kDiffuseTransmission) != 0 && side < 0.0f);
}

bool BasicBSDF::GetComponentColor(const float wo[3], const ShadingPoint& point, RayState& state, Spectrum& out,
                                  uint32_t mask) const
{
    const uint32_t c = mask & (kDiffuse | kGlossyReflection);
    if (c == kGlossyReflection) return coat.GetComponentColor(wo, point, state, out, mask);
    if (c != kDiffuseReflection && c != kDiffuseTransmission) return false;
    const bool reflection = c == kDiffuseReflection;
    if (!(reflection ? diffuseEvaluator : translucentEvaluator)) return false;
    const bool bumped = (mask & componentFlags & kBumpMapped) != 0 && coat.bumpMap;
    Spectrum colour(BandsOf(state));
    float k = 1.0f;
    if (state.hitRecord != nullptr) {
        const BasicHitPart& part = HitPart(state.hitRecord);
        colour = reflection ? part.diffuseColor : part.translucentColor;
        k = part.energyScale;
        if (bumped) k *= BumpAttenuation(part.bumpNormal, coat.bumpStrength);
    } else {
        Spectrum diffuse(colour.basis);
        Spectrum translucent(colour.basis);
        if (diffuseEvaluator) diffuseEvaluator->EvaluateColor(wo, point, diffuse, kDiffuseCode);
        if (translucentEvaluator) translucentEvaluator->EvaluateColor(wo, point, translucent, kTranslucentCode);
        BasicCoatBSDF::ConvertColor(diffuse);
        BasicCoatBSDF::ConvertColor(translucent);
        if ((componentFlags & kDiffuse) == kDiffuse) {
            float m = 0.0f;
            for (int i = 0; i < Spectrum::kBands; ++i) {
                m = std::fmax(m, diffuse.values[i] + translucent.values[i]);
            }
            if (m > 1.0f) k = 1.0f / m;
        }
        if (bumped) {
            float n[3];
            coat.EvaluateBumpNormal(wo, point, n);
            k *= BumpAttenuation(n, coat.bumpStrength);
        }
        colour = reflection ? diffuse : translucent;
    }
    if (!(k > 0.0f)) return false;
    const float t = (componentFlags & kCoatLobes) != 0 ? 1.0f - Reflectance(wo, point, state) : 1.0f;
    if (!(t > 0.0f)) return false;
    for (int i = 0; i < Spectrum::kBands; ++i) out.values[i] = colour.values[i] * (k * t);
    return true;
}

bool BasicBSDF::EvaluateWithPdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                                Spectrum& out) const
{
    const uint32_t m = state.componentMask & componentFlags;
    const float side = wo[2] * wi[2];
    const bool same = side > 0.0f;
    if (!(((m & kReflectionLobes) != 0 && same) || ((m & kDiffuseTransmission) != 0 && side < 0.0f))) return false;
    Block block(*this, wo, point, state);
    if (block.Get() == nullptr) return false;
    const BasicHitPart& part = HitPart(block.Get());
    float woB[3];
    float wiB[3];
    ToBump(part, wo, woB, false);
    if (!ToBump(part, wi, wiB, true)) return false;
    float pR = 0.0f;
    float pT = 0.0f;
    ChoiceWeights(part, state, m, true, pR, pT);
    const float cosO = std::fabs(woB[2]) * kInvPi;
    const float cosI = std::fabs(wiB[2]) * kInvPi;
    const float sn = NormalCorrection(state, wi[2], woB[2], wo[2], wiB[2]);
    const float on = same ? MatteBSDF::OrenNayar(part.sigmaAtHit, woB, wiB) : 1.0f;
    const Spectrum& colour = same ? part.diffuseColor : part.translucentColor;
    const uint32_t component = same ? kDiffuseReflection : kDiffuseTransmission;
    const float p = same ? pR : pT;
    if ((m & kCoatLobes) == 0) {
        if (!(p > 0.0f)) return false;
        const float h = cosI * Transmission(wo, wi, point, state) * part.energyScale * on * sn;
        for (int i = 0; i < Spectrum::kBands; ++i) out.values[i] = colour.values[i] * h;
        state.pdf = cosI * p;
        state.reversePdf = cosO * p;
        state.sampledComponent = component;
        state.sampledRoughness = 1.0f;
        return true;
    }
    float e = 1.0f;
    float d = 1.0f;
    if (state.allowAbsorption != 0 || (m & kDiffuse) != 0) {
        e = Reflectance(wo, point, state);
        d = Reflectance(wi, point, state);
    }
    const float h = cosI * std::fmin(1.0f - e, 1.0f - d) * part.energyScale * on * sn;
    if (same) {
        if (!coat.EvaluateWithPdf(wo, point, state, wi, out)) {
            if (!(pR > 0.0f)) return false;
            for (int i = 0; i < Spectrum::kBands; ++i) out.values[i] = colour.values[i] * h;
            state.pdf = cosI * pR * (1.0f - e);
            state.reversePdf = cosO * pR * (1.0f - d);
            state.sampledComponent = kDiffuseReflection;
            state.sampledRoughness = 1.0f;
            return true;
        }
        if (pR > 0.0f) {
            const float q = Sum(out);
            const float r = Sum(colour) * h;
            if (q + r > 0.0f) state.sampledRoughness = (state.sampledRoughness * q + r) / (q + r);
            out.AddScaled(colour, h);
            state.pdf = cosI * pR * (1.0f - e) + e * state.pdf;
            state.reversePdf = cosO * pR * (1.0f - d) + d * state.reversePdf;
            state.sampledComponent = kDiffuseReflection | kGlossyReflection;
        } else {
            state.pdf *= e;
            state.reversePdf *= d;
        }
        return true;
    }
    if (!(pT > 0.0f)) return false;
    for (int i = 0; i < Spectrum::kBands; ++i) out.values[i] = colour.values[i] * h;
    state.pdf = cosI * pT * (1.0f - e);
    state.reversePdf = cosO * pT * (1.0f - d);
    state.sampledComponent = kDiffuseTransmission;
    state.sampledRoughness = 1.0f;
    return true;
}

float BasicBSDF::Pdf(const float wo[3], const ShadingPoint& point, RayState& state, const float wi[3],
                     uint8_t includeDiscrete) const
{
    const uint32_t m = state.componentMask & componentFlags;
    const float side = wo[2] * wi[2];
    const bool same = side > 0.0f;
    if (!(((m & kReflectionLobes) != 0 && same) || ((m & kDiffuseTransmission) != 0 && side < 0.0f))) return 0.0f;
    Block block(*this, wo, point, state);
    if (block.Get() == nullptr) return 0.0f;
    const BasicHitPart& part = HitPart(block.Get());
    float wiB[3];
    ToBump(part, wi, wiB, false);
    const float l = std::fabs(wiB[2]) * kInvPi;
    float pR = 0.0f;
    float pT = 0.0f;
    ChoiceWeights(part, state, m, false, pR, pT);
    if (!(pR + pT > 0.0f)) {
        if ((m & kGlossyReflection) == 0 || !same) return 0.0f;
        const float h =
            ((m & kDiffuse) != 0 || state.allowAbsorption != 0) ? Reflectance(wo, point, state) : 1.0f;
        return h * coat.Pdf(wo, point, state, wi, includeDiscrete);
    }
    Budget(state, pR, pT);
    if ((m & kCoatLobes) == 0) return same ? pR * l : pT * l;
    const float f = Reflectance(wo, point, state);
    if (!same) return (1.0f - f) * pT * l;
    return f * coat.Pdf(wo, point, state, wi, includeDiscrete) + (1.0f - f) * pR * l;
}

bool BasicBSDF::Sample(const float wo[3], const ShadingPoint& point, RayState& state, float wi[3],
                       Spectrum& weight) const
{
    const uint32_t m = state.componentMask & componentFlags;
    if ((m & (kDiffuse | kCoatLobes)) == 0 || state.sampler == nullptr) return false;
    Block block(*this, wo, point, state);
    if (block.Get() == nullptr) return false;
    const BasicHitPart& part = HitPart(block.Get());
    Sampler& sampler = *state.sampler;
    float woB[3];
    ToBump(part, wo, woB, false);
    float pR = 0.0f;
    float pT = 0.0f;
    ChoiceWeights(part, state, m, false, pR, pT);
    const float xi = sampler.NextValue();
    const bool fresnelChoice = state.allowAbsorption != 0 || (m & kDiffuse) != 0;
    const bool combine = state.wantReverseDensity != 0 || state.wantMixtureDensity != 0;
    float f = 0.0f;
    if ((m & kCoatLobes) != 0) {
        f = fresnelChoice ? Reflectance(wo, point, state) : 1.0f;
        if (xi < f) {
            // The coat's first draw is xi rescaled to [0, 1).
            const uint32_t queued = sampler.replay.Size();
            sampler.replay.PushFront(xi / f);
            const bool sampled = coat.Sample(wo, point, state, wi, weight);
            // A coat that failed before drawing leaves the value behind;
            // it must not feed the next, unrelated draw.
            if (sampler.replay.Size() > queued) sampler.replay.Pop();
            if (!sampled) return false;
            if (!combine) {
                weight *= 1.0f / f;
                state.pdf *= f;
                state.lobeProbability *= f;
                return true;
            }
            const float j = fresnelChoice ? Reflectance(wi, point, state) : 1.0f;
            if (pR > 0.0f && state.sampledComponent == kGlossyReflection) {
                Budget(state, pR, pT);
                float wiB[3];
                ToBump(part, wi, wiB, false);
                const float sn = NormalCorrection(state, wi[2], woB[2], wo[2], wiB[2]);
                const float c = std::fabs(wiB[2]) * kInvPi * std::fmin(1.0f - f, 1.0f - j) * part.energyScale *
                                MatteBSDF::OrenNayar(part.sigmaAtHit, woB, wiB) * sn;
                const float pc = state.pdf;
                const float s = Sum(weight) * pc;
                const float r = Sum(part.diffuseColor) * c;
                if (s + r > 0.0f) state.sampledRoughness = (state.sampledRoughness * s + r) / (s + r);
                const float b = std::fabs(wiB[2]) * kInvPi * pR * (1.0f - f) + f * pc;
                for (int i = 0; i < Spectrum::kBands; ++i) {
                    weight.values[i] = (weight.values[i] * pc + part.diffuseColor.values[i] * c) / b;
                }
                state.pdf = b;
                state.reversePdf = std::fabs(woB[2]) * kInvPi * pR * (1.0f - j) + j * state.reversePdf;
                state.sampledComponent = kDiffuseReflection | kGlossyReflection;
                return true;
            }
            weight *= 1.0f / f;
            state.pdf *= f;
            state.reversePdf *= j;
            return true;
        }
    }
    if (!(pR + pT > 0.0f)) return false;
    Budget(state, pR, pT);
    const float w = 1.0f - f;
    if (!(w > 0.0f)) return false;
    const float xiDiffuse = (xi - f) / w;
    if (!(xiDiffuse < pR + pT)) return false;  // absorbed
    const bool reflection = xiDiffuse < pR;
    float u1 = 0.0f;
    float u2 = 0.0f;
    sampler.Next2D(u1, u2);
    float local[3];
    MatteBSDF::CosineDirection(u1, u2, reflection == (woB[2] > 0.0f), local);
    FromBump(part, local, wi);
    float t = 0.0f;
    float g = 1.0f;
    float reflectedAtWi = 0.0f;
    if ((m & kCoatLobes) != 0) {
        reflectedAtWi = Reflectance(wi, point, state);
        g = 1.0f - reflectedAtWi;
        t = std::fmin(w, g);
    } else {
        t = Transmission(wo, wi, point, state);
    }
    const float sn = NormalCorrection(state, wi[2], woB[2], wo[2], local[2]);
    const float cosLocal = std::fabs(local[2]) * kInvPi;
    const float cosO = std::fabs(woB[2]) * kInvPi;
    const float p = reflection ? pR : pT;
    const Spectrum& colour = reflection ? part.diffuseColor : part.translucentColor;
    const float on = reflection ? MatteBSDF::OrenNayar(part.sigmaAtHit, woB, local) : 1.0f;
    const float scale = t * part.energyScale * sn * on / (w * p);
    for (int i = 0; i < Spectrum::kBands; ++i) weight.values[i] = colour.values[i] * scale;
    const uint32_t component = reflection ? kDiffuseReflection : kDiffuseTransmission;
    const float pd = p * w * cosLocal;
    state.pdf = pd;
    state.lobeProbability = w * p;
    state.sampledComponent = component;
    state.sampledRoughness = 1.0f;
    state.pathRoughness = 1.0f;
    if (!reflection) {
        if (state.wantReverseDensity != 0) state.reversePdf = cosO * pT * g;
        return true;
    }
    if (!combine) return true;
    if ((m & kGlossyReflection) != 0) {
        Spectrum glossy(weight.basis);
        if (coat.EvaluateWithPdf(wo, point, state, wi, glossy)) {
            const float pc = state.pdf;
            const float total = f * pc + pd;
            const float q = Sum(glossy);
            const float r = Sum(weight) * pd;
            if (q + r > 0.0f) state.sampledRoughness = (state.sampledRoughness * q + r) / (q + r);
            for (int i = 0; i < Spectrum::kBands; ++i) {
                weight.values[i] = weight.values[i] * pd / total + glossy.values[i] / total;
            }
            state.pdf = total;
            state.reversePdf = cosO * pR * g + reflectedAtWi * state.reversePdf;
            state.sampledComponent = kDiffuseReflection | kGlossyReflection;
            state.lobeProbability = w * p;
            return true;
        }
        // The coat's answer leaves the diffuse sample as it was.
        state.pdf = pd;
        state.sampledComponent = component;
        state.sampledRoughness = 1.0f;
        state.lobeProbability = w * p;
    }
    state.reversePdf = cosO * pR * g;
    return true;
}

float BasicBSDF::GetSelectionProbability(const float wo[3], const ShadingPoint& point, RayState& state) const
{
    const uint32_t m = state.componentMask & componentFlags;
    if ((m & (kDiffuse | kCoatLobes)) == 0) return 0.0f;
    Block block(*this, wo, point, state);
    if (block.Get() == nullptr) return 0.0f;
    float pR = 0.0f;
    float pT = 0.0f;
    ChoiceWeights(HitPart(block.Get()), state, m, true, pR, pT);
    float f = 0.0f;
    float coatPart = 0.0f;
    if ((m & kCoatLobes) != 0) {
        f = (state.allowAbsorption != 0 || (m & kDiffuse) != 0) ? Reflectance(wo, point, state) : 1.0f;
        coatPart = f * Clamp01(coat.GetSelectionProbability(wo, point, state));
    }
    return coatPart + (1.0f - f) * std::fmin(1.0f, pR + pT);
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
    if ((componentFlags & kGlossyReflection) == 0) return 1.0f;
    if ((componentFlags & kDiffuseReflection) == 0) return coat.GetRoughness(wo, point, state);
    Block block(*this, wo, point, state);
    if (block.Get() == nullptr) return 1.0f;
    const BasicHitPart& part = HitPart(block.Get());
    const float q = Reflectance(wo, point, state);
    const float r = (1.0f - q) * std::fmax(0.0f, part.diffuseColor.Average()) * part.energyScale;
    if (!(q + r > 0.0f)) return 1.0f;
    return (coat.GetRoughness(wo, point, state) * q + r) / (q + r);
}

float BasicBSDF::GetMaxRoughness(uint32_t request) const
{
    return (GetFlags(request) & kDiffuse) != 0 ? 1.0f : coat.GetMaxRoughness(request);
}

void BasicBSDF::CollectComponents(RayState& state, uint32_t mask, uint32_t tag) const
{
    for (uint32_t component : {uint32_t(kDiffuseReflection), uint32_t(kDiffuseTransmission)}) {
        if ((mask & componentFlags & component) == 0) continue;
        BsdfComponentEntry entry;
        entry.component = component;
        entry.tag = tag;
        state.components.Append(entry, int32_t(state.components.Count()) + 1);
    }
    coat.CollectComponents(state, mask, tag);
}

uint32_t BasicBSDF::GetFlags(uint32_t request) const
{
    uint32_t flags = coat.GetFlags(request);
    if (diffuseEvaluator && !diffuseEvaluator->IsZero()) flags |= kDiffuseReflection;
    if (translucentEvaluator && !translucentEvaluator->IsZero()) flags |= kDiffuseTransmission;
    if (coat.bumpMap) flags |= kBumpMapped;
    return flags;
}

uint32_t BasicBSDF::UpdateFlags(uint32_t request)
{
    const uint32_t coatFlags = coat.UpdateFlags(request) & ~uint32_t(kFlagsComputed);
    componentFlags = coatFlags | (GetFlags(request) & (kDiffuse | kBumpMapped)) | kFlagsComputed;
    return componentFlags;
}

uint16_t BasicBSDF::UpdateHitRecordSize()
{
    coat.UpdateHitRecordSize();
    hitRecordSize = uint16_t(GetHitRecordSize());
    return hitRecordSize;
}

void BasicBSDF::UpdateIOR()
{
    coat.UpdateIOR();
    indexOfRefraction = 1.0f;
}

void BasicBSDF::AppendLobes(const float wo[3], const ShadingPoint& point, RayState& state,
                            Array<BsdfLobe>& lobes) const
{
    coat.AppendLobes(wo, point, state, lobes);
}

bool BasicBSDF::SetLayerValue(float value, Ref<RefCounted>& out, uint32_t argument)
{
    return coat.SetLayerValue(value, out, argument);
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
