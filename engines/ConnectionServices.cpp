// Connection evaluators shared by the bidirectional kernels.

#include "engines/ConnectionServices.h"

#include <cmath>

#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "core/object/MediumObject.h"
#include "engines/HitShading.h"
#include "scene/Environment.h"
#include "scene/GlobalSettings.h"
#include "scene/Light.h"
#include "scene/MediumTransmittance.h"

namespace mireo {

namespace {

constexpr float kTinyLength = 1.1754944e-38f;
constexpr double kEscapeLength = 10000.0;

bool IsMediumPoint(const IntersectionRecord& hit)
{
    return hit.media[0] != nullptr;
}

// Unit direction from a to b (as it is when shorter than the smallest
// normal float); answers the squared distance.
double DirectionBetween(const IntersectionRecord& a, const IntersectionRecord& b, float out[3])
{
    const double d[3] = {b.position[0] - a.position[0], b.position[1] - a.position[1], b.position[2] - a.position[2]};
    const double squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double length = std::sqrt(squared);
    for (int k = 0; k < 3; ++k) out[k] = float(length >= double(kTinyLength) ? d[k] / length : d[k]);
    return squared;
}

void ToLocal(const IntersectionRecord& hit, const float w[3], bool sideCorrected, float out[3])
{
    out[0] = Dot3(w, hit.tangent);
    out[1] = Dot3(w, hit.bitangent);
    out[2] = Dot3(w, hit.shadingNormal);
    if (sideCorrected && Dot3(w, hit.geometricNormal) * out[2] <= 0.0f) {
        out[2] = -out[2];
    }
}

}  // namespace

void PrepareHitQuery(RayState& query, const IntersectionRecord& hit, uint8_t* hitRecord)
{
    query.hitRecord = hitRecord;
    query.sideBit = uint8_t(hit.surroundingAppearance & 1u);
    query.mediumValue = BsdfOfAppearance(AppearanceOfWord(hit.surroundingAppearance)).GetIndexOfRefraction();
}

uint32_t EvaluateScatteringTowards(const float back[3], const IntersectionRecord& hit, const float direction[3],
                                   RayState& query, Spectrum& out, uint8_t* hitRecord, uint32_t mask)
{
    if (IsMediumPoint(hit)) {
        const auto* medium = static_cast<const MediumObject*>(hit.media[0]);
        const auto* owner = static_cast<const GatheredModelEntry*>(hit.media[1]);
        query.hitRecord = hitRecord;
        return medium->EvaluateScattering(back, hit.position, query, direction, out, owner, mask);
    }
    const bool tight = IsTightHit(hit, Environment::displacedFlagMask);
    if (!tight && Dot3(direction, hit.geometricNormal) * Dot3(direction, hit.shadingNormal) <= 0.0f) {
        return 0;
    }
    PrepareHitQuery(query, hit, hitRecord);
    float wo[3], wi[3];
    ToLocal(hit, back, true, wo);
    ToLocal(hit, direction, !tight, wi);
    const ShadingPoint point = ShadingPointOf(hit);
    return HitModelBsdf(hit).Evaluate(wo, point, query, wi, out, mask);
}

uint32_t ConnectHits(const float eyeBack[3], const IntersectionRecord& eye, const IntersectionRecord& light,
                     const float lightBack[3], RayState& query, Spectrum& out, uint8_t* eyeRecord,
                     uint8_t* lightRecord, uint32_t mask)
{
    float d[3];
    const double squared = DirectionBetween(eye, light, d);
    query.adjoint = 0;
    const uint32_t a = EvaluateScatteringTowards(eyeBack, eye, d, query, out, eyeRecord, mask);
    if (a == 0) {
        return 0;
    }
    const float towardEye[3] = {-d[0], -d[1], -d[2]};
    Spectrum far(0.0f, out.basis);
    query.adjoint = 1;
    const uint32_t b = EvaluateScatteringTowards(lightBack, light, towardEye, query, far, lightRecord, mask);
    query.adjoint = 0;
    if (b == 0) {
        return 0;
    }
    out *= far;
    out *= float(1.0 / (squared > 1e-8 ? squared : 1e-8));
    return a | b;
}

const Emitter* EmitterOfLightVertex(const IntersectionRecord& source)
{
    const ObjectRef* emittance = nullptr;
    if (source.light != nullptr) {
        emittance = &static_cast<const Light*>(source.light)->emittance;
    } else if (source.entry != nullptr) {
        const Appearance& appearance = OrDefault<Appearance>(OrDefault<Model>(source.entry->model).AppearanceSlot());
        emittance = appearance.renderEmittance ? &appearance.renderEmittance : &appearance.emittance;
    }
    if (emittance == nullptr || !*emittance) {
        return nullptr;
    }
    return static_cast<const Emittance&>(**emittance).GetEmitterConst();
}

uint32_t ConnectToLightPoint(const float eyeBack[3], const IntersectionRecord& eye, const IntersectionRecord& source,
                             RayState& query, Spectrum& out, uint8_t* eyeRecord, uint32_t mask)
{
    const Emitter* emitter = EmitterOfLightVertex(source);
    if (emitter == nullptr || emitter->IsBlack()) {
        return 0;
    }
    float d[3];
    const double squared = DirectionBetween(eye, source, d);
    const float towardEye[3] = {-d[0], -d[1], -d[2]};
    float local[3];
    ToLocal(source, towardEye, true, local);
    EmitterContext context;
    for (int k = 0; k < 3; ++k) {
        context.axisX[k] = source.tangent[k];
        context.axisY[k] = source.bitangent[k];
        context.axisZ[k] = source.shadingNormal[k];
    }
    const ShadingPoint point = ShadingPointOf(source);
    context.point = &point;
    Spectrum emitted(0.0f, out.basis);
    if (!emitter->EvaluateIntensity(context, local, float(std::sqrt(squared)), emitted)) {
        return 0;
    }
    query.adjoint = 0;
    const uint32_t c = EvaluateScatteringTowards(eyeBack, eye, d, query, out, eyeRecord, mask);
    if (c == 0) {
        return 0;
    }
    out *= emitted;
    return c;
}

bool ConnectionMediumFactors(const IntersectionRecord& eye, const IntersectionRecord& light, RayState& query,
                             Spectrum& out, IntersectionArray& boundaryHits, MediumStack& stack,
                             MediumStack& backup)
{
    Spectrum m(1.0f, out.basis);
    if (!TransmittanceAlongHitsToPoint(eye, light, query, m, boundaryHits, stack, backup)) {
        return false;
    }
    m.basis = out.basis;
    out = m;
    return true;
}

bool LightSampleMediumFactors(const IntersectionRecord& eye, const float direction[3],
                              const GlobalSettings* settings, RayState& query, Spectrum& out,
                              IntersectionArray& boundaryHits, MediumStack& stack, MediumStack& backup)
{
    (void)settings;
    Spectrum m(1.0f, out.basis);
    bool attenuated = false;
    const IntersectionRecord* last = &eye;
    if (boundaryHits.Count() != 0) {
        Spectrum near(1.0f, out.basis);
        if (TransmittanceAlongHits(eye, query, near, boundaryHits, stack, backup)) {
            m *= near;
            attenuated = true;
            last = &boundaryHits[boundaryHits.Count() - 1];
        }
    }
    double far[3];
    for (int k = 0; k < 3; ++k) far[k] = last->position[k] + kEscapeLength * double(direction[k]);
    const MediumAndOwner beyond = MediumToward(*last, far);
    if (beyond.medium != nullptr) {
        Spectrum piece(1.0f, out.basis);
        if (beyond.medium->Transmittance(last->position, far, query, piece, beyond.owner)) {
            m *= piece;
            attenuated = true;
        }
    }
    if (!attenuated) {
        return false;
    }
    m.basis = out.basis;
    out = m;
    return true;
}

}  // namespace mireo
