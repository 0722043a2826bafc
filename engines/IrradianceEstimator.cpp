#include "engines/IrradianceEstimator.h"

namespace mireo {

bool IrradianceEstimator::EstimatePath(const PathVertexList& vertices, Spectrum& out, const Spectrum& reference,
                                       DirectLightQuery& query, uint32_t flags)
{
    (void)reference;
    out.SetZero();
    bool any = false;
    for (uint32_t i = 0; i < vertices.Count(); ++i) {
        const PathVertex& vertex = vertices[i];
        if (!vertex.hit.IsHit()) {
            continue;
        }
        Spectrum value(0.0f, out.basis);
        if (Estimate(vertex.viewer, kNoViewerNormal, kNoViewerIndices, vertex.hit, value, query, flags)) {
            value *= vertex.weight;
            out += value;
            any = true;
        }
    }
    return any;
}

uint32_t IrradianceEstimator::ClearEach(uint32_t count, const void* first, const void* second, const void* records,
                                        Spectrum* outs)
{
    (void)first, (void)second, (void)records;
    for (uint32_t i = 0; i < count; ++i) outs[i].SetZero();
    return 0;
}

uint32_t IrradianceEstimator::EstimateEach(uint32_t count, const float viewer[3], const float viewerNormal[3],
                                           const int32_t viewerIndices[4], const IntersectionRecord* hits,
                                           Spectrum* outs, DirectLightQuery& query, uint32_t flags)
{
    uint32_t succeeded = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!hits[i].IsHit()) {
            continue;
        }
        if (Estimate(viewer, viewerNormal, viewerIndices, hits[i], outs[i], query, flags)) {
            ++succeeded;
        } else {
            outs[i].SetZero();
        }
    }
    return succeeded;
}

}  // namespace mireo
