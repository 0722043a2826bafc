#pragma once
// Base of the ray-tracing environments (kind 2): the object through which
// engines, estimators and precomputations ask their ray queries. The base
// gathers the prepared scene into flat lists (EnvironmentGathering.cpp),
// answers the two primitive queries with a miss and builds every other
// query on them (EnvironmentQueries.cpp), so an accelerator that answers
// Intersect and Occluded gets all of them.
//
// Built on one thread before a render, queried by many render threads at
// once (each with its own thread index), dropped after the render.

#include <cstdint>

#include "core/object/GatheredModelEntry.h"
#include "core/object/IntersectionRecord.h"
#include "core/foundation/Array.h"
#include "core/object/Frame.h"
#include "core/object/Object.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/Ref.h"
#include "core/object/StaticDefault.h"
#include "core/object/RaySegment.h"

namespace mireo {

class Light;
class Model;

// Frames the build computed for the occurrences of one instanced model (or,
// without package and target, the frames of moving models fixed at one
// time). The frames come from the C allocator and belong to the set; the
// environment frees them when it releases its lists.
struct InstanceTransformSet {
    Model* package = nullptr;
    Model* target = nullptr;
    Frame* frames = nullptr;
    uint32_t count = 0;

    // package and target from the slots, count = the package's instance
    // count, that many uninitialised frames.
    static InstanceTransformSet Create(const ObjectRef& packageSlot, const ObjectRef& targetSlot);
    // Takes the source's frames, leaving it with none.
    void MoveFrom(InstanceTransformSet& source);
    void Swap(InstanceTransformSet& other);
    void FreeFrames();
};

// The octree's per-object accept callback.
using ObjectAcceptCallback = bool (*)(void* context, uint32_t index, float value);

class Environment : public Object {
public:
    // Mode-flag bits: DropBuild also releases the lists; an accelerator
    // rebuilds (and GetChangeFlags adds these while nothing is gathered);
    // builds report notes, timing lines and statistics.
    static constexpr uint32_t kReleaseOnDrop = 0x1000000u;
    static constexpr uint32_t kRebuildBits = 0x100B1800u;
    static constexpr uint32_t kReportBit = 0x2000000u;
    static constexpr uint32_t kEverythingChanged = 0xFFFFF800u;

    // Model flag-word bits the environments read.
    static constexpr uint32_t kEnabled = 0x1u, kVisible = 0x2u, kShadowCaster = 0x4u, kOneSided = 0x40u,
                              kPassThrough = 0x80u, kUnclipped = 0x100u, kShadowCatcher = 0x10000u,
                              kSwappedYZ = 0x80000u;

    // The end parameter of an unbounded ray.
    static constexpr double kUnboundedEnd = 3.4028234663852886e38;

    // Process-wide build switches: written by builds, read without locks by
    // the walks and the shading code during renders.
    static inline bool motionEnabled = true;
    static inline bool displacementEnabled = true;
    static inline uint32_t displacedFlagMask = 0x40000u;

    Environment() = default;
    // A copy is a new, unbuilt environment with the same label, change mask
    // and option; the lists are not shared.
    Environment(const Environment& other) : Object(other), modeFlags(other.modeFlags), buildOption(other.buildOption)
    {
    }
    Environment& operator=(const Environment&) = delete;
    ~Environment() override;

    ObjectKind GetKind() const override { return KindEnvironment; }
    // DropBuild: false when not built; releases the lists with mode bit
    // kReleaseOnDrop; clears initialised.
    bool Shutdown() override;
    bool SetChangeFlags(uint32_t mask) override;
    // modeFlags, with kRebuildBits added while nothing is gathered.
    uint32_t GetChangeFlags() const override;
    // ReleaseLists: empties every list and resets the counts.
    void ReleaseReferences() override;

    bool DropBuild() { return Shutdown(); }
    void ReleaseLists() { ReleaseReferences(); }

