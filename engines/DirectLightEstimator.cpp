#include "engines/DirectLightEstimator.h"

namespace mireo {

bool DirectLightEstimator::EstimateEach(uint32_t count, const float viewer[3], const IntersectionRecord* hits,
                                        Spectrum* outs, uint32_t unused, DirectLightQuery& query)
{
    (void)unused;
    return EstimateEachCount(count, viewer, hits, outs, query) != 0;
}

uint32_t DirectLightEstimator::EstimateEachCount(uint32_t count, const float viewer[3],
                                                 const IntersectionRecord* hits, Spectrum* outs,
                                                 DirectLightQuery& query)
{
    uint32_t succeeded = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!hits[i].IsHit()) {
            continue;
        }
        if (EstimateAtHit(viewer, hits[i], outs[i], query)) {
            ++succeeded;
        } else {
            outs[i].SetZero();
        }
    }
    return succeeded;
}

bool DirectLightEstimator::EstimatePath(const PathVertexList& vertices, Spectrum& out, const Spectrum& reference,
                                        DirectLightQuery& query)
{
    out.SetZero();
    bool any = false;
    // The count is read again after every call: an estimate may extend the list.
    for (uint32_t i = 0; i < vertices.Count(); ++i) {
        const PathVertex& vertex = vertices[i];
        if (!vertex.hit.IsHit()) {
            continue;
        }
        Spectrum value(0.0f, out.basis);
        if (Estimate(vertex.viewer, vertex.hit, value, reference, query)) {
            value *= vertex.weight;
            out += value;
            any = true;
        }
    }
    return any;
}

bool DirectLightEstimator::EstimateSum(uint32_t count, const float viewer[3], const IntersectionRecord* hits,
                                       Spectrum& out, const Spectrum& reference, DirectLightQuery& query)
{
    out.SetZero();
    bool any = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!hits[i].IsHit()) {
            continue;
        }
        Spectrum value(0.0f, out.basis);
        if (Estimate(viewer, hits[i], value, reference, query)) {
            out += value;
            any = true;
        }
    }
    return any;
}

}  // namespace mireo
