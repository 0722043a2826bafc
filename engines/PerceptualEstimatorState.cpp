#include "engines/PerceptualEstimatorState.h"

#include <cfloat>
#include <cmath>

#include "core/object/AcceptanceModifier.h"
#include "core/object/Emitter.h"
#include "core/object/MediumObject.h"
#include "core/object/Surface.h"
#include "engines/HitShading.h"
#include "engines/LightSideTests.h"
#include "scene/Environment.h"
#include "scene/GlobalSettings.h"
#include "scene/MediumTransmittance.h"
#include "scene/ShadowRays.h"

namespace mireo {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kShadowTargetPull = 0.001f;
constexpr float kNearestDistance = 3e-5f;
constexpr double kDistantMediumReach = 10000.0;

float Falloff(uint8_t code, float distance)
{
    const float d = std::fmax(distance, kNearestDistance);
    if (code == kFalloffInverseSquare) {
        return 1.0f / (d * d);
    }
    return code == kFalloffInverseDistance ? 1.0f / d : 1.0f;
}

// Unit direction and length of v; v itself when shorter than FLT_MIN.
float NormalizeWithLength(float v[3])
{
    const float length = std::sqrt(Dot3(v, v));
    if (length >= FLT_MIN) {
        for (int k = 0; k < 3; ++k) v[k] /= length;
    }
    return length;
}

const MediumObject* MediumOfAppearance(const ObjectRef& slot)
{
    if (!slot) {
        return nullptr;
    }
    const auto& appearance = static_cast<const Appearance&>(*slot);
    const ObjectRef& medium = appearance.renderMedium ? appearance.renderMedium : appearance.medium;
    return medium ? &static_cast<const MediumObject&>(*medium) : nullptr;
}

// Barycentric pair of y in the triangle q0, q1, q2.
void Barycentric(const float q[9], const float y[3], float& b1, float& b2)
{
    float e1[3], e2[3], n[3], d[3], ne2[3], ne1[3];
    for (int k = 0; k < 3; ++k) {
        e1[k] = q[3 + k] - q[k];
        e2[k] = q[6 + k] - q[k];
        d[k] = y[k] - q[k];
    }
    Frame::Cross(n, e1, e2);
    Frame::Cross(ne2, n, e2);
    Frame::Cross(ne1, n, e1);
    b1 = Dot3(d, ne2) / Dot3(e1, ne2);
    b2 = Dot3(d, ne1) / Dot3(e2, ne1);
}

}  // namespace

void LightPatch::ToLocalFrame(float out[3], const float v[3]) const
{
    const float* rows[3] = {tangent, bitangent, normal};
    if (emitterFrame != nullptr) {
        rows[0] = emitterFrame, rows[1] = emitterFrame + 3, rows[2] = emitterFrame + 6;
    }
    const float in[3] = {v[0], v[1], v[2]};
    for (int k = 0; k < 3; ++k) out[k] = Dot3(rows[k], in);
}

PerceptualWorkspace::PerceptualWorkspace() = default;

void PerceptualWorkspace::PrepareForCall(uint32_t receiverCount, bool sampleWeightsToo)
{
    // Room without keeping contents; capacities survive between calls.
    auto room = [receiverCount](auto& array) {
        if (array.Capacity() < receiverCount) {
            array.Resize(receiverCount, 0);
        }
        array.SetCount(0);
    };
    room(candidates);
    room(heap.entries);
    room(samples);
    if (sampleWeightsToo) {
        room(sampleWeights);
    }
    patches.SetCount(0);
    receivers.SetCount(0);
}

PerceptualEstimatorState::PerceptualEstimatorState() { workspaces.Append(PerceptualWorkspace()); }

const Spectrum& PerceptualEstimatorState::CandidatePower(const PerceptualCandidate& candidate,
                                                         const DirectLightQuery& query) const
{
    if (candidate.node == nullptr) {
        return workspaces[query.threadIndex].patches[candidate.patchIndex].power;
    }
    return candidate.node->IsLeaf() ? candidate.node->Patch()->power : candidate.node->Node()->power;
}

