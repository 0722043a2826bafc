#pragma once
// Ray tests of faces displaced on the fly. A face stays one triangle; its
// test subdivides it into a triangular lattice of B x B micro-triangles,
// moves every lattice point along the displacement direction and walks only
// the micro-triangles the ray's footprint crosses. Every geometric hit goes
// to the candidate's accept operation; the first accepted one ends the test.
//
// Face parameters: p0 + u e1 + v e2 (e1 = p1 - p0, e2 = p2 - p0). Lattice
// point (a, b) lies at u = a / B, v = b / B. The micro-triangle identifier
// is (j << 16) | (k << 1) | (m & 1) for cell (j, k) and third index m
// (B - 1 - j - k upward, B - 2 - j - k downward).

#include <cstdint>

#include "accel/BvhLevel.h"
#include "core/object/DisplacementSettings.h"
#include "core/object/IntersectionRecord.h"
#include "core/object/RaySegment.h"

namespace mireo {

// Faces with one normal per corner: the displacement runs along the
// interpolated (unnormalised) normal, plus the smoothed-surface offset when
// smoothing is on. True when a hit was accepted: limit then holds its ray
// parameter and hit is filled; false leaves both untouched.
bool IntersectDisplacedFace(uint32_t face, const float p0[3], const float p1[3], const float p2[3], const float n0[3],
                            const float n1[3], const float n2[3], const float uv0[2], const float uv1[2],
                            const float uv2[2], const RaySegment& ray, double& limit, TraversalHit& hit,
                            HitCandidate& candidate, const DisplacementSettings& context);

// Faces displaced along one normal.
bool IntersectDisplacedFaceFlat(uint32_t face, const float p0[3], const float p1[3], const float p2[3],
                                const float normal[3], const float uv0[2], const float uv1[2], const float uv2[2],
                                const RaySegment& ray, double& limit, TraversalHit& hit, HitCandidate& candidate,
                                const DisplacementSettings& context);

// The face's block of per-face data (lowest and highest displacement, then
// the lattice when stored), or null when the level keeps none for it.
const float* GetFaceDisplacementData(const DisplacementSettings& context, uint32_t face);

// Roots of a s^2 + b s + c = 0 (a double root is reported twice); answers
// how many were written.
int SolveQuadratic(double a, double b, double c, double roots[2]);
// Solves a x + c y = e, b x + d y = f; false for a (near) singular system.
bool Solve2x2(double a, double b, double c, double d, double e, double f, double& x, double& y);
// Two (unnormalised) directions perpendicular to d and to each other.
void PerpendicularPair(const double d[3], double t1[3], double t2[3]);
// The micro-triangle test: Moller-Trumbore with a small tolerance on the
// weights, so that neighbouring micro-triangles leave no cracks. On a hit,
// limit becomes its ray parameter.
bool IntersectMicroTriangle(const RaySegment& ray, const float a[3], const float b[3], const float c[3],
                            double& limit, double& facing, double& u, double& v, double position[3]);

}  // namespace mireo
