// Emitter hits of eye paths: the radiance an eye vertex on an emitting
// surface sends back along the path with its strategy weight; the density
// ratio of the two-strategy weight of a point on an emitting surface; the
// BSDF of a hit for a pair of world directions.

#include <cmath>

#include "core/object/AcceptanceModifier.h"
#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "core/object/HitShadingPoint.h"
#include "core/object/MaterialObject.h"
#include "core/object/Model.h"
#include "core/object/ShadingPoint.h"
#include "engines/TracingContext.h"
#include "scene/Environment.h"
#include "shading/Sampler.h"

namespace mireo {

namespace {

constexpr uint32_t kDiffuseGlossyAndMedium = 0x101Eu;
constexpr uint32_t kScatteredAfterCatcher = 0x7Eu;
constexpr uint32_t kDispersive = 0x100u;
constexpr uint32_t kPassThroughEvent = 0x80u;
constexpr uint32_t kShadowTight = 0x20000u;
constexpr float kTinyLength = 1.1754944e-38f;

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

const Model& ModelOf(const IntersectionRecord& hit)
{
    return hit.entry != nullptr ? OrDefault<Model>(hit.entry->model) : SharedDefaultModel();
}

const Appearance& AppearanceOf(const IntersectionRecord& hit)
{
    return OrDefault<Appearance>(ModelOf(hit).AppearanceSlot());
}

const BSDF& BsdfOf(const Appearance& appearance)
{
    const ObjectRef& material = appearance.renderMaterial ? appearance.renderMaterial : appearance.material;
    if (!material) {
        return SharedDefaultBsdf();
    }
    const BSDF* bsdf = static_cast<const MaterialObject&>(*material).GetBsdfSlotConst();
    return bsdf != nullptr ? *bsdf : SharedDefaultBsdf();
}

// The unit direction from a to b (as it is when shorter than the smallest
// normal float) and the distance.
float DirectionBetween(const IntersectionRecord& a, const IntersectionRecord& b, float out[3])
{
    float d[3];
    for (int k = 0; k < 3; ++k) d[k] = float(b.position[k] - a.position[k]);
    const float length = std::sqrt(Dot(d, d));
    for (int k = 0; k < 3; ++k) out[k] = length >= kTinyLength ? d[k] / length : d[k];
    return length;
}

void LocalDirection(const IntersectionRecord& hit, const float w[3], bool sideCorrected, float out[3])
{
    out[0] = Dot(w, hit.tangent);
    out[1] = Dot(w, hit.bitangent);
    out[2] = Dot(w, hit.shadingNormal);
    if (sideCorrected && Dot(w, hit.geometricNormal) * out[2] <= 0.0f) {
        out[2] = -out[2];
    }
}

bool OnShadowCatcher(const IntersectionRecord& hit)
{
    return hit.entry != nullptr && (ModelOf(hit).GetFlags() & Model::kShadowCatcher) != 0;
}

}  // namespace

uint32_t TracingContext::EvaluateBsdfAtHit(const float back[3], const IntersectionRecord& hit,
                                           const float direction[3], RayState& query, Spectrum& out, uint32_t mask)
{
    const Model& model = ModelOf(hit);
    const bool tight = (model.GetFlags() & (kShadowTight | Environment::displacedFlagMask)) == kShadowTight;
    float wo[3], wi[3];
    LocalDirection(hit, back, true, wo);
    LocalDirection(hit, direction, !tight, wi);
    const ShadingPoint point = ShadingPointOf(hit);
    return BsdfOf(AppearanceOf(hit)).Evaluate(wo, point, query, wi, out, mask);
}

float TracingContext::DirectLightPdfRatio(uint32_t s, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                          const IntersectionRecord& light, const PathSegment& lightStart)
{
    const IntersectionRecord& at = eyeHits[s];
    float d[3];
    const float distance = DirectionBetween(at, light, d);
    const float r2 = std::fmax(1e-8f, distance * distance);
    const float cosine = light.media[0] != nullptr ? 1.0f : std::fmax(0.002f, std::fabs(Dot(d, light.geometricNormal)));
    const float g = cosine / r2;
    pathState.arrivingThroughput = &eyeSegments[s].throughput;
    const float* arriving = eyeSegments[s].direction;
    const float back[3] = {-arriving[0], -arriving[1], -arriving[2]};
    const float e = VertexDensity(at, s, back, d, false, true);
    return e * g / lightStart.forwardDensity;
}

float TracingContext::UnidirectionalEmissionWeight(uint32_t i, IntersectionArray& eyeHits,
                                                   PathSegmentArray& eyeSegments) const
{
    int32_t m = int32_t(i);
    float f = 1.0f;
    while (m > 1 && (eyeSegments[uint32_t(m)].event & kPassThroughEvent) != 0) {
        f *= eyeSegments[uint32_t(m)].forwardDensity;
        --m;
        if (m < 2) {
            m = 0;
            f = 0.0f;
        }
    }
    if (m < 2 || eyeSegments[uint32_t(m)].event > 31) {
        return 1.0f;
    }
    const IntersectionRecord& emitter = eyeHits[i];
    float d[3];
    const float distance = DirectionBetween(emitter, eyeHits[uint32_t(m - 1)], d);
    const float r2 = std::fmax(1e-8f, distance * distance);
    const float g = emitter.media[0] != nullptr ? 1.0f / r2
                                                : std::fmax(0.002f, std::fabs(Dot(d, emitter.geometricNormal))) / r2;
    const float p = GetLightSet().EmitterHitDensity(emitter);
    return 1.0f / (p / (f * g * eyeSegments[uint32_t(m)].forwardDensity) + 1.0f);
}

bool TracingContext::EvaluateEmissionHit(uint32_t i, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                         IntersectionArray& lightHits, PathSegmentArray& lightSegments, Spectrum& out)
{
    if (i == 0 || i >= eyeHits.Count() || i >= eyeSegments.Count()) {
        return false;
    }
    const IntersectionRecord& hit = eyeHits[i];
    if (hit.media[0] != nullptr || hit.entry == nullptr) {
        return false;
    }
    const Appearance& appearance = AppearanceOf(hit);
    if (!appearance.renderEmittance) {
        return false;
    }
    const Emitter* made = static_cast<const Emittance&>(*appearance.renderEmittance).GetEmitterConst();
    const Emitter& emitter = made != nullptr ? *made : SharedDefaultEmitter();
    const uint32_t events = eyeSegments[i].pathEvents;
    if (emitter.IsBlack() || (appearance.passiveEmitter != 0 && (events & kDiffuseGlossyAndMedium) != 0)) {
        return false;
    }

    float d[3];
    const float distance = DirectionBetween(hit, eyeHits[i - 1], d);
    float local[3];
    LocalDirection(hit, d, true, local);
    const ShadingPoint point = ShadingPointOf(hit);
    EmitterContext context;
    for (int k = 0; k < 3; ++k) {
        context.axisX[k] = hit.tangent[k];
        context.axisY[k] = hit.bitangent[k];
        context.axisZ[k] = hit.shadingNormal[k];
    }
    context.point = &point;
    out = Spectrum(0.0f, &bandTable);
    if (!emitter.EvaluateWithCosine(context, local, distance, out)) {
        return false;
    }
    out.basis = &bandTable;

    for (uint32_t j = 1; j < i; ++j) {
        if (!OnShadowCatcher(eyeHits[j])) {
            continue;
        }
        bool scattered = false;
        for (uint32_t k = j + 2; k <= i; ++k) scattered = scattered || (eyeSegments[k].event & kScatteredAfterCatcher) != 0;
        if (!scattered) {
            return false;
        }
        break;
    }

    const LightSet& set = GetLightSet();
    float weight;
    if (unidirectionalWeights != 0) {
        weight = UnidirectionalEmissionWeight(i, eyeHits, eyeSegments);
    } else {
        weight = (events & kDiffuseGlossyAndMedium) != 0
                     ? EmissionHitMisWeight(int32_t(i), eyeHits, eyeSegments, lightHits, lightSegments)
                     : 1.0f;
        if (!set.keepProbabilities.IsEmpty() && hit.objectIndex < set.keepProbabilities.Count()) {
            const float keep = set.keepProbabilities[hit.objectIndex];
            if (keep < 1.0f) {
                weight = weight * keep + (1.0f - keep) * UnidirectionalEmissionWeight(i, eyeHits, eyeSegments);
            }
        }
    }
    if (!(weight > 0.0f)) {
        return false;
    }

    float scale = hit.objectIndex < set.emissionScales.Count() ? set.emissionScales[hit.objectIndex] : 1.0f;
    if (hit.objectIndex < set.ModelCount()) {
        const Appearance& source =
            OrDefault<Appearance>(OrDefault<Model>(set.emittingModels[hit.objectIndex].model).AppearanceSlot());
        const ObjectRef& modifier =
            source.renderAcceptanceModifier ? source.renderAcceptanceModifier : source.acceptanceModifier;
        if (modifier) {
            scale *= static_cast<const AcceptanceModifier&>(*modifier).GetOpacity(hit);
        }
    }
    if ((events & kDispersive) != 0) {
        KeepHeroBand(out);
    }
    out *= weight * scale;
    return true;
}

}  // namespace mireo

