#include "accel/SurfaceOffsets.h"

#include <algorithm>
#include <cmath>

namespace mireo {

namespace {

constexpr double kStep = 1.1920928955078125e-07;  // 2^-23

double Dot(const double a[3], const float n[3])
{
    return a[0] * double(n[0]) + a[1] * double(n[1]) + a[2] * double(n[2]);
}

}  // namespace

const double SurfaceOffsetEpsilons[8] = {0.0, kStep, 0.0, 200.0 * kStep, 0.0, kStep, 0.0, 200.0 * kStep};

double SurfaceOffsetScale(const IntersectionRecord& record, int pair)
{
    return SurfaceOffsetEpsilons[2 * pair + (record.primitiveId == 0xFFFFFFFFu ? 0 : 1)];
}

void OffsetPoint(double out[3], const double p[3], const float n[3], double sigma, double eps)
{
    const double distance = std::max(std::fabs(Dot(p, n)) * eps, eps * eps);
    for (int k = 0; k < 3; ++k) out[k] = p[k] + sigma * distance * double(n[k]);
}

RaySegment& OffsetRayFromSurface(RaySegment& out, const IntersectionRecord& surface, const RaySegment& ray,
                                 double eps)
{
    const double sigma = Dot(ray.further, surface.geometricNormal) >= 0.0 ? 1.0 : -1.0;
    RaySegment moved;
    OffsetPoint(moved.origin, ray.origin, surface.geometricNormal, sigma, eps);
    for (int k = 0; k < 3; ++k) {
        if (ray.unbounded) {
            moved.further[k] = ray.further[k];
            moved.end[k] = moved.origin[k] + ray.further[k];
        } else {
            moved.end[k] = ray.end[k];
            moved.further[k] = ray.end[k] - moved.origin[k];
        }
    }
    moved.kind = ray.kind;
    moved.unbounded = ray.unbounded ? 1 : 0;
    out = moved;
    return out;
}

RaySegment& OffsetSegmentBetweenSurfaces(RaySegment& out, const IntersectionRecord& from,
                                         const IntersectionRecord& to, double epsFrom, double epsTo)
{
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = to.position[k] - from.position[k];
    RaySegment segment;
    OffsetPoint(segment.origin, from.position, from.geometricNormal, Dot(d, from.geometricNormal) >= 0.0 ? 1.0 : -1.0,
                epsFrom);
    OffsetPoint(segment.end, to.position, to.geometricNormal, Dot(d, to.geometricNormal) >= 0.0 ? -1.0 : 1.0, epsTo);
    for (int k = 0; k < 3; ++k) segment.further[k] = segment.end[k] - segment.origin[k];
    segment.kind = 0;
    segment.unbounded = 0;
    out = segment;
    return out;
}

}  // namespace mireo