    // Cache lock of the accelerators; the base keeps nothing.
    virtual bool SetCacheLocked(bool locked);
    virtual bool IsCacheLocked() const { return false; }
    // The base build (gathering): false when already initialised.
    virtual bool Build(const ObjectRefArray& models, const ObjectRefArray* lights, bool convertEmitters,
                       uint8_t option, bool displacement, bool areaFactors, uint32_t layerMask);
    bool BuildDefault(const ObjectRefArray& models)
    {
        const ObjectRefArray none;
        return Build(models, &none, false, 1, true, false, 0xFFFFFFFFu);
    }
    bool IsInitialized() const { return initialised; }
    virtual uint32_t GetThreadCount() const { return 1; }
    virtual void SetThreadCount(uint32_t count) { (void)count; }
    // Accelerators keep the render job, whose running byte stops builds.
    virtual bool SetControl(const Ref<PlainRefCounted>& job);
    virtual void* GetBuildRecord() { return nullptr; }
    const Array<Light*>& GetObjects() const { return lights; }
    const Array<Light*>& GetObjectsAlias() const { return lights; }
    const GatheredModelArray& GetGatheredModels() const { return gatheredModels; }

    virtual uint32_t CountMovingModels() const { return CountGatheredMovingModels(); }
    virtual uint32_t CountMovingLights() const { return CountCollectedMovingLights(); }
    uint32_t CountGatheredMovingModels() const;
    uint32_t CountCollectedMovingLights() const;

    // The two primitive queries. Occluded: something blocks the segment.
    // Intersect: the nearest hit, written to hit. rayKind: 0 for batch rays,
    // the two low ray-flag bits of the start record for rays that leave a
    // surface, 1 for the interactive pick.
    virtual bool Occluded(const RaySegment& ray, float time, uint32_t thread, int32_t extra) const;
    virtual bool Intersect(const RaySegment& ray, IntersectionRecord& hit, float time, uint32_t thread,
                           int32_t rayKind) const;

    // Batches of rays from one point; directions are n x 3 floats.
    virtual uint32_t IntersectBatchPoints(uint32_t n, const double origin[3], const float* directions,
                                          TraversalHit* points, float time, uint32_t thread, float length) const;
    virtual uint32_t IntersectBatchDistances(uint32_t n, const double origin[3], const float* directions,
                                             float* distances, float time, uint32_t thread, float length) const;
    virtual uint32_t IntersectBatchHits(uint32_t n, const double origin[3], const float* directions,
                                        IntersectionRecord* hits, float time, uint32_t thread) const;
    virtual uint32_t OccludedBatch(uint32_t n, const double origin[3], const float* targets, uint8_t* flags,
                                   float time, uint32_t thread) const;
    virtual bool IntersectObject(uint32_t index, const double point[3], float value, ObjectAcceptCallback accept,
                                 void* context, uint32_t further) const;
    virtual bool IsSameSurface(int32_t a, int32_t b) const { return a == b; }
    // The bounds of everything held; the base holds nothing.
    virtual bool GetBounds(float minimum[3], float maximum[3]) const;

    // Queries from and between surface points, each end moved off its
    // surface by the offset.
    virtual bool Visible(const IntersectionRecord& from, const IntersectionRecord& to, float time, uint32_t thread,
                         float offset) const;
    virtual bool IntersectFrom(const IntersectionRecord& from, const RaySegment& ray, IntersectionRecord& hit,
                               float time, uint32_t thread, float offset) const;
    virtual bool IntersectBetween(const IntersectionRecord& from, const IntersectionRecord& to,
                                  IntersectionRecord& hit, float time, uint32_t thread, float offset) const;
    // Through queries: step over pass-through surfaces, appending the hits;
    // true when an opaque hit (the last record) blocks the way.
    virtual bool IntersectFromThrough(const IntersectionRecord& start, const RaySegment& ray, IntersectionArray& hits,
                                      float time, uint32_t thread, float offset) const;
    virtual bool IntersectBetweenThrough(const IntersectionRecord& start, const IntersectionRecord& target,
                                         IntersectionArray& hits, float time, uint32_t thread, float offset) const;
    // Every surface along the ray; answers the number of records appended.
    virtual uint32_t IntersectSegmentThrough(const IntersectionRecord& start, const RaySegment& ray,
                                             IntersectionArray& hits, float time, uint32_t thread,
                                             float offset) const;