bool PerceptualEstimatorState::ShadowTowardPoint(const IntersectionRecord& hit, IntersectionRecord& target,
                                                 Spectrum& visibility, const DirectLightQuery& query, float time)
{
    if (query.shadowRays == 0) {
        visibility.Fill(1.0f);
        return true;
    }
    PerceptualWorkspace& workspace = Workspace(query);
    const Environment& environment = this->environment != nullptr ? *this->environment : SharedDefaultEnvironment();
    if (!TraceShadowToPoint(hit, target, environment, workspace.state, visibility, workspace.shadowHits, time,
                            query.threadIndex, query.scratch)) {
        return false;
    }
    if (mediaSwitch == 0 || query.mediumStack == nullptr || query.spareMediumStack == nullptr) {
        return true;
    }
    if (query.mediumStack->Count() != 0) {
        const MediumEntry outermost = (*query.mediumStack)[0];
        target.surroundingAppearance = outermost.appearance;
        target.surroundingOwner = outermost.owner;
    }
    Spectrum media(1.0f, visibility.basis);
    if (TransmittanceAlongHitsToPoint(hit, target, workspace.state, media, workspace.shadowHits, *query.mediumStack,
                                      *query.spareMediumStack)) {
        visibility *= media;
    }
    return true;
}

bool PerceptualEstimatorState::ShadowTowardDirection(const IntersectionRecord& hit, const float direction[3],
                                                     Spectrum& visibility, const DirectLightQuery& query, float time)
{
    if (query.shadowRays == 0) {
        visibility.Fill(1.0f);
        return true;
    }
    PerceptualWorkspace& workspace = Workspace(query);
    const Environment& environment = this->environment != nullptr ? *this->environment : SharedDefaultEnvironment();
    workspace.state.componentMask = kPassThroughComponent;
    float pdf = 0.0f;
    if (!TraceShadow(hit, direction, environment, workspace.state, visibility, pdf, workspace.shadowHits, time,
                     query.threadIndex, query.scratch)) {
        return false;
    }
    if (mediaSwitch == 0) {
        return true;
    }
    Spectrum media(1.0f, &SpectralBandTable);
    const bool alongHits = query.mediumStack != nullptr && query.spareMediumStack != nullptr &&
                           TransmittanceAlongHits(hit, workspace.state, media, workspace.shadowHits,
                                                  *query.mediumStack, *query.spareMediumStack);
    // Beyond the last hit the ray runs through the global medium.
    const GlobalSettings& settings = globalSettings != nullptr ? *globalSettings : SharedDefaultGlobalSettings();
    const MediumObject* global = MediumOfAppearance(settings.mediumAppearance);
    if (global == nullptr) {
        if (alongHits) {
            visibility *= media;
        }
        return true;
    }
    const IntersectionArray& hits = workspace.shadowHits;
    const double* start = hits.Count() != 0 ? hits[hits.Count() - 1].position : hit.position;
    double end[3];
    for (int k = 0; k < 3; ++k) end[k] = start[k] + kDistantMediumReach * double(direction[k]);
    if (alongHits) {
        Spectrum beyond(1.0f, &SpectralBandTable);
        if (global->Transmittance(start, end, workspace.state, beyond, nullptr)) {
            media *= beyond;
        }
        visibility *= media;
    } else if (global->Transmittance(start, end, workspace.state, media, nullptr)) {
        visibility *= media;
    }
    return true;
}

float PerceptualEstimatorState::EvaluatePatchSample(const IntersectionRecord& hit, const LightPatch& patch,
                                                    PatchSample& sample, const ReceiverSample& receiver,
                                                    const DirectLightQuery& query, Spectrum* second)
{
    sample.value = Spectrum(0.0f, &SpectralBandTable);
    if (second != nullptr) {
        *second = Spectrum(0.0f, &SpectralBandTable);
    }
    float parameters[2] = {0.0f, 0.0f};
    float y[3] = {0.0f, 0.0f, 0.0f};
    const uint8_t kind = patch.kind;
    const bool sphere = (kind == kPatchIsotropic || kind == kPatchOriented) && patch.radius > 0.0f;
    Sampler& random = query.sampler != nullptr ? *query.sampler : sampler;
    auto draw = [&random](float& u, float& v) { random.Next2D(u, v); };
    if (sphere || kind == kPatchSkyCell) {
        float u, v;
        draw(u, v);
        parameters[0] = u * patch.SquareSize() + patch.SquareU();
        parameters[1] = v * patch.SquareSize() + patch.SquareV();
        const float phi = kTwoPi * parameters[0];
        const float z = 2.0f * parameters[1] - 1.0f;
        const float w = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
        if (sphere) {
            const float* c = patch.Position();
            const float r = patch.radius;
            y[0] = c[0] + w * r * std::cos(phi), y[1] = c[1] + w * r * std::sin(phi), y[2] = c[2] + z * r;
        } else {
            y[0] = w * std::cos(phi), y[1] = w * std::sin(phi), y[2] = z;
        }
    } else if (kind == kPatchIsotropic || kind == kPatchOriented || kind == kPatchDirectional ||
               kind == kPatchVirtualPoint) {
        for (int k = 0; k < 3; ++k) y[k] = patch.Position()[k];
    } else if (kind == kPatchTriangle) {
        float u, v;
        draw(u, v);
        const float t = std::sqrt(u);
        parameters[0] = (1.0f - v) * t;
        parameters[1] = v * t;
        const float* p = patch.geometry;
        for (int k = 0; k < 3; ++k) {
            y[k] = p[k] + (p[3 + k] - p[k]) * parameters[0] + (p[6 + k] - p[k]) * parameters[1];
        }
    }

    Evaluate(Workspace(query), hit, patch, sample, receiver, query, second, y, parameters);
    sample.u = parameters[0];
    sample.v = parameters[1];
    sample.evaluated = 1;
    return parameters[0];
}

