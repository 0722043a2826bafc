#pragma once
// The shading point that BSDF and modifier operations receive, made from a
// hit record, and the frame a modifier changed written back into the hit.

#include "core/object/IntersectionRecord.h"
#include "core/object/ShadingPoint.h"

namespace mireo {

inline ShadingPoint ShadingPointOf(const IntersectionRecord& hit)
{
    ShadingPoint point;
    point.parameters = hit.parameters;
    for (int k = 0; k < 3; ++k) {
        point.position[k] = hit.position[k];
        point.normal[k] = hit.shadingNormal[k];
        point.tangent[k] = hit.tangent[k];
        point.bitangent[k] = hit.bitangent[k];
    }
    point.upAxis = hit.swappedYZ;
    point.projections = hit.projections;
    point.shape = hit.shape;
    point.objectFrame = hit.worldFrame;
    return point;
}

// The shading frame of a (modified) shading point back into its hit.
inline void TakeShadingFrame(IntersectionRecord& hit, const ShadingPoint& point)
{
    for (int k = 0; k < 3; ++k) {
        hit.shadingNormal[k] = point.normal[k];
        hit.tangent[k] = point.tangent[k];
        hit.bitangent[k] = point.bitangent[k];
    }
}

}  // namespace mireo
