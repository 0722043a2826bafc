#pragma once
// Moving the ends of rays off the surfaces they start or end on, so that a
// query does not meet the surface it leaves. A point p on a surface with
// unit normal n moves by max(|p . n| eps, eps^2) along n: the offset grows
// with the distance of the tangent plane from the world origin, where f32
// positions lose precision, and never falls below eps^2.

#include <cstdint>

#include "core/object/IntersectionRecord.h"
#include "core/object/RaySegment.h"

namespace mireo {

// The scales of the environments' surface queries, in pairs: the first of
// a pair for a record on no face (primitive id -1), the second otherwise.
// Pair 0: both ends of the segment between two points, asked of the
// accelerator; pair 1: the same asked of the inner environment; pair 2:
// the origin of a ray leaving a surface, accelerator; pair 3: inner.
extern const double SurfaceOffsetEpsilons[8];

// The scale of pair `pair` for the record.
double SurfaceOffsetScale(const IntersectionRecord& record, int pair);

// p moved along n by the offset rule towards side sigma (+1 or -1).
void OffsetPoint(double out[3], const double p[3], const float n[3], double sigma, double eps);

// The ray moved off the surface: its origin to the side of the surface's
// tangent plane the ray leaves to. An unbounded ray keeps its direction; a
// segment keeps its end point.
RaySegment& OffsetRayFromSurface(RaySegment& out, const IntersectionRecord& surface, const RaySegment& ray,
                                 double eps);

// The segment between two surface points, each end moved to the side of its
// tangent plane where the other point lies.
RaySegment& OffsetSegmentBetweenSurfaces(RaySegment& out, const IntersectionRecord& from,
                                         const IntersectionRecord& to, double epsFrom, double epsTo);

}  // namespace mireo
