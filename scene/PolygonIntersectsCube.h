#pragma once
// Overlap tests against the unit cube [-0.5, 0.5]^3 (Green and Hatch, Fast
// Polygon-Cube Intersection Testing, Graphics Gems V). Shared by the mesh
// edge tree and the octree build.

#include <cstdint>

namespace mireo {

// Whether the segment p0-p1 meets the cube.
bool SegmentIntersectsCube(const float p0[3], const float p1[3]);
// Whether the polygon with this plane normal meets the cube: a side that
// meets it, or the cube diagonal nearest the normal passing through the
// polygon. A zero normal never overlaps.
bool PolygonIntersectsCube(uint32_t count, const float points[][3], const float normal[3]);

// Outcome of the vertex tests that settle most polygons early.
enum class CubeTrivialResult { Overlap, Separate, Unknown };
// A vertex inside means overlap; a face, edge-bevel or corner-bevel plane
// that all vertices lie beyond means separation.
CubeTrivialResult PolygonCubeTrivialTest(uint32_t count, const float points[][3]);

}  // namespace mireo
