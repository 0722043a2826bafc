#include "scene/PolygonIntersectsCube.h"

namespace mireo {

namespace {

float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

uint32_t FaceOutcode(const float p[3])
{
    uint32_t code = 0;
    if (p[0] > 0.5f) code |= 0x01;
    if (p[0] < -0.5f) code |= 0x02;
    if (p[1] > 0.5f) code |= 0x04;
    if (p[1] < -0.5f) code |= 0x08;
    if (p[2] > 0.5f) code |= 0x10;
    if (p[2] < -0.5f) code |= 0x20;
    return code;
}

// The twelve planes through the cube's edges at 45 degrees.
uint32_t EdgeBevelOutcode(const float p[3])
{
    uint32_t code = 0;
    const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int k = 0; k < 3; ++k) {
        const float a = p[pairs[k][0]], b = p[pairs[k][1]];
        const uint32_t shift = 4u * uint32_t(k);
        if (a + b > 1.0f) code |= 0x1u << shift;
        if (a - b > 1.0f) code |= 0x2u << shift;
        if (-a + b > 1.0f) code |= 0x4u << shift;
        if (-a - b > 1.0f) code |= 0x8u << shift;
    }
    return code;
}

// The eight planes through the cube's corners.
uint32_t CornerBevelOutcode(const float p[3])
{
    uint32_t code = 0;
    for (uint32_t k = 0; k < 8; ++k) {
        const float sx = (k & 4) ? -1.0f : 1.0f, sy = (k & 2) ? -1.0f : 1.0f, sz = (k & 1) ? -1.0f : 1.0f;
        if (sx * p[0] + sy * p[1] + sz * p[2] > 1.5f) code |= 1u << k;
    }
    return code;
}

}  // namespace

bool SegmentIntersectsCube(const float p0[3], const float p1[3])
{
    const float d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const float s[3] = {Sign(d[0]), Sign(d[1]), Sign(d[2])};
    for (int k = 0; k < 3; ++k) {
        if (s[k] * p0[k] > 0.5f || s[k] * p1[k] < -0.5f) return false;
    }
    const int pairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& pair : pairs) {
        const int i = pair[0], j = pair[1];
        const float m = p0[i] * d[j] - d[i] * p0[j];
        const float h = d[i] * s[j] + d[j] * s[i];
        if (h * h < 4.0f * m * m) return false;
    }
    return true;
}

CubeTrivialResult PolygonCubeTrivialTest(uint32_t count, const float points[][3])
{
    uint32_t faces = ~0u, edges = ~0u, corners = ~0u;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t code = FaceOutcode(points[k]);
        if (code == 0) return CubeTrivialResult::Overlap;
        faces &= code;
    }
    if (faces != 0) return CubeTrivialResult::Separate;
    for (uint32_t k = 0; k < count; ++k) edges &= EdgeBevelOutcode(points[k]);
    if (edges != 0) return CubeTrivialResult::Separate;
    for (uint32_t k = 0; k < count; ++k) corners &= CornerBevelOutcode(points[k]);
    if (corners != 0) return CubeTrivialResult::Separate;
    return CubeTrivialResult::Unknown;
}

bool PolygonIntersectsCube(uint32_t count, const float points[][3], const float normal[3])
{
    for (uint32_t k = 0; k < count; ++k) {
        if (SegmentIntersectsCube(points[k], points[k + 1 < count ? k + 1 : 0])) return true;
    }
    if (normal[0] == 0.0f && normal[1] == 0.0f && normal[2] == 0.0f) return false;
    // Where the cube diagonal nearest the normal meets the polygon's plane.
    const float s[3] = {Sign(normal[0]), Sign(normal[1]), Sign(normal[2])};
    const float t = (normal[0] * points[0][0] + normal[1] * points[0][1] + normal[2] * points[0][2]) /
                    (normal[0] * s[0] + normal[1] * s[1] + normal[2] * s[2]);
    if (t > 0.5f || t < -0.5f) return false;
    const float c[3] = {t * s[0], t * s[1], t * s[2]};
    // Inclusion in two coordinates: drop the normal's largest axis (z wins
    // ties, then y), the other two in cyclic order, swapped for a negative one.
    const float ax = normal[0] < 0 ? -normal[0] : normal[0];
    const float ay = normal[1] < 0 ? -normal[1] : normal[1];
    const float az = normal[2] < 0 ? -normal[2] : normal[2];
    const int dropped = (az >= ax && az >= ay) ? 2 : (ay >= ax ? 1 : 0);
    int a = (dropped + 1) % 3, b = (dropped + 2) % 3;
    if (normal[dropped] < 0.0f) {
        const int swap = a;
        a = b;
        b = swap;
    }
    int winding = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const float* p = points[k];
        const float* q = points[k + 1 < count ? k + 1 : 0];
        const bool beforeQ = c[a] < q[a];
        if (beforeQ == (c[a] < p[a])) continue;
        const int sign = beforeQ ? 1 : -1;
        const bool pBelow = p[b] <= c[b], qBelow = q[b] <= c[b];
        if (pBelow && qBelow) {
            winding += sign;
        } else if (pBelow != qBelow &&
                   (c[b] - p[b]) * (q[a] - p[a]) * float(sign) >= (c[a] - p[a]) * (q[b] - p[b]) * float(sign)) {
            winding += sign;
        }
    }
    return winding != 0;
}

}  // namespace mireo
