#pragma once
// The records shared by the perceptual light-cut estimators: the state
// with an estimator's parameters and its light tree, the tree's elements,
// the light patches, the per-thread workspaces, and the candidates and heap
// of a cut search; and the evaluation of one light sample toward a
// receiver.
//
// The tree is built between renders and then only read; each workspace
// belongs to the one worker thread whose query thread index selects it and
// keeps the capacities of its arrays from call to call.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/BlockChain.h"
#include "core/foundation/Spectrum.h"
#include "core/object/IntersectionRecord.h"
#include "core/object/ObjectRef.h"
#include "core/object/RayState.h"
#include "engines/CandidateHeap.h"
#include "engines/DirectLightQuery.h"
#include "engines/ReceiverSample.h"
#include "shading/Sampler.h"

namespace mireo {

class Emitter;
class Environment;
class GlobalSettings;
struct LightPatch;
struct LightTreeNode;

// One element of the light tree: an inner node or, with bit 0 of flags, a
// leaf patch whose number the higher bits carry.
struct LightNodeRef {
    static constexpr uint32_t kLeaf = 1u;

    uint64_t value = 0;
    void* target = nullptr;
    uint32_t flags = 0xFFFFFFFFu;

    bool IsLeaf() const { return (flags & kLeaf) != 0; }
    LightTreeNode* Node() const { return static_cast<LightTreeNode*>(target); }
    LightPatch* Patch() const { return static_cast<LightPatch*>(target); }
};

// Light patch kinds and falloff codes.
enum LightPatchKind : uint8_t {
    kPatchIsotropic = 1,
    kPatchOriented = 2,
    kPatchDirectional = 4,
    kPatchSkyCell = 8,
    kPatchVirtualPoint = 16,
    kPatchTriangle = 32,
};
enum LightFalloff : uint8_t { kFalloffNone = 1, kFalloffInverseDistance = 2, kFalloffInverseSquare = 4 };

struct LightTreeNode {
    uint8_t kind = 0;
    uint8_t group = 0;
    float boxMinimum[3] = {0.0f, 0.0f, 0.0f};
    float boxExtent[3] = {0.0f, 0.0f, 0.0f};
    float coneAxis[3] = {0.0f, 0.0f, 1.0f};
    float coneFrame[6] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    float coneAngle = 0.0f;
    float coneCosine = 1.0f;
    float spare[2] = {0.0f, 0.0f};
    Spectrum power{0.0f, &SpectralBandTable};
    float boundScale = 1.0f;
    uint32_t leafCount = 0;
    uint32_t firstLeaf = 0;
    LightNodeRef* firstChild = nullptr;
    LightNodeRef* secondChild = nullptr;
};

// One emitting patch: a leaf of the tree or a piece made by a split.
struct LightPatch {
    // flags bits.
    static constexpr uint8_t kPerSampleEmission = 1, kDirectionalEmission = 2;
    // shadowFlags bits.
    static constexpr uint8_t kNoShadow = 1, kPositionIsDirection = 2;

    uint8_t kind = kPatchIsotropic;
    uint8_t falloff = kFalloffInverseSquare;
    uint8_t flags = 0;
    uint8_t shadowFlags = 0;
    const Emitter* emitter = nullptr;
    // Rows of the emitter's 3 x 3 frame, or null.
    const float* emitterFrame = nullptr;
    // The leaf patch a chain of splits started from; null in a leaf.
    const LightPatch* root = nullptr;
    float boxMinimum[3] = {0.0f, 0.0f, 0.0f};
    float boxExtent[3] = {0.0f, 0.0f, 0.0f};
    // Triangle: the three vertices. Others: the position (or direction),
    // then the parameter square's lower corner and its size.
    float geometry[9] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 1.0f};
    float tangent[3] = {1.0f, 0.0f, 0.0f};
    float bitangent[3] = {0.0f, 1.0f, 0.0f};
    float spare = 0.0f;
    float normalConeCosine = 1.0f;
    // Below 0: no emission cut-off.
    float emissionCutoffCosine = -1.0f;
    Spectrum power{0.0f, &SpectralBandTable};
    float meanPower = 0.0f;
    float radius = 0.0f;
    float scale = 1.0f;
    // The emitting model's index in the environment's gathered-model list.
    uint32_t objectIndex = 0;
    // -1: no emission texture and no clip test.
    int32_t faceIndex = -1;

    const float* Position() const { return geometry; }
    // The parameter square: lower corner (a, b) and size.
    float SquareU() const { return geometry[3]; }
    float SquareV() const { return geometry[4]; }
    float SquareSize() const { return geometry[5]; }
    // v in the patch's frame: the emitter frame's rows when there is one,
    // else tangent, bitangent, normal.
    void ToLocalFrame(float out[3], const float v[3]) const;
};

// The sample point of one candidate.
struct PatchSample {
    float u = 0.0f;
    float v = 0.0f;
    // Emission x falloff x response x visibility.
    Spectrum value{0.0f, &SpectralBandTable};
    // The unoccluded value toward a sphere's centre.
    Spectrum centreValue{0.0f, &SpectralBandTable};
    uint8_t evaluated = 0;
    uint8_t centreCached = 0;
};

