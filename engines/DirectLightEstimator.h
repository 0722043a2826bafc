#pragma once
// Base of the direct-light estimators (kind 5): what an engine asks for the
// light that reaches a surface point directly and is reflected toward the
// viewer. An object of the base alone is the null estimator, enabled and
// estimating nothing. The array and path forms are built on the single-hit
// forms, so an estimator that answers those answers them all.
//
// Every estimate runs on a worker thread with its own query; the base keeps
// no state. Outputs of failed calls are the caller's to ignore or clear.

#include <cstdint>

#include "core/foundation/Spectrum.h"
#include "core/object/IntersectionRecord.h"
#include "core/object/Object.h"
#include "core/object/PlainRefCounted.h"
#include "core/object/Ref.h"
#include "engines/DirectLightQuery.h"

namespace mireo {

class DirectLightEstimator : public Object {
public:
    DirectLightEstimator() = default;

    ObjectKind GetKind() const override { return KindDirectLightEstimator; }
    bool IsEnabled() const override { return enabled != 0; }
    // The render job (a RenderJob) the estimator reports to; the base
    // stores nothing.
    virtual bool SetControl(const Ref<PlainRefCounted>& job)
    {
        (void)job;
        return false;
    }

    // Non-zero once initialised for a render; the base never is.
    virtual int32_t IsInitialized() const { return 0; }
    // The render job of the next render; the base keeps nothing.
    virtual bool SetRenderJob(const ObjectRef& job)
    {
        (void)job;
        return false;
    }
    // Light at one hit reflected toward the viewer point.
    virtual bool EstimateAtHit(const float viewer[3], const IntersectionRecord& hit, Spectrum& out,
                               DirectLightQuery& query)
    {
        (void)viewer, (void)hit, (void)out, (void)query;
        return false;
    }
    // The same with the radiance already known there (never written).
    virtual bool Estimate(const float viewer[3], const IntersectionRecord& hit, Spectrum& out,
                          const Spectrum& reference, DirectLightQuery& query)
    {
        (void)reference;
        return EstimateAtHit(viewer, hit, out, query);
    }
    // EstimateAtHit for each hit that is not a miss; a failed output gets
    // zero bands, a miss's output is left alone. True when one succeeded.
    virtual bool EstimateEach(uint32_t count, const float viewer[3], const IntersectionRecord* hits, Spectrum* outs,
                              uint32_t unused, DirectLightQuery& query);
    // The same loop; answers the number of successful calls.
    virtual uint32_t EstimateEachCount(uint32_t count, const float viewer[3], const IntersectionRecord* hits,
                                       Spectrum* outs, DirectLightQuery& query);
    // The vertex-weighted sum of Estimate over the vertices that are hits.
    virtual bool EstimatePath(const PathVertexList& vertices, Spectrum& out, const Spectrum& reference,
                              DirectLightQuery& query);
    // The sum of Estimate over the hits that are not misses.
    virtual bool EstimateSum(uint32_t count, const float viewer[3], const IntersectionRecord* hits, Spectrum& out,
                             const Spectrum& reference, DirectLightQuery& query);
    // Capability bits read by the engines.
    virtual uint32_t GetFlags() const { return 0; }
    // Worker count of the next render; estimates use thread indices below it.
    virtual void SetThreadCount(uint32_t count) { (void)count; }
    virtual void Reserved() {}

    uint8_t enabled = 1;
};

}  // namespace mireo
