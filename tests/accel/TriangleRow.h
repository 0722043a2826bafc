#pragma once
// Test meshes for the accelerator tests.

#include "core/object/Ref.h"
#include "scene/TriangleMeshShape.h"

namespace mireo {

// A row of count triangles in z = height, each with its own three vertices;
// with normals, vertex normals +z.
inline Ref<Shape> TriangleRow(uint32_t count, float height = 0.0f, bool normals = false)
{
    auto* shape = new TriangleMeshShape();
    for (uint32_t f = 0; f < count; ++f) {
        const float x = float(f);
        for (const Point3D& p : {Point3D{x, 0, height}, Point3D{x + 1, 0, height}, Point3D{x, 1, height}}) {
            shape->vertexList.Append(p);
            if (normals) {
                shape->normalList.Append(Point3D{0, 0, 1});
            }
        }
        for (uint32_t k = 0; k < 3; ++k) {
            shape->indexList.Append(3 * f + k);
        }
    }
    Ref<Shape> mesh;
    mesh.ResetNew(shape);
    return mesh;
}

}  // namespace mireo
