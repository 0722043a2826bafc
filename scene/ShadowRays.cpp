#include "scene/ShadowRays.h"

#include <cfloat>
#include <cmath>

#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/GatheredModelEntry.h"
#include "core/object/HitShadingPoint.h"
#include "scene/MediumStack.h"
#include "core/object/Model.h"
#include "core/object/RaySegment.h"
#include "scene/Environment.h"

namespace mireo {

namespace {

constexpr uint32_t kShadowCaster = 0x4u, kShadowTight = 0x20000u;

struct HitRule {
    bool castersOnly;
    bool perHitOuterMedium;
};

const Model& ModelOf(const IntersectionRecord& hit)
{
    return hit.entry != nullptr ? OrDefault<Model>(hit.entry->model) : SharedDefaultModel();
}

// The ray travels in the medium of this tagged appearance.
void SetOuterMedium(RayState& state, uintptr_t appearanceWord)
{
    state.outerIor = BsdfOfAppearance(AppearanceOfWord(appearanceWord)).indexOfRefraction;
    state.sideBit = uint8_t(appearanceWord & 1u);
    state.adjoint = 0;
}

// Direction from one record to another, normalised unless too short.
void DirectionBetween(float out[3], const IntersectionRecord& from, const IntersectionRecord& to)
{
    for (int k = 0; k < 3; ++k) out[k] = float(to.position[k] - from.position[k]);
    const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length >= FLT_MIN) {
        for (int k = 0; k < 3; ++k) out[k] /= length;
    }
}

// One collected surface; false when it blocks.
bool EvaluateHit(IntersectionRecord& hit, const float d[3], RayState& state, Spectrum& transmission, float* pdf,
                 const HitRule& rule, uint32_t mask, ScratchArena* arena)
{
    const Model& model = ModelOf(hit);
    const uint32_t flags = model.GetFlags();
    if (rule.castersOnly && (flags & kShadowCaster) == 0) {
        return true;
    }
    const BSDF& bsdf = BsdfOfAppearance(OrDefault<Appearance>(model.AppearanceSlot()));
    float local[3] = {
        hit.tangent[0] * d[0] + hit.tangent[1] * d[1] + hit.tangent[2] * d[2],
        hit.bitangent[0] * d[0] + hit.bitangent[1] * d[1] + hit.bitangent[2] * d[2],
        hit.shadingNormal[0] * d[0] + hit.shadingNormal[1] * d[1] + hit.shadingNormal[2] * d[2],
    };
    const bool tight = (flags & kShadowTight) != 0 && (flags & Environment::displacedFlagMask) == 0;
    if (!tight) {
        const float g = hit.geometricNormal[0] * d[0] + hit.geometricNormal[1] * d[1] + hit.geometricNormal[2] * d[2];
        if (g * local[2] <= 0.0f) {
            local[2] = -local[2];
        }
    }
    const ShadingPoint point = ShadingPointOf(hit);
    if (arena != nullptr) {
        const uint32_t offset = arena->used;
        uint8_t* block = arena->Reserve(bsdf.hitRecordSize);
        // Without room the BSDF prepares in its own scratch.
        state.hitRecord = block;
        if (block != nullptr) {
            hit.flagWords[0] = (offset << 2) | (hit.flagWords[0] & 3u);
            bsdf.PrepareHit(local, point, state);
        }
    } else {
        state.hitRecord = nullptr;
    }
    if (rule.perHitOuterMedium) {
        SetOuterMedium(state, hit.surroundingAppearance);
    }
    const float back[3] = {-local[0], -local[1], -local[2]};
    Spectrum through(transmission.basis);
    if (bsdf.Evaluate(back, point, state, local, through, mask) == 0) {
        return false;
    }
    transmission *= through;
    if (pdf != nullptr) {
        *pdf *= bsdf.Pdf(back, point, state, local, 1);
    }
    return true;
}

// The loop over collected hits with the arena rolled back on both exits.
bool EvaluateHits(IntersectionArray& hits, const float d[3], RayState& state, Spectrum& transmission, float* pdf,
                  const HitRule& rule, uint32_t mask, ScratchArena* arena)
{
    const uint32_t used = arena != nullptr ? arena->used : 0u;
    bool free = true;
    for (IntersectionRecord& hit : hits) {
        if (!EvaluateHit(hit, d, state, transmission, pdf, rule, mask, arena)) {
            free = false;
            break;
        }
    }
    if (arena != nullptr) {
        arena->used = used;
    }
    return free;
}

// After an unblocked query: unit outputs, the origin's medium, the hits.
bool PassCollectedHits(const IntersectionRecord& origin, const float d[3], RayState& state, Spectrum& transmission,
                       float* pdf, IntersectionArray& hits, uint32_t mask, bool castersOnly, ScratchArena* arena)
{
    transmission.Fill(1.0f);
    if (pdf != nullptr) {
        *pdf = 1.0f;
    }
    if (hits.Count() == 0) {
        return true;
    }
    SetOuterMedium(state, origin.surroundingAppearance);
    const HitRule rule{castersOnly, false};
    return EvaluateHits(hits, d, state, transmission, pdf, rule, mask, arena);
}

}  // namespace

bool TraceShadowToPoint(const IntersectionRecord& origin, const IntersectionRecord& target,
                        const Environment& environment, RayState& state, Spectrum& transmission,
                        IntersectionArray& hits, float time, uint32_t thread, ScratchArena* arena)
{
    hits.SetCount(0);
    if (environment.IntersectBetweenThrough(origin, target, hits, time, thread, kShadowEndOffset)) {
        return false;
    }
    float d[3];
    DirectionBetween(d, origin, target);
    return PassCollectedHits(origin, d, state, transmission, nullptr, hits, kPassThroughComponent, true, arena);
}

bool TraceShadowToSample(const IntersectionRecord& origin, const IntersectionRecord& target,
                         const Environment& environment, RayState& state, Spectrum& transmission, float& pdf,
                         IntersectionArray& hits, float time, uint32_t thread, ScratchArena* arena)
{
    hits.SetCount(0);
    if (environment.IntersectBetweenThrough(origin, target, hits, time, thread, kShadowEndOffset)) {
        return false;
    }
    float d[3];
    DirectionBetween(d, origin, target);
    return PassCollectedHits(origin, d, state, transmission, &pdf, hits, state.componentMask, false, arena);
}

bool TraceShadow(const IntersectionRecord& origin, const float direction[3], const Environment& environment,
                 RayState& state, Spectrum& transmission, float& pdf, IntersectionArray& hits, float time,
                 uint32_t thread, ScratchArena* arena)
{
    RaySegment ray;
    for (int k = 0; k < 3; ++k) {
        ray.origin[k] = origin.position[k];
        ray.further[k] = double(direction[k]);
        ray.end[k] = ray.origin[k] + ray.further[k];
    }
    ray.kind = 0;
    ray.unbounded = 1;
    hits.SetCount(0);
    if (environment.IntersectFromThrough(origin, ray, hits, time, thread, kShadowEndOffset)) {
        return false;
    }
    return PassCollectedHits(origin, direction, state, transmission, &pdf, hits, state.componentMask, false, arena);
}

bool TransmissionThroughHits(const float direction[3], RayState& state, Spectrum& transmission,
                             IntersectionArray& hits, ScratchArena* arena)
{
    transmission.Fill(1.0f);
    if (hits.Count() == 0) {
        return true;
    }
    const HitRule rule{true, true};
    return EvaluateHits(hits, direction, state, transmission, nullptr, rule, kPassThroughComponent, arena);
}

}  // namespace mireo
