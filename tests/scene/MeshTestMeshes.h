#pragma once
// Small meshes shared by the mesh tests.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "scene/TriangleMeshShape.h"

namespace mireo {

template <typename T>
inline void Fill(Array<T>& list, std::initializer_list<T> items)
{
    list.SetCount(0);
    for (const T& item : items) list.Append(item);
}

inline void SetMesh(TriangleMeshShape& mesh, std::initializer_list<Point3D> vertices,
                    std::initializer_list<uint32_t> indices)
{
    Fill(mesh.vertexList, vertices);
    Fill(mesh.indexList, indices);
}

// The closed cube [-1, 1]^3: vertex k has x, y, z from bits 0, 1, 2; twelve
// triangles wound outwards, two per side in the order -z, +z, -y, +y, -x, +x.
inline void MakeCube(TriangleMeshShape& mesh)
{
    mesh.vertexList.SetCount(0);
    for (uint32_t k = 0; k < 8; ++k) {
        mesh.vertexList.Append(Point3D{(k & 1) ? 1.0f : -1.0f, (k & 2) ? 1.0f : -1.0f, (k & 4) ? 1.0f : -1.0f});
    }
    Fill(mesh.indexList, {0u, 2u, 3u, 0u, 3u, 1u, 4u, 5u, 7u, 4u, 7u, 6u, 0u, 1u, 5u, 0u, 5u, 4u,
                          2u, 6u, 7u, 2u, 7u, 3u, 0u, 4u, 6u, 0u, 6u, 2u, 1u, 3u, 7u, 1u, 7u, 5u});
}

// The unit square in z = 0 as two triangles sharing the diagonal 0-2.
inline void MakeQuad(TriangleMeshShape& mesh)
{
    SetMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0u, 1u, 2u, 0u, 2u, 3u});
}

inline ShapeRay MakeRay(Point3D origin, Point3D end, bool openStart = false, bool openEnd = false)
{
    ShapeRay ray;
    StorePoint3D(ray.origin, origin);
    StorePoint3D(ray.end, end);
    StorePoint3D(ray.delta, end - origin);
    ray.openStart = openStart ? 1 : 0;
    ray.openEnd = openEnd ? 1 : 0;
    return ray;
}

inline void ExpectVector(const Point3D& actual, Point3D expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline bool IsFinite(const Point3D& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

inline bool IsFiniteFrame(const Frame& f)
{
    return IsFinite(ToPoint3D(f.axisX)) && IsFinite(ToPoint3D(f.axisY)) && IsFinite(ToPoint3D(f.axisZ)) &&
           IsFinite(ToPoint3D(f.origin));
}

}  // namespace mireo
