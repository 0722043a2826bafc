#pragma once
// Everything that emits light in a prepared scene, numbered in one order
// that every table follows: the emitting models (passive ones last), the
// kept lights, then the sky when it gives light. Beside the entries it keeps
// what the path starts need to choose and sample an emitter: a uniform
// selection (replaced by importance tables after the warm-up), sampling
// shapes for distant and soft-shadow lights, the sun, relight channels,
// power estimates and the sky sampling table.
//
// Built and read by one tracing context's thread; the densities only read
// and may be called by many render threads once the set is built.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Frame.h"
#include "core/object/GatheredModelEntry.h"
#include "core/object/IntersectionRecord.h"
#include "core/object/ObjectRef.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/StaticDefault.h"
#include "engines/SamplingTable.h"

namespace mireo {

class Environment;
class GlobalSettings;
class Light;
class Sampler;
struct LightQuery;
struct PathSegment;

struct LightEntry {
    float probability = 0.0f;
    int32_t channel = -1;
    float power = 0.0f;
};

struct PortalTriangle {
    float vertices[3][3] = {};
    // cos x area / distance^2 of the triangle seen from the light.
    float weight = 0.0f;
    float area = 0.0f;
};

// The tighter sampling domain of one light.
struct LightShape {
    Frame frame;
    // Disc: 1 / (pi r^2), r, the smallest corner cosine; Cone: the extent in
    // steradians 2 pi (1 - cos), 0, 1 - cos; the fourth is the soft-shadow
    // radius of Sphere lights.
    float shapeParams[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    SamplingTable table;
    Array<PortalTriangle> portalTriangles;
    float portalWeightSum = 0.0f;

    float Radius() const { return shapeParams[3]; }
};

// An item of the per-primitive selection.
struct PrimitiveEntry {
    uint32_t source = 0;
    uint32_t primitive = 0;
};

class LightSet : public PlainRefCounted {
public:
    // Kind bits of a light code; code >> kShapeShift is the shape index.
    static constexpr uint32_t kCone = 1, kDisc = 2, kPortal = 4, kSphere = 8, kSphereAsDisc = 16, kShapeShift = 5;
    // Option-word bit of Build that asks for the sky table.
    static constexpr uint32_t kBuildSkyTable = 0x200000u;
    static constexpr float kInverseFourPi = 0.07957747f;
    static constexpr float kProbabilityFloor = 1e-7f;

    LightSet();
    ~LightSet() override;
    LightSet(const LightSet&) = delete;
    LightSet& operator=(const LightSet&) = delete;

    // Collects the scene's emitters from the prepared environment (see the
    // steps in LightSet.cpp). False, nothing changed, without a scene, an
    // environment or the scene's settings.
    bool Build(const LightQuery& query, const ObjectRef& scene, const ObjectRef& environment, bool assignChannels,
               uint32_t options);
    void AssignChannels(const ObjectRef& scene);
    void ComputePowers();
    // Back to the uniform selection; drops the importance and keep tables.
    void ResetSelection();
    // Copies M + L keep probabilities, or empties them (null).
    void SetKeepProbabilities(const float* values);
    // The sky table and the sky powers (step of Build).
    void BuildSkyTable(Sampler& sampler);

    // Importance from warm-up values (LightSetImportance.cpp): one value
    // per entry (passive models included), or per primitive in the layout of
    // EnumeratePrimitiveEntries with passive models.
    void BuildImportance(const float* values);
    void BuildPrimitiveImportance(const float* values);
    // Densities of light-path starts: the area density of a point on an
    // emitter, the density per steradian of a sky direction, the density of
    // an emission direction leaving a light-path start vertex.
    float EmitterHitDensity(const IntersectionRecord& hit) const;
    float SkyDensity(const float direction[3]) const;
    float EmissionDirectionDensity(const IntersectionRecord& vertex, const float direction[3],
                                   const LightQuery& query) const;
    // Light-path starts (LightSetSampling.cpp). Picks an entry, samples a
    // point on it into vertex and start segment and, when next is given, a
    // first direction into next with the first ray's origin. 0: nothing
    // usable; 1: the source only; 2: source and first direction.
    uint32_t SamplePathStart(LightQuery& query, IntersectionRecord& vertex, PathSegment& start, PathSegment* next,
                             double origin[3], float time) const;
    // An eye ray towards the sun's disc becomes a hit on the sun (requires
    // a sun).
    bool HitSun(const double origin[3], const float direction[3], IntersectionRecord& out) const;
    // Warm-up services.
    void QueueWarmUpSample(uint32_t light, uint32_t row, uint32_t column, uint32_t rows, uint32_t columns,
                           Sampler& sampler) const;
    bool IsDiscLight(uint32_t light) const;
    bool SetDiscTable(uint32_t light, const SamplingTable& table);
    uint32_t EnumeratePrimitiveEntries(Array<uint32_t>& offsets, Array<PrimitiveEntry>* entries,
                                       bool includePassive) const;