void PerceptualEstimatorState::Evaluate(PerceptualWorkspace& workspace, const IntersectionRecord& hit,
                                        const LightPatch& patch, PatchSample& sample, const ReceiverSample& receiver,
                                        const DirectLightQuery& query, Spectrum* second, const float y[3],
                                        const float parameters[2])
{
    const uint8_t kind = patch.kind;
    const bool directional = kind == kPatchDirectional || kind == kPatchSkyCell;
    const bool far = directional || (patch.shadowFlags & LightPatch::kPositionIsDirection) != 0;
    float light[3] = {y[0], y[1], y[2]};
    float distance = 1.0f;
    if (!directional) {
        if (!far) {
            for (int k = 0; k < 3; ++k) light[k] = float(double(y[k]) - hit.position[k]);
        }
        distance = NormalizeWithLength(light);
    }
    const float falloff = Falloff(patch.falloff, distance);

    // Visibility: no ray for lights without shadows or receivers that take none.
    const Model* model = HitModel(hit);
    const bool unshadowed = (patch.shadowFlags & LightPatch::kNoShadow) != 0 ||
                            (model != nullptr && (model->GetFlags() & kModelShadowReceiver) == 0);
    Spectrum visibility(1.0f, &SpectralBandTable);
    auto visible = [&]() {
        if (unshadowed) {
            return true;
        }
        if (directional) {
            return ShadowTowardDirection(hit, light, visibility, query, receiver.time);
        }
        IntersectionRecord& target = workspace.scratchHit;
        for (int k = 0; k < 3; ++k) target.position[k] = double(y[k]) - double(kShadowTargetPull) * double(light[k]);
        return ShadowTowardPoint(hit, target, visibility, query, receiver.time);
    };
    auto weighted = [&receiver](Spectrum& value) {
        if (receiver.weight != nullptr) {
            value *= *receiver.weight;
        }
    };
    Spectrum response(0.0f, &SpectralBandTable);

    if ((kind == kPatchIsotropic || kind == kPatchOriented) && patch.radius > 0.0f &&
        (patch.flags & LightPatch::kPerSampleEmission) == 0) {
        // Centre mode: the unoccluded value toward the centre once per slot,
        // then one shadow ray per sample.
        const float* c = patch.Position();
        if (sample.centreCached == 0) {
            sample.centreCached = 1;
            sample.centreValue = Spectrum(0.0f, &SpectralBandTable);
            float toCentre[3] = {c[0], c[1], c[2]};
            if (!far) {
                for (int k = 0; k < 3; ++k) toCentre[k] = float(double(c[k]) - hit.position[k]);
            }
            const float centreDistance = NormalizeWithLength(toCentre);
            Spectrum emission(1.0f, &SpectralBandTable);
            if (!EmissionToward(patch, toCentre, emission)) {
                return;
            }
            float cosine = 0.0f;
            if (!receiver.EvaluateResponse(workspace.state, toCentre, response, query, cosine)) {
                return;
            }
            emission *= Falloff(patch.falloff, centreDistance);
            emission *= response;
            weighted(emission);
            sample.centreValue = emission;
        }
        if (sample.centreValue.IsBlack()) {
            return;
        }
        if (!unshadowed) {
            float side = 0.0f;
            for (int k = 0; k < 3; ++k) side += float(hit.shadingNormal[k] * (double(c[k]) - hit.position[k]));
            int32_t verdict = -1;
            if (!AcceptsLightDirection(hit, light, side, verdict) || !visible()) {
                return;
            }
        }
        sample.value = sample.centreValue;
        sample.value *= visibility;
        return;
    }

    Spectrum emission(1.0f, &SpectralBandTable);
    if (!EmissionToward(patch, light, emission)) {
        return;
    }
    if (patch.faceIndex != -1 && !TexturedEmission(workspace.scratchHit, patch, receiver, y, parameters, emission)) {
        return;
    }
    float cosine = 0.0f;
    const bool responds = receiver.EvaluateResponse(workspace.state, light, response, query, cosine);
    if (!responds && !(cosine > 0.0f)) {
        return;
    }
    if (!visible()) {
        return;
    }
    Spectrum arriving = visibility;
    arriving *= falloff;
    arriving *= emission;
    weighted(arriving);
    if (cosine > 0.0f && second != nullptr) {
        *second = arriving;
        *second *= cosine;
    }
    if (responds) {
        sample.value = arriving;
        sample.value *= response;
    }
}

