#include "engines/LightSideTests.h"

#include "core/object/MediumObject.h"
#include "core/object/Surface.h"
#include "engines/HitShading.h"
#include "scene/Environment.h"

namespace mireo {

bool SurfaceAcceptsDirection(const IntersectionRecord& hit, const float direction[3])
{
    const Model* model = HitModel(hit);
    if (model == nullptr) {
        return true;  // no surface to ask: the base surface accepts
    }
    float local[3];
    hit.worldFrame.ToLocalDirection(local, direction);
    const bool below = Dot3(direction, hit.geometricNormal) < 0.0f;
    return OrDefault<Surface>(model->SurfaceSlot()).AcceptsShadingDirection(hit.parameters.face, local, below);
}

void PrepareStateForHit(const IntersectionRecord& hit, RayState& state, uint8_t* hitData)
{
    const BSDF& bsdf = BsdfOfAppearance(AppearanceOfWord(hit.surroundingAppearance));
    state.outerIor = bsdf.GetIndexOfRefraction();
    state.sideBit = uint8_t(hit.surroundingAppearance & 1u);
    state.adjoint = 0;
    state.hitRecord = hitData;
}

uint32_t EvaluateMediumPhase(const IntersectionRecord& hit, const float viewer[3], RayState& state,
                             const float light[3], Spectrum& out, uint32_t mask)
{
    const auto* medium = static_cast<const MediumObject*>(hit.media[0]);
    if (medium == nullptr) {
        return 0;
    }
    return medium->EvaluateScattering(viewer, hit.position, state, light, out,
                                      static_cast<const GatheredModelEntry*>(hit.media[1]), mask);
}

bool EvaluateMediumScatteringColor(const IntersectionRecord& hit, const float direction[3], RayState& state,
                                   Spectrum& out, uint32_t component)
{
    const auto* medium = static_cast<const MediumObject*>(hit.media[0]);
    if (medium == nullptr) {
        return false;
    }
    return medium->GetScatteringCoefficient(direction, hit.position, state, out,
                                            static_cast<const GatheredModelEntry*>(hit.media[1]), component);
}

uint32_t EvaluateBsdfToward(const float viewer[3], const IntersectionRecord& hit, const float light[3],
                            RayState& state, Spectrum& out, uint8_t* hitData, uint32_t mask)
{
    // A medium point has no surface whose sides could refuse the light.
    if (hit.media[0] != nullptr) {
        PrepareStateForHit(hit, state, hitData);
        return EvaluateMediumPhase(hit, viewer, state, light, out, mask);
    }
    const bool tight = IsTightHit(hit, Environment::displacedFlagMask);
    const float lg = Dot3(light, hit.geometricNormal);
    if (!tight && !(lg * Dot3(light, hit.baseNormal) > 0.0f)) {
        return 0;
    }
    PrepareStateForHit(hit, state, hitData);
    const float ls = Dot3(light, hit.shadingNormal);
    uint32_t extra = 0;
    if (lg * ls < 0.0f) {
        // The light lies between the shading and the geometric surface.
        if (!SurfaceAcceptsDirection(hit, light)) {
            return 0;
        }
        extra = kLightBelowGeometry;
    }
    float wo[3] = {Dot3(viewer, hit.tangent), Dot3(viewer, hit.bitangent), Dot3(viewer, hit.shadingNormal)};
    if (Dot3(viewer, hit.geometricNormal) * wo[2] <= 0.0f) {
        wo[2] = -wo[2];
    }
    float wi[3] = {Dot3(light, hit.tangent), Dot3(light, hit.bitangent), ls};
    if (!tight && lg * wi[2] <= 0.0f) {
        wi[2] = -wi[2];
    }
    const uint32_t evaluated = HitModelBsdf(hit).Evaluate(wo, ShadingPointOf(hit), state, wi, out, mask);
    return evaluated != 0 ? (evaluated | extra) : 0u;
}

bool AcceptsLightDirection(const IntersectionRecord& hit, const float direction[3], float side, int32_t& verdict)
{
    if (hit.media[0] != nullptr) {
        return true;
    }
    if (!(side * Dot3(hit.shadingNormal, direction) > 0.0f)) {
        return false;
    }
    const bool disagree = Dot3(hit.baseNormal, direction) * Dot3(hit.geometricNormal, direction) <= 0.0f;
    if (verdict == -1) {
        if (!disagree) {
            return true;
        }
        const bool accepted = SurfaceAcceptsDirection(hit, direction);
        verdict = accepted ? 1 : 0;
        return accepted;
    }
    if (verdict == 0) {
        return !disagree;
    }
    return true;
}

bool AcceptsLightPoint(const IntersectionRecord& hit, const float point[3], float side, int32_t& verdict)
{
    const float direction[3] = {float(double(point[0]) - hit.position[0]), float(double(point[1]) - hit.position[1]),
                                float(double(point[2]) - hit.position[2])};
    return AcceptsLightDirection(hit, direction, side, verdict);
}

}  // namespace mireo
