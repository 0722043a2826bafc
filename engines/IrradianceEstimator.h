#pragma once
// Base of the irradiance estimators (kind 4): what an engine asks for the
// light that arrives at a surface point indirectly. A plain estimator is a
// complete object: holders create one for an empty reference, and it
// answers every operation with the base behaviour (nothing estimated, the
// array and path forms built on Estimate).

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/foundation/Spectrum.h"
#include "core/foundation/String.h"
#include "core/object/IntersectionRecord.h"
#include "core/object/MeshLists.h"
#include "core/object/Object.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/Ref.h"
#include "core/object/StaticDefault.h"
#include "engines/DirectLightQuery.h"

namespace mireo {

class IrradianceEstimator : public Object {
public:
    // What a caller whose viewer point lies on no known surface passes.
    static constexpr float kNoViewerNormal[3] = {0.0f, 0.0f, 1.0f};
    static constexpr int32_t kNoViewerIndices[4] = {-1, -1, -1, -1};

    IrradianceEstimator() = default;

    ObjectKind GetKind() const override { return KindIrradianceEstimator; }
    bool IsEnabled() const override { return enabled != 0; }
    // The render job (a RenderJob) the estimator reports to; the base
    // stores nothing.
    virtual bool SetControl(const Ref<PlainRefCounted>& job)
    {
        (void)job;
        return false;
    }

    virtual int32_t IsInitialized() const { return 0; }
    virtual bool SetRenderJob(const ObjectRef& job)
    {
        (void)job;
        return false;
    }
    // Light arriving at the hit seen from the viewer point, whose surface
    // normal and four index words (face within the surface, object,
    // primitive, face) are given.
    virtual bool Estimate(const float viewer[3], const float viewerNormal[3], const int32_t viewerIndices[4],
                          const IntersectionRecord& hit, Spectrum& out, DirectLightQuery& query, uint32_t flags)
    {
        (void)viewer, (void)viewerNormal, (void)viewerIndices, (void)hit, (void)out, (void)query, (void)flags;
        return false;
    }
    // The estimate at a hit alone, without a viewer point.
    virtual bool EstimateAtHit(const IntersectionRecord& hit, Spectrum& out, DirectLightQuery& query,
                               uint32_t flags)
    {
        (void)hit, (void)out, (void)query, (void)flags;
        return false;
    }
    // The vertex-weighted sum of Estimate over the vertices that are hits,
    // each seen from no known surface; the reference is not read.
    virtual bool EstimatePath(const PathVertexList& vertices, Spectrum& out, const Spectrum& reference,
                              DirectLightQuery& query, uint32_t flags);
    // Arguments handed on unchanged by the photon-mapping estimator.
    virtual bool EstimateExtended(void* const arguments[10], uint32_t flags)
    {
        (void)arguments, (void)flags;
        return false;
    }
    // Points gathered around the hit; answers their number.
    virtual uint32_t GatherPoints(const float viewer[3], const IntersectionRecord& hit, Array<Point3D>& points,
                                  DirectLightQuery& query)
    {
        (void)viewer, (void)hit, (void)points, (void)query;
        return 0;
    }
    virtual float GetEstimateScale(const float viewer[3], const IntersectionRecord& hit, DirectLightQuery& query)
    {
        (void)viewer, (void)hit, (void)query;
        return 0.0f;
    }
    virtual void SetThreadCount(uint32_t count) { (void)count; }
    // A factor for one worker (-1: all workers).
    virtual bool SetThreadFactor(float factor, int32_t worker)
    {
        (void)factor, (void)worker;
        return false;
    }
    virtual void SetFactor(float factor) { (void)factor; }
    // Clears the eight bands of all count outputs; answers 0. The records
    // belong to the estimator that overrides it.
    virtual uint32_t ClearEach(uint32_t count, const void* first, const void* second, const void* records,
                               Spectrum* outs);
    // Estimate for each hit that is not a miss; a failed output gets zero
    // bands, a miss's output is left alone. Answers the successful calls.
    virtual uint32_t EstimateEach(uint32_t count, const float viewer[3], const float viewerNormal[3],
                                  const int32_t viewerIndices[4], const IntersectionRecord* hits, Spectrum* outs,
                                  DirectLightQuery& query, uint32_t flags);
    virtual bool LoadData(uint32_t count, const String* arguments)
    {
        (void)count, (void)arguments;
        return false;
    }
    virtual bool SaveData(uint32_t count, const String* arguments)
    {
        (void)count, (void)arguments;
        return false;
    }
    virtual bool HasData(uint32_t kind) const
    {
        (void)kind;
        return false;
    }
    virtual int32_t SetDataState(uint32_t value)
    {
        (void)value;
        return 0;
    }

    uint8_t enabled = 1;
};

// Stands in for an empty irradiance-estimator reference.
inline IrradianceEstimator& SharedNullIrradianceEstimator()
{
    return SharedDefaultSlot<IrradianceEstimator, DefaultRank::SharedNullIrradianceEstimator>::Get();
}
template <>
struct SharedDefaultOf<IrradianceEstimator> {
    static IrradianceEstimator& Get() { return SharedNullIrradianceEstimator(); }
};

}  // namespace mireo