bool PerceptualEstimatorState::EmissionToward(const LightPatch& patch, const float light[3], Spectrum& emission)
{
    if ((patch.flags & LightPatch::kDirectionalEmission) != 0) {
        const float outward[3] = {-light[0], -light[1], -light[2]};
        float local[3];
        patch.ToLocalFrame(local, outward);
        return patch.emitter != nullptr && patch.emitter->EvaluateFilter(local, emission);
    }
    // Isotropic, directional and sky patches emit alike in every direction;
    // the others by the cosine at the patch.
    if ((patch.kind & (kPatchIsotropic | kPatchDirectional | kPatchSkyCell)) != 0) {
        emission.Fill(1.0f);
        return true;
    }
    const float cosine = -Dot3(light, patch.normal);
    if (!(cosine > 0.0f)) {
        return false;
    }
    emission.Fill(cosine);
    return true;
}

bool PerceptualEstimatorState::TexturedEmission(IntersectionRecord& point, const LightPatch& patch,
                                                const ReceiverSample& receiver, const float y[3],
                                                const float parameters[2], Spectrum& emission) const
{
    const Environment& environment = this->environment != nullptr ? *this->environment : SharedDefaultEnvironment();
    const GatheredModelArray& models = environment.GetGatheredModels();
    if (patch.objectIndex >= models.Count()) {
        return false;  // an emitter the environment does not hold: nothing to look up
    }
    const GatheredModelEntry& entry = models[patch.objectIndex];
    const Model& model = OrDefault<Model>(entry.model);
    bool filled = false;
    auto fill = [&]() {
        point.ResetSurfacePoint();
        point.entry = &entry;
        point.media[0] = point.media[1] = nullptr;
        if (patch.root != nullptr) {
            Barycentric(patch.root->geometry, y, point.parameters.u, point.parameters.v);
        } else {
            point.parameters.u = parameters[0];
            point.parameters.v = parameters[1];
        }
        point.parameters.face = uint32_t(patch.faceIndex);
        point.parameters.mode = 0;
        for (int k = 0; k < 3; ++k) point.position[k] = y[k];
        point.shape = &OrDefault<Surface>(model.SurfaceSlot()).GetShape();
        point.worldFrame = entry.frame != nullptr ? *entry.frame : model.GetFrame();
        point.time = receiver.time;
        filled = true;
    };
    if ((patch.flags & LightPatch::kPerSampleEmission) != 0) {
        fill();
        const ShadingPoint shading = ShadingPointOf(point);
        EmitterContext context;
        context.point = &shading;
        Spectrum colour(0.0f, emission.basis);
        if (patch.emitter == nullptr || !patch.emitter->EvaluatePower(context, colour)) {
            return false;
        }
        // The colour at the point: the emitter's power there without its intensity.
        if (patch.emitter->intensity > 0.0f) {
            colour *= 1.0f / patch.emitter->intensity;
        }
        emission *= colour;
    }
    const Appearance& appearance = OrDefault<Appearance>(model.AppearanceSlot());
    const ObjectRef& clip =
        appearance.renderAcceptanceModifier ? appearance.renderAcceptanceModifier : appearance.acceptanceModifier;
    if (clip) {
        if (!filled) {
            fill();
        }
        if (!static_cast<const AcceptanceModifier&>(*clip).AcceptHit(point)) {
            return false;
        }
    }
    return true;
}

}  // namespace mireo
