#pragma once
// Models with a bounding box for the scene tests.

#include "tests/scene/MeshTestMeshes.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {

// A model whose surface is the cube [-1, 1]^3, placed with its centre at the
// given point.
inline ObjectRef CubeModel(const char* label, float x, float y, float z)
{
    ObjectRef model = MakeNamed<Model>(label);
    auto* mesh = new TriangularMesh();
    MakeCube(*mesh);
    AsModel(model).SurfaceSlot().InitNew(mesh);
    Frame frame = Frame::Identity;
    frame.origin[0] = x;
    frame.origin[1] = y;
    frame.origin[2] = z;
    AsModel(model).SetFrame(frame);
    return model;
}

}  // namespace mireo