namespace mireo {

bool TracingContext::TraceShadowBetween(const IntersectionRecord& from, const IntersectionRecord& to,
                                        Spectrum& transmittance, float& weight)
{
    transmittance = Spectrum(1.0f, &bandTable);
    weight = 1.0f;
    shadowHits.SetCount(0);
    if (environment == nullptr) {
        return true;
    }
    return !environment->IntersectBetweenThrough(from, to, shadowHits, rayTime, threadSlot, kSurfaceOffset);
}

bool TracingContext::EvaluateCameraConnection(uint32_t a, IntersectionArray& eyeHits, PathSegmentArray& eyeSegments,
                                              uint32_t b, IntersectionArray& lightHits,
                                              PathSegmentArray& lightSegments, Spectrum& out,
                                              const Spectrum* reference)
{
    const IntersectionRecord& eye = eyeHits[a];
    const IntersectionRecord& vertex = lightHits[b];
    float wo[3];
    DirectionBetween(vertex, eye, wo);
    const float* arriving = lightSegments[b].direction;
    const float wi[3] = {-arriving[0], -arriving[1], -arriving[2]};
    if (Dot(vertex.geometricNormal, wo) * Dot(vertex.baseNormal, wo) <= 0.0f) {
        return false;
    }
    const uint32_t offset = vertex.flagWords[0] >> 2;
    lightState.hitRecord = (!hitData.IsEmpty() && offset < hitData.Count()) ? hitData.Items() + offset : nullptr;
    const auto* around = reinterpret_cast<const Appearance*>(vertex.surroundingAppearance & ~uintptr_t(1));
    lightState.mediumValue = BsdfOf(around != nullptr ? *around : SharedDefaultAppearance()).GetIndexOfRefraction();
    lightState.sideBit = uint8_t(vertex.surroundingAppearance & 1u);
    lightState.adjoint = 1;
    if (vertex.media[0] != nullptr) {
        // Plain media objects have no phase function to evaluate.
        return false;
    }
    out = Spectrum(0.0f, &bandTable);
    const uint32_t h = EvaluateBsdfAtHit(wi, vertex, wo, lightState, out, 0x60u);
    if (h == 0) {
        return false;
    }
    out.basis = &bandTable;
    float m = 1.0f;
    if (b >= 1 && vertex.entry != nullptr) {
        float t = Dot(arriving, vertex.geometricNormal), u = Dot(arriving, vertex.shadingNormal);
        float w = Dot(wo, vertex.geometricNormal), v = Dot(wo, vertex.shadingNormal);
        if (t * u <= 0.0f || w * v <= 0.0f) {
            return false;
        }
        if (t < 0.0f) t = -t, u = -u;
        if (w < 0.0f) w = -w, v = -v;
        m = std::fmax(0.04f, u) * std::fmax(0.04f, w) / (std::fmax(0.04f, t) * std::fmax(0.04f, v));
        m = std::fmin(m, shadingNormalClamp);
        if (!(m > 0.0f)) {
            return false;
        }
    }
    out *= eyeSegments[a].throughput;
    out *= lightSegments[b].throughput;
    float sum = 0.0f;
    for (float band : out.values) sum += band;
    const float level = m * sum * 0.125f;
    if (!(level >= 1.17549435e-38f)) {
        return false;
    }
    float survival = 1.0f;
    if (reference != nullptr) {
        float referenceSum = 0.0f;
        for (float band : reference->values) referenceSum += band;
        const float bar = 0.0025f * referenceSum;
        if (level < bar) {
            const float draw = pathState.sampler != nullptr ? pathState.sampler->Next1D() : 0.0f;
            if (level <= draw * bar) {
                return false;
            }
            survival = level / bar;
        }
    }
    Spectrum transmittance;
    float visibility = 1.0f;
    if (!TraceShadowBetween(eye, vertex, transmittance, visibility)) {
        return false;
    }
    const PathSegment& start = lightSegments[0];
    if (start.thinned != 0 && b > 1 && start.kind != PathSegment::kEmitterSurface) {
        uint32_t k = 2;
        while (k < b && lightSegments[k].event == kPassThroughEvent) ++k;
        if ((lightSegments[k].event & 0x60u) != 0) {
            survival *= start.endSelection;
        }
    }
    out *= transmittance;
    out *= m / survival;
    if (((h | eyeSegments[a].pathEvents | lightSegments[b].pathEvents) & kDispersive) != 0) {
        KeepHeroBand(out);
    }
    return true;
}

}  // namespace mireo
