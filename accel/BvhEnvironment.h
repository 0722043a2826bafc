#pragma once
// "BVH Environment": the bounding-volume-hierarchy accelerator. Its top
// level holds the merged triangles of the meshes and the objects that place
// sub-levels; what the hierarchy does not hold (planes, spheres and other
// analytic shapes) goes to the inner Raw Environment, which every query asks
// after the hierarchy. Commands "Lock Cache", "Reset Cache" and "Stop
// Building"; parameters "Accelerator Info" (read) and "Memory Limit" (set).

#include <atomic>
#include <cstdint>

#include "accel/BvhLevel.h"
#include "scene/Environment.h"
#include "accel/RawEnvironment.h"
#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace mireo {

class Camera;
class Kernel;

// Where a face of the top level's merged mesh came from.
struct FaceOrigin {
    uint32_t modelIndex = 0;
    uint32_t faceIndex = 0;
};

// The counts of the last scene preparation, in the order of "Accelerator Info".
struct BvhBuildStatistics {
    uint64_t polys = 0;
    uint64_t objects = 0;
    uint64_t parametric = 0;
    uint64_t moving = 0;
    uint64_t displaced = 0;
    uint64_t clipped = 0;
    uint64_t instances = 0;
    uint64_t portals = 0;
    uint64_t nodes = 0;
    uint64_t leaves = 0;
    uint64_t cacheLevel = 0;
};

// The render job (whose running byte stops builds) and the kernel.
struct EnvironmentContext {
    Ref<PlainRefCounted> job;
    Kernel* kernel = nullptr;
};

class BvhEnvironment : public Environment {
public:
    static constexpr const char* kClassName = "BVH Environment";
    static constexpr const char* kRevision = "$Revision: 1679 $";

    BvhEnvironment();
    ~BvhEnvironment() override;

    static BvhEnvironment* Create();
    // The kernel every environment created afterwards reports to.
    static bool SetKernel(Kernel* kernel);
    static const char* NameText() { return kClassName; }
    static const char* RevisionText() { return kRevision; }

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    bool Shutdown() override;
    // Clears the render job's running byte; true when it was set.
    bool TakeChangedFlag() override { return StopBuilding(); }
    float GetProgress(String* stage) override;
    void ReleaseReferences() override;
    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;

    bool SetCacheLocked(bool locked) override;
    bool IsCacheLocked() const override { return cacheLocked && !cacheDirty; }
    // Keeps a locked build; otherwise gathers the scene afresh.
    bool Build(const ObjectRefArray& models, const ObjectRefArray* lights, bool convertEmitters, uint8_t option,
               bool displacement, bool areaFactors, uint32_t layerMask) override;
    uint32_t GetThreadCount() const override { return threadCount; }
    void SetThreadCount(uint32_t count) override;
    bool SetControl(const Ref<PlainRefCounted>& job) override;
    void* GetBuildRecord() override { return &engineContext; }
    uint32_t CountMovingModels() const override { return topLevel.movingObjectCount; }
    bool IntersectObject(uint32_t, const double[3], float, ObjectAcceptCallback, void*, uint32_t) const override
    {
        return false;
    }
    // Whether two top-level faces lie on one smooth surface.
    bool IsSameSurface(int32_t a, int32_t b) const override;
    bool GetBounds(float minimum[3], float maximum[3]) const override;
    int32_t GetBuildLimits(float* height) const override;
    int32_t GetBuildOption() const override { return firstMarkedModelIndex; }
    void ClearStamp() override { stamp = 0; }

    // The displacement of gathered model i as a new sub-level takes it: the
    // render-time shape modifier's texture, heights, subdivision and
    // switches, the model's frame and texture projections. Null (the record
    // untouched) without a shape modifier or while displacement is off.
    DisplacementSettings* MakeDisplacementRecord(uint32_t modelIndex, DisplacementSettings& record,
                                                 bool fullLattice) const;

    // Ray queries through the levels, then the inner environment.
    bool Occluded(const RaySegment& ray, float time, uint32_t thread, int32_t extra) const override;
    bool Intersect(const RaySegment& ray, IntersectionRecord& hit, float time, uint32_t thread,
                   int32_t rayKind) const override;
    // The batches ask the levels only (no camera clipping, no inner
    // environment, counters untouched).
    uint32_t IntersectBatchHits(uint32_t n, const double origin[3], const float* directions, IntersectionRecord* hits,
                                float time, uint32_t thread) const override;
    uint32_t IntersectBatchDistances(uint32_t n, const double origin[3], const float* directions, float* distances,
                                     float time, uint32_t thread, float length) const override;
    uint32_t IntersectBatchPoints(uint32_t n, const double origin[3], const float* directions, TraversalHit* points,
                                  float time, uint32_t thread, float length) const override;
    // Traces n rays between random points of the bounds (the process-wide
    // generator), writes the rate line to the log; answers the seconds.
    float Benchmark(uint32_t n);
    // Moves a camera ray's origin past the near clipping and the clipping
    // planes and sets limit (ray parameters after the new origin) from the
    // far clipping; limit is left as it was when nothing limits the ray.
    void ClipCameraRay(RaySegment& ray, double& limit) const;
    // The entry parameter (near) and end (far) of a camera ray's clipped
    // part, in ray parameters; far is the largest float when unlimited.
    void CameraClipRange(const RaySegment& ray, double& nearT, double& farT) const;
    // Completes the record of a top-level walk's hit on the query ray.
    void FillHitRecord(const TraversalHit& hit, IntersectionRecord& record, float time, const RaySegment& ray) const;
    // The shortcut for a face baked into the top level: shading normal from
    // the shape's vertex normals, shading frame built about it.
    void FillBakedFaceRecord(IntersectionRecord& record, const GatheredModelEntry& entry, const RaySegment& ray,
                             const TraversalHit& hit, float time) const;
    // A record of the inner environment in this environment's numbering.
    void MapInnerHit(IntersectionRecord& record) const;