// One element of a receiver's cut.
struct PerceptualCandidate {
    // Null for a patch made by a split and held in the workspace.
    LightNodeRef* node = nullptr;
    ReceiverSample* receiver = nullptr;
    Spectrum estimate{0.0f, &SpectralBandTable};
    float priority = 0.0f;
    uint32_t sampleIndex = 0;
    uint32_t patchIndex = 0;
    // Inner nodes: bits 0-30 the representative leaf's position within the
    // child that holds it, bit 31 set for the second child; -1 for leaves.
    int32_t representative = -1;
};

struct PerceptualWorkspace {
    PerceptualWorkspace();

    // Room for a call with receiverCount receivers: the candidate, heap and
    // sample arrays (and the sample weights when asked) grow without
    // keeping their contents; counts go to 0; capacities stay.
    void PrepareForCall(uint32_t receiverCount, bool sampleWeightsToo);

    RayState state;
    IntersectionRecord scratchHit;
    Array<PerceptualCandidate> candidates;
    CandidateHeap heap;
    Array<LightPatch> patches;
    Array<PatchSample> samples;
    Array<ReceiverSample> receivers;
    Array<Spectrum> sampleWeights;
    // The hits that shadow rays collect.
    IntersectionArray shadowHits;
    ObjectRef keep;
};

// The block arenas of a light tree; freed as a whole, never record by record.
struct LightTreeStorage {
    BlockChain<LightNodeRef, 256> references;
    BlockChain<LightTreeNode, 256> nodes;
    BlockChain<LightPatch, 256> leaves;

    void FreeReferenceBlocks() { references.Reset(); }
    void FreeNodeBlocks() { nodes.Reset(); }
    void FreeLeafBlocks() { leaves.Reset(); }
    // A tree has been built once the reference arena holds a block.
    bool HasTree() const { return references.Head() != nullptr; }
};

struct LeafTableEntry {
    LightNodeRef* leaf = nullptr;
};

struct SkyPyramidTexel {
    float mean[3] = {0.0f, 0.0f, 0.0f};
    float maximum[3] = {0.0f, 0.0f, 0.0f};
};
struct SkyPyramidLevel {
    uint32_t rows = 0;
    uint32_t columns = 0;
    uint32_t rowGap = 0;
    Array<SkyPyramidTexel> texels;
};

class PerceptualEstimatorState {
public:
    PerceptualEstimatorState();
    PerceptualEstimatorState(const PerceptualEstimatorState&) = delete;
    PerceptualEstimatorState& operator=(const PerceptualEstimatorState&) = delete;

    // The power of the candidate's element: an inner node's total, a leaf
    // patch's, or the workspace patch's when the candidate has no node.
    const Spectrum& CandidatePower(const PerceptualCandidate& candidate, const DirectLightQuery& query) const;

    // Draws one point on the patch and stores in sample the light it sends
    // through the receiver toward the viewer, per unit of patch power.
    // second (when given) gets the light before the response times the
    // second-output cosine. The sample is evaluated afterwards, whatever
    // the outcome; answers its first parameter.
    float EvaluatePatchSample(const IntersectionRecord& hit, const LightPatch& patch, PatchSample& sample,
                              const ReceiverSample& receiver, const DirectLightQuery& query, Spectrum* second);
    // Visibility from the hit to a target point (with transmission through
    // pass-through surfaces and media); false when blocked.
    // The target starts in the outermost medium of the query's stack.
    bool ShadowTowardPoint(const IntersectionRecord& hit, IntersectionRecord& target, Spectrum& visibility,
                           const DirectLightQuery& query, float time);
    // Visibility toward a distant light along a direction (first three
    // floats of the record); false when blocked.
    bool ShadowTowardDirection(const IntersectionRecord& hit, const float direction[3], Spectrum& visibility,
                               const DirectLightQuery& query, float time);

    PerceptualWorkspace& Workspace(const DirectLightQuery& query) { return workspaces[query.threadIndex]; }

    uint32_t maximumRays = 1000;
    float threshold = 0.02f;
    uint32_t lightSamples = 1000;
    uint8_t mediaSwitch = 1;
    uint8_t directLighting = 1;
    uint8_t skyLighting = 0;
    uint8_t indirectLighting = 0;
    uint8_t skyGrid = 1;
    LightTreeStorage storage;
    LightNodeRef root;
    float sceneDiagonal = 0.0f;
    // What the estimator's engine context gives for the render: the
    // environment that shadow rays go through and the global settings with
    // the global medium; null stands for the shared defaults.
    Environment* environment = nullptr;
    const GlobalSettings* globalSettings = nullptr;
    uint32_t threadCount = 1;
    Array<PerceptualWorkspace> workspaces;
    Sampler sampler;
    Array<LeafTableEntry> leafTable;
    Array<SkyPyramidLevel> skyPyramid;

private:
    // The evaluation after the sample point y and its parameters are drawn.
    void Evaluate(PerceptualWorkspace& workspace, const IntersectionRecord& hit, const LightPatch& patch,
                  PatchSample& sample, const ReceiverSample& receiver, const DirectLightQuery& query,
                  Spectrum* second, const float y[3], const float parameters[2]);
    // Emission toward the receiver per unit power (light points from the
    // receiver to the patch): the emitter's angular function or the cosine
    // at the patch; false when nothing leaves that way.
    static bool EmissionToward(const LightPatch& patch, const float light[3], Spectrum& emission);
    // The emission texture and clip of the emitting surface at y, through
    // point made a hit there; false when the point gives no light.
    bool TexturedEmission(IntersectionRecord& point, const LightPatch& patch, const ReceiverSample& receiver,
                          const float y[3], const float parameters[2], Spectrum& emission) const;
};

}  // namespace mireo