    uint32_t ModelCount() const { return emittingModels.Count(); }
    uint32_t LightCount() const { return lights.Count(); }
    // The width of an importance-table entry, floored.
    float ImportanceWidth(uint32_t i) const;

    const GlobalSettings* globalSettings = nullptr;
    const Environment* environment = nullptr;
    Array<GatheredModelEntry> emittingModels;
    Array<Light*> lights;
    Array<LightEntry> entries;
    Array<float> emissionScales;
    Array<uint32_t> lightCodes;
    Array<LightShape> lightShapes;
    Array<float> importanceCdf;
    Array<uint32_t> importanceGuide;
    Array<float> keepProbabilities;
    Array<uint32_t> primitiveOffsets;
    Array<PrimitiveEntry> primitiveEntries;
    SamplingTable skyTable;
    Frame skyFrame = Frame::Identity;
    float sceneMin[3] = {-1.0f, -1.0f, -1.0f};
    float sceneMax[3] = {1.0f, 1.0f, 1.0f};
    uint32_t activeCount = 0;
    uint32_t passiveCount = 0;
    float uniformProbability = 0.0f;
    float skyPdfScale = 0.0f;
    float skyUpperPower = 0.0f;
    float skyPower = 0.0f;
    float inverseTotalPower = 1.0f;
    uint8_t uniformSelection = 1;
    uint8_t primitiveSelection = 1;
    uint8_t skyLight = 1;
    uint8_t skyMapsForRays = 0;
    // Options, set by the engine before the build.
    uint8_t testEnvironmentLight = 1;
    uint8_t testRayMaps = 1;
    uint8_t forceSkyLight = 0;
    uint8_t forceSkyTable = 0;
    uint8_t forceSkyLightAndTable = 0;
    uint8_t findSun = 0;
    uint8_t useSunModel = 1;
    uint8_t redistributeSun = 0;
    uint32_t channelCount = 0;
    uint32_t modelChannelCount = 0;
    Array<uint32_t> channelSources;
    int32_t sunIndex = -1;
    // A model whose appearance carries the sun's emittance, so that sun
    // samples look like samples of an emitting model.
    GatheredModelEntry sunModelEntry;
    ObjectRef sunModel;

private:
    bool HasSkyEntry() const { return entries.Count() > ModelCount() + LightCount(); }
    void ClearShapes();
    void ResetSunModel();
    uint32_t AppendShape(LightShape&& shape);
    void RemoveLight(uint32_t index);
};

// The cosine of the narrowest cone from p that encloses the box [lo, hi]
// (axis written when asked); -1 with the first corner's direction when no
// pair or triple of corners bounds it.
double ComputeBoundingCone(const double p[3], const double lo[3], const double hi[3], double* axis);
// Concentric mapping of (a, b) in [-1, 1]^2 onto the unit disc.
void ConcentricDisc(float a, float b, float& x, float& y);
// The world frame of an emitting model at a time (its motion applied),
// its Swapped-YZ flag and texture projections, into a vertex record.
void PrepareEmitterPoint(const GatheredModelEntry& model, IntersectionRecord& vertex, float time);
// A vertex record at the origin with identity frames and no surface.
void SetIdentityPoint(IntersectionRecord& vertex);
// Divides by the length; shorter than the smallest normal double: copied.
void NormalizeVector3d(const double in[3], double out[3]);

// Stands in for an empty light-set reference; it has no entries.
inline LightSet& SharedDefaultLightSet()
{
    return SharedDefaultSlot<LightSet, DefaultRank::SharedDefaultLightSet>::Get();
}
template <>
struct SharedDefaultOf<LightSet> {
    static LightSet& Get() { return SharedDefaultLightSet(); }
};

}  // namespace mireo
