// Single-vertex services of the path kernels: emission one vertex receives
// from another, the emission scale of a hit emitter, the weights of emitter
// hits and escaped paths against light sampling, transmittances between
// vertices and along an escaped ray, and the geometry factor.

#include <cmath>

#include "core/object/AcceptanceModifier.h"
#include "core/object/Appearance.h"
#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "core/object/MediumObject.h"
#include "core/object/Model.h"
#include "core/object/ShadingPoint.h"
#include "engines/TracingContext.h"
#include "scene/GlobalSettings.h"

namespace mireo {

namespace {

constexpr uint32_t kDiffuseGlossyAndMedium = 0x101Eu;
constexpr uint32_t kPassThroughEvent = 0x80u;
constexpr uint32_t kVolumeBoundary = 0x400u;

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

const Model& ModelOf(const IntersectionRecord& hit)
{
    return hit.entry != nullptr ? OrDefault<Model>(hit.entry->model) : SharedDefaultModel();
}

const MediumObject* MediumOf(const Appearance* appearance)
{
    if (appearance == nullptr) {
        return nullptr;
    }
    const ObjectRef& medium = appearance->renderMedium ? appearance->renderMedium : appearance->medium;
    return medium ? &static_cast<const MediumObject&>(*medium) : nullptr;
}

const Appearance* AppearanceAt(uintptr_t word)
{
    return reinterpret_cast<const Appearance*>(word & ~uintptr_t(1));
}

}  // namespace

bool ReceiveEmission(const IntersectionRecord& x, const IntersectionRecord& y, Spectrum& out, uint32_t events)
{
    if (y.media[0] != nullptr) {
        return false;
    }
    const Appearance& appearance = OrDefault<Appearance>(ModelOf(y).AppearanceSlot());
    if (!appearance.renderEmittance) {
        return false;
    }
    const Emitter* made = static_cast<const Emittance&>(*appearance.renderEmittance).GetEmitterConst();
    const Emitter& emitter = made != nullptr ? *made : SharedDefaultEmitter();
    if (emitter.IsBlack() || (appearance.passiveEmitter != 0 && (events & kDiffuseGlossyAndMedium) != 0)) {
        return false;
    }
    float d[3];
    for (int k = 0; k < 3; ++k) d[k] = float(x.position[k] - y.position[k]);
    const float r = std::sqrt(Dot(d, d));
    if (r >= 1.17549435e-38f) {
        for (float& v : d) v /= r;
    }
    float local[3] = {Dot(d, y.tangent), Dot(d, y.bitangent), Dot(d, y.shadingNormal)};
    if (Dot(d, y.geometricNormal) * local[2] <= 0.0f) {
        local[2] = -local[2];
    }
    EmitterContext context;
    for (int k = 0; k < 3; ++k) {
        context.axisX[k] = y.tangent[k];
        context.axisY[k] = y.bitangent[k];
        context.axisZ[k] = y.shadingNormal[k];
    }
    return emitter.EvaluateWithCosine(context, local, r, out);
}

float EmitterHitScale(const LightSet& set, const IntersectionRecord& hit)
{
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
    return scale;
}

float GeometryFactor(const double point[3], const float direction[3], const IntersectionRecord& hit)
{
    double r2 = 0.0;
    for (int k = 0; k < 3; ++k) r2 += (hit.position[k] - point[k]) * (hit.position[k] - point[k]);
    return std::fmax(0.002f, std::fabs(Dot(direction, hit.geometricNormal))) / float(r2 > 1e-8 ? r2 : 1e-8);
}

bool TransmittanceTo(const IntersectionRecord& from, const IntersectionRecord& to, RayState* query,
                     Spectrum& out)
{
    const MediumObject* medium = nullptr;
    if (from.media[0] != nullptr) {
        medium = static_cast<const MediumObject*>(from.media[0]);
    } else if (from.entry != nullptr && from.light == nullptr && (ModelOf(from).GetFlags() & kVolumeBoundary) != 0) {
        double side = 0.0;
        for (int k = 0; k < 3; ++k) side += (to.position[k] - from.position[k]) * double(from.shadingNormal[k]);
        if ((side > 0.0) == ((from.surroundingAppearance & 1u) != 0)) {
            medium = MediumOf(AppearanceAt(from.surroundingAppearance));
        } else {
            medium = MediumOf(&OrDefault<Appearance>(ModelOf(from).AppearanceSlot()));
        }
    } else {
        medium = MediumOf(AppearanceAt(from.surroundingAppearance));
    }
    if (medium == nullptr) {
        return false;
    }
    // Without the caller's query a fresh one stands in.
    RayState fresh;
    return medium->Transmittance(from.position, to.position, query != nullptr ? *query : fresh, out, nullptr);
}

bool EscapedRayTransmittance(const GlobalSettings* settings, const RaySegment& ray, RayState* query,
                             Spectrum& out)
{
    if (settings == nullptr || !settings->mediumAppearance) {
        return false;
    }
    const MediumObject* medium = MediumOf(&static_cast<const Appearance&>(*settings->mediumAppearance));
    if (medium == nullptr) {
        return false;
    }
    double d[3] = {ray.further[0], ray.further[1], ray.further[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length >= 2.2250738585072014e-308) {
        for (double& v : d) v /= length;
    }
    const double far[3] = {ray.origin[0] + 10000.0 * d[0], ray.origin[1] + 10000.0 * d[1],
                           ray.origin[2] + 10000.0 * d[2]};
    RayState fresh;
    return medium->Transmittance(ray.origin, far, query != nullptr ? *query : fresh, out, nullptr);
}

float TracingContext::EmissionHitWeightUniform(uint32_t i, IntersectionArray& hits, PathSegmentArray& segments) const
{
    if (i <= 1) {
        return 1.0f;
    }
    float f = 1.0f;
    uint32_t m = i;
    while (m > 1 && (segments[m].event & kPassThroughEvent) != 0) {
        f *= segments[m].forwardDensity;
        --m;
    }
    if (m <= 1 || (segments[m].event & 0x60u) != 0) {
        return 1.0f;
    }
    const IntersectionRecord& x = hits[i];
    const IntersectionRecord& from = hits[m - 1];
    float u[3];
    for (int k = 0; k < 3; ++k) u[k] = float(x.position[k] - from.position[k]);
    const float r2 = Dot(u, u);
    const float length = std::sqrt(r2);
    if (length >= 1.17549435e-38f) {
        for (float& v : u) v /= length;
    }
    const float q = std::fmax(1e-8f, r2);
    const float g = x.media[0] != nullptr ? 1.0f / q : std::fmax(0.002f, std::fabs(Dot(u, x.geometricNormal))) / q;
    const float p = GetLightSet().EmitterHitDensity(x);
    return 1.0f / (p / (f * g * segments[m].forwardDensity) + 1.0f);
}

float TracingContext::EmissionHitWeight(uint32_t i, IntersectionArray& hits, PathSegmentArray& segments,
                                        IntersectionArray& lightHits, PathSegmentArray& lightSegments)
{
    float weight = (segments[i].pathEvents & kDiffuseGlossyAndMedium) != 0
                       ? EmissionHitMisWeight(int32_t(i), hits, segments, lightHits, lightSegments)
                       : 1.0f;
    const LightSet& set = GetLightSet();
    const uint32_t index = hits[i].objectIndex;
    if (!set.keepProbabilities.IsEmpty() && index < set.keepProbabilities.Count()) {
        const float keep = set.keepProbabilities[index];
        if (keep < 1.0f) {
            weight = weight * keep + (1.0f - keep) * EmissionHitWeightUniform(i, hits, segments);
        }
    }
    return weight;
}

float TracingContext::EscapedPathWeight(IntersectionArray& hits, PathSegmentArray& segments) const
{
    const uint32_t count = hits.Count();
    if (count <= 1 || count >= segments.Count()) {
        return 1.0f;
    }
    uint32_t k = count;
    float f = 1.0f;
    while ((segments[k].event & kPassThroughEvent) != 0) {
        const float left = segments[k].forwardDensity;
        --k;
        if (k < 2) {
            return 1.0f;
        }
        f *= left;
    }
    if ((segments[k].event & 0x60u) != 0) {
        return 1.0f;
    }
    const float s = GetLightSet().SkyDensity(segments[k].direction);
    return 1.0f / (s / (f * segments[k].forwardDensity) + 1.0f);
}

}  // namespace mireo
