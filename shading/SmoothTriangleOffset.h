#pragma once
// Mesh Smoothing: the height of a curved patch over a flat triangle, built
// from its corner positions and normals so that faces sharing an edge and
// its normals meet along it. Read by the displacement of faces and by the
// accelerators that bound and intersect displaced faces.

#include "core/object/Frame.h"

namespace mireo {

// Height of the smoothed surface above the face at barycentric weights b
// (of P0, P1, P2), in the units of the frame's target space: positions and
// normals go through the frame when it scales or shears. 0 at the corners
// and everywhere on a face whose normals are its face normal.
float SmoothTriangleOffset(const Frame& frame, const float p0[3], const float p1[3], const float p2[3],
                           const float n0[3], const float n1[3], const float n2[3], const float b[3]);

// The same height from the patch rooted at q0, c the weights of (q0, q1, q2).
float CurvedPatchOffset(const float q0[3], const float q1[3], const float q2[3], const float m0[3], const float m1[3],
                        const float m2[3], const float c[3]);

}  // namespace mireo
