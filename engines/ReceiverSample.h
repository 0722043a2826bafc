#pragma once
// The point that receives light in a perceptual estimate: the hit, the
// direction back to the viewer and what the surface or medium there does
// with incoming light. Three forms: a medium point (isotropic scattering
// colour), a shadow catcher (plain white diffuse) and an ordinary surface
// (diffuse colours from the BSDF and its glossy lobes turned into world
// space, each with its own frame). The record lives in a per-thread
// workspace and is rebuilt for every estimate; its lobe list keeps its
// storage.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Spectrum.h"
#include "core/object/BSDF.h"
#include "core/object/IntersectionRecord.h"
#include "core/object/RayState.h"
#include "engines/DirectLightQuery.h"

namespace mireo {

// A glossy lobe of a receiver in world space with its own frame.
struct ReceiverLobe {
    // The lobe as the BSDF exported it (axis in the shading frame).
    BsdfLobe source;
    float tangent[3] = {1.0f, 0.0f, 0.0f};
    float bitangent[3] = {0.0f, 1.0f, 0.0f};
    // World axis, not normalised.
    float axis[3] = {0.0f, 0.0f, 1.0f};
    // Colour at normal incidence and the colour that Schlick's
    // interpolation blends toward at grazing angles, times the weight.
    Spectrum color;
    Spectrum grazingColor;
    // The lobe needs the viewer frame.
    uint8_t microfacet = 0;
    // 0: reflection lobe; otherwise transmission.
    uint8_t side = 0;
};

struct ReceiverSample {
    const IntersectionRecord* hit = nullptr;
    // Null for a medium point.
    const BSDF* bsdf = nullptr;
    // The caller's weight, multiplied into every colour; may be null.
    const Spectrum* weight = nullptr;
    // Unit direction from the hit toward the viewer (world).
    float toViewer[3] = {0.0f, 0.0f, 1.0f};
    // Rows: tangent, bitangent, toViewer; built only for microfacet lobes.
    float viewerFrame[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    // toViewer in the shading frame, its normal component carried to the
    // geometric side (its sign tells the viewer's side).
    float toViewerLocal[3] = {0.0f, 0.0f, 1.0f};
    // Colours divided by pi, times the weight.
    Spectrum diffuseReflection;
    Spectrum diffuseTransmission;
    // Glossy lobes in world space, and the BSDF's export they came from.
    Array<ReceiverLobe> lobes;
    Array<BsdfLobe> exported;
    // Scattering colour divided by 4 pi, times the weight (medium points).
    Spectrum mediumScattering;
    // The receiver's medium (tagged appearance word and owner), written by
    // the estimate entries.
    uintptr_t mediumAppearance = 0;
    const GatheredModelEntry* mediumOwner = nullptr;
    float time = 0.0f;
    float sampleScale = 1.0f;
    int32_t outputSlot = -1;
    uint8_t hasDiffuseReflection = 0;
    uint8_t hasDiffuseTransmission = 0;
    uint8_t hasReflectionLobes = 0;
    uint8_t hasTransmissionLobes = 0;
    uint8_t hasSecondOutput = 0;

    // How much of the light arriving along light (unit, world, from the
    // receiver) the receiver sends toward the viewer, into out (whose band
    // table is not written). secondCosine gets |cos| when the receiver
    // keeps a second output and the light is on the viewer's side; callers
    // set it to 0 first. False: no response, out untouched.
    bool EvaluateResponse(RayState& state, const float light[3], Spectrum& out, const DirectLightQuery& query,
                          float& secondCosine) const;
};

// Component masks of the receivers.
constexpr uint32_t kReceiverComponents = 0x101Eu, kGlossyComponents = 0x18u, kResponseComponents = 0x501Eu;

// Fills out from the hit seen from viewer; false when the receiver can take
// no light (the estimate then ends at once). state is the workspace's.
bool BuildReceiverSample(ReceiverSample& out, const float viewer[3], const IntersectionRecord& hit, RayState& state,
                         const DirectLightQuery& query, float sampleScale, const Spectrum* weight);

// Rows t, b, n: t the hint made perpendicular to the axis (a fixed
// perpendicular when the hint is parallel), b = n x t, n the axis as given.
void BuildFrameAroundAxis(const float axis[3], const float hint[3], float frame[9]);

}  // namespace mireo
