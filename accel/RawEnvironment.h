#pragma once
// "Raw Environment": the environment without an acceleration structure. It
// answers every query by testing each gathered model through its Surface,
// after a cheap box test for surfaces worth more than one primitive. Every
// accelerator embeds one as its inner environment for the models it does
// not build into its tree (AddGatheredModel, ClearBuildModels, indexMap).

#include <cstdint>

#include "accel/BoxShape.h"
#include "scene/Environment.h"
#include "core/foundation/Array.h"
#include "core/foundation/String.h"

namespace mireo {

class Kernel;

// The pre-test data of one gathered model: the bounds of its surface in
// the model's local coordinates.
struct ModelBox {
    BoxShape box;
    bool hasBounds = false;
    // The box is tested before the surface (bounded and more than one
    // primitive's worth of work).
    bool useBoxTest = false;
    // The render shape is faceted: the entry is skipped when its object
    // index is the excluded one.
    bool excludable = false;
};

class RawEnvironment : public Environment {
public:
    static constexpr const char* kClassName = "Raw Environment";
    static constexpr const char* kRevision = "$Revision: 1043 $";

    RawEnvironment();
    ~RawEnvironment() override;

    // A new object named after its class.
    static RawEnvironment* Create();
    // The kernel that receives the class's log lines (one per process).
    static bool SetKernel(Kernel* kernel);
    static const char* NameText() { return kClassName; }
    static const char* RevisionText() { return kRevision; }

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    bool Shutdown() override;
    void ReleaseReferences() override;
    bool Build(const ObjectRefArray& models, const ObjectRefArray* lights, bool convertEmitters, uint8_t option,
               bool displacement, bool areaFactors, uint32_t layerMask) override;
    void SetThreadCount(uint32_t count) override;
    bool Occluded(const RaySegment& ray, float time, uint32_t thread, int32_t extra) const override;
    bool Intersect(const RaySegment& ray, IntersectionRecord& hit, float time, uint32_t thread,
                   int32_t rayKind) const override;
    // The bounds of the enabled, visible models; false (with the bounds of
    // the others) when one of them is unbounded.
    bool GetBounds(float minimum[3], float maximum[3]) const override;
    bool IntersectFromThrough(const IntersectionRecord& start, const RaySegment& ray, IntersectionArray& hits,
                              float time, uint32_t thread, float offset) const override;
    bool IntersectBetweenThrough(const IntersectionRecord& start, const IntersectionRecord& target,
                                 IntersectionArray& hits, float time, uint32_t thread, float offset) const override;
    uint32_t IntersectSegmentThrough(const IntersectionRecord& start, const RaySegment& ray, IntersectionArray& hits,
                                     float time, uint32_t thread, float offset) const override;

    // Any model on the list blocks the segment; the model whose object
    // index is excluded (-1 for none) is skipped when faceted.
    bool IntersectParametric(int32_t excluded, const RaySegment& ray) const;
    // The nearest accepted hit on the list; hit is written only then.
    bool IntersectLeaf(int32_t excluded, const RaySegment& ray, IntersectionRecord& hit, float time,
                       uint32_t thread) const;

    // Gathering by an accelerator's scene preparation: appends the entry
    // unless its render shape is empty; then prepares the boxes.
    bool AddGatheredModel(const GatheredModelEntry& entry);
    RawEnvironment& ClearBuildModels();

    Array<ModelBox> modelBoxes;
    // Object index of each gathered entry (the accelerator's list); not owned.
    const UIntArray* indexMap = nullptr;
    // Per-thread scratch of the through queries.
    mutable Array<Array<Frame>> threadHitFrames;
    mutable Array<Array<SurfaceParameters>> threadHitParameters;

private:
    enum class Through { Between, From, Segment };
    // The shared loop of the three through queries: collects every accepted
    // hit of each two-sided model; answers whether a blocking hit ended it.
    bool CollectThrough(Through kind, const IntersectionRecord& from, const IntersectionRecord* to,
                        const RaySegment& segment, IntersectionArray& hits, float time, uint32_t thread,
                        uint32_t& appended) const;
    uint32_t ObjectIndex(uint32_t j) const
    {
        return indexMap != nullptr && j < indexMap->Count() ? (*indexMap)[j] : j;
    }
};

// True for shapes made of flat faces (triangle meshes, boxes, and parts of
// them handed out by a face-index proxy).
bool IsFacetedShape(const Shape& shape);

}  // namespace mireo