    // The gathered index of the first visible plane model (its world height
    // written when asked) and of the first shadow-catcher model; -1 for none.
    virtual int32_t GetBuildLimits(float* planeHeight) const
    {
        (void)planeHeight;
        return -1;
    }
    virtual int32_t GetBuildOption() const { return -1; }
    // Traces random rays and reports their rate; the base traces none.
    virtual float Benchmark() { return 0.0f; }
    virtual void ClearStamp() {}

    // Makes the lights' render emitters and drops the black ones; answers
    // the number of lights kept.
    virtual uint32_t PrepareLightEmitters();

    // Which instance copy an entry is: the index of its frame in the
    // computed frames of its set (package out), or -1.
    int32_t LocateTransformRecord(const GatheredModelEntry& entry, Model** package) const;

    // Gathering steps, also run one by one by the accelerators' builds.
    void FillEnvironmentFromModels(const ObjectRefArray& models, bool convertEmitters, bool areaFactors,
                                   uint32_t layerMask);
    uint32_t CountModelOccurrences(const ObjectRefArray& models, uint32_t layerMask) const;
    void GatherModels(const ObjectRefArray& models, bool convertEmitters, uint32_t layerMask, const ObjectRef& top,
                      const ObjectRef& package);
    void CollectObjects(const ObjectRefArray* lightSlots, uint32_t layerMask);
    void CollectObject(const ObjectRef& lightSlot, uint32_t layerMask);
    void ResetCollectedObjects(const ObjectRefArray* lightSlots, uint32_t layerMask);
    void SortEmittingModels(bool areaFactors);
    uint32_t PartitionEmittingModels(uint32_t& passiveCount);
    void PrepareModelTransforms(float time);
    // The world height (z) of the stored point of gathered entry i's plane
    // shape; 0 when its shape is not a plane.
    float GetPlaneHeight(uint32_t index) const;

    // The lists the build fills (see the gathering for their order).
    GatheredModelArray gatheredModels;
    Array<Light*> lights;
    Array<Model*> sourceModels;
    Array<InstanceTransformSet> instanceTransformSets;
    Array<uint32_t> primitiveOffsets;
    Array<float> emitterAreaFactors;
    ObjectRefArray generatedLights;
    uint32_t emitterCount = 0;
    uint32_t passiveEmitterCount = 0;
    uint32_t modeFlags = kEverythingChanged;
    bool initialised = false;
    bool ready = false;
    // The motion-blur option; while 0 the accelerators fix moving models at
    // the current time and the scene's motion-blur test answers false.
    uint8_t buildOption = 1;
    // A medium (kind 20) that, when set, stands in for the media of the
    // surfaces wherever medium events are sampled; empty by default.
    ObjectRef mediumOverride;

    // Appends one fresh record to a through query's array, growing a full
    // one to twice its count plus one (a borrowed one is copied first);
    // null when the array cannot grow.
    static IntersectionRecord* AppendRecord(IntersectionArray& hits);

protected:
    // The computed area factors of the emitting entries.
    void ComputeAreaFactors();
    void FreeTransformSets();

private:
    void SwapEntries(uint32_t a, uint32_t b);
    void AddGeneratedLight(const ObjectRef& emittance, const Frame& frame);
    void AppendOccurrences(const ObjectRef& modelSlot, const ObjectRef& packageSlot, const ObjectRef& sourceSlot);
};

// Stands in for an empty environment reference.
inline Environment& SharedDefaultEnvironment()
{
    return SharedDefaultSlot<Environment, DefaultRank::SharedDefaultEnvironment>::Get();
}
template <>
struct SharedDefaultOf<Environment> {
    static Environment& Get() { return SharedDefaultEnvironment(); }
};

}  // namespace mireo