    // Queries from and between surface points: each end moved off its
    // surface, the levels first, then the inner environment. The offset
    // argument is not used: the scales of SurfaceOffsets.h take its place.
    bool Visible(const IntersectionRecord& from, const IntersectionRecord& to, float time, uint32_t thread,
                 float offset) const override;
    bool IntersectFrom(const IntersectionRecord& from, const RaySegment& ray, IntersectionRecord& hit, float time,
                       uint32_t thread, float offset) const override;
    bool IntersectBetween(const IntersectionRecord& from, const IntersectionRecord& to, IntersectionRecord& hit,
                          float time, uint32_t thread, float offset) const override;
    // Pass-through queries: the surfaces met are appended to hits.
    bool IntersectFromThrough(const IntersectionRecord& start, const RaySegment& ray, IntersectionArray& hits,
                              float time, uint32_t thread, float offset) const override;
    bool IntersectBetweenThrough(const IntersectionRecord& start, const IntersectionRecord& target,
                                 IntersectionArray& hits, float time, uint32_t thread, float offset) const override;
    uint32_t IntersectSegmentThrough(const IntersectionRecord& start, const RaySegment& ray, IntersectionArray& hits,
                                     float time, uint32_t thread, float offset) const override;
    // The general nearest-hit walk of the top level with the queries' candidate
    // acceptance, which writes into record; tmax < 0 for no bound.
    bool WalkNearest(const RaySegment& ray, IntersectionRecord& record, TraversalHit& hit, double& tmax, float time,
                     uint32_t thread) const;

    // The scene preparation of a full build: sorts the gathered models into
    // the merged mesh, placed objects and the inner environment, and builds
    // the levels. False when stopped or failed (the lists then released).
    bool PrepareScene(uint32_t startTime);
    // The render camera (a base camera when there is none) and the render
    // scene's animation time and frame rate, through the job's slots; an
    // empty slot receives a new object.
    const Camera& RenderCamera();
    void RenderSceneTime(float& time, uint32_t& frameRate);

    bool StopBuilding();
    // The running byte builds poll.
    uint8_t* RunningByte() const;

    BvhLevel topLevel;
    Array<FaceOrigin> faceOrigins;
    bool plainScene = false;
    uint32_t primitiveIdCount = 0;
    uint32_t mergedFaceCount = 0;
    RawEnvironment innerEnvironment;
    Array<uint32_t> innerModelMap;
    EnvironmentContext engineContext;
    int32_t planeModelIndex = -1;
    float planeHeight = 0.0f;
    int32_t firstMarkedModelIndex = -1;
    uint32_t threadCount = 1;
    bool cacheLocked = false;
    bool cacheDirty = true;
    uint32_t displacedTriangleLimit = 50000000u;
    uint32_t largeSceneFaceLimit = 8000000u;
    uint32_t memoryLimit = 0;
    bool nearClipEnabled = false;
    bool farClipEnabled = false;
    bool clipPlanesEnabled = false;
    bool clipPlanesBounded = false;
    double nearClipDistance = 1.0;
    double farClipDistance = 1000.0;
    double viewDirection[3] = {0.0, 0.0, 1.0};
    uint32_t clipPlaneCount = 0;
    Array<float> clipPlanes;  // four floats per plane
    // Query statistics: relaxed increments, read after the queries.
    mutable std::atomic<uint64_t> rayCount{0};
    mutable std::atomic<uint64_t> hitCount{0};
    mutable std::atomic<uint64_t> occlusionRayCount{0};
    mutable std::atomic<uint64_t> occludedCount{0};
    uint64_t stamp = 0;
    BvhBuildStatistics statistics;
    mutable Array<IntersectionRecord> threadScratch;

private:
    // The build data: levels, face origins, the inner environment's lists.
    void ReleaseBuildData();
    // The clipping switches, distances, view direction and section planes
    // of the render camera.
    void CopyCameraClipping();
    // Ready and initialised without rebuilding.
    bool FinishKeptBuild();
    // Whether the nearest-hit walks may skip the accept operation.
    bool ComputePlainScene() const;
};

// "Memory Limit" read from a typed value: Booleans 0 or 1, Integers as
// they are, Reals truncated, Strings when they hold exactly one number,
// one-element matrices; anything else 0.
uint32_t MemoryLimitFromValue(const Variant& value);

}  // namespace mireo
