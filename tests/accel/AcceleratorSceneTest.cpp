#include "accel/AcceleratorScene.h"

#include <gtest/gtest.h>

#include "accel/BvhLevel.h"
#include "scene/TriangleMeshShape.h"

namespace mireo {
namespace {

Ref<Shape> StripOfTriangles(uint32_t count)
{
    auto* shape = new TriangleMeshShape();
    for (uint32_t f = 0; f < count; ++f) {
        const float x = float(f);
        for (const Point3D& p : {Point3D{x, 0, 0}, Point3D{x + 1, 0, 0}, Point3D{x, 1, 0}}) shape->vertexList.Append(p);
        for (uint32_t k = 0; k < 3; ++k) shape->indexList.Append(3 * f + k);
    }
    Ref<Shape> mesh;
    mesh.ResetNew(shape);
    return mesh;
}

TEST(AcceleratorScene, BlankSceneHasNoFacesAndTheInvertedBox)
{
    BvhLevel scene;
    float lo[3], hi[3];
    EXPECT_EQ(scene.FaceCount(), 0u);
    EXPECT_FALSE(scene.GetBounds(lo, hi));
    EXPECT_EQ(scene.EmptyScene().FaceCount(), 0u);
    EXPECT_FALSE(scene.EmptyScene().GetBounds(lo, hi));
    EXPECT_FALSE(scene.IsDisplaced());
}

TEST(AcceleratorScene, FaceCountIsTheLargerOfShapeAndNodeStore)
{
    BvhLevel scene;
    scene.inner = StripOfTriangles(3);
    EXPECT_EQ(scene.FaceCount(), 3u);
    auto* store = new BvhTriangleNodeStore();
    store->triangleCount = 7;
    const float box[6] = {-1, -1, -1, 2, 2, 2};
    for (int k = 0; k < 6; ++k) store->sceneBounds[k] = box[k];
    scene.SetNodeStore(store);
    EXPECT_EQ(store->holders.load(), 1);
    EXPECT_EQ(scene.FaceCount(), 7u);
    float lo[3], hi[3];
    EXPECT_TRUE(scene.GetBounds(lo, hi));
    EXPECT_EQ(hi[0], 2.0f);
    scene.Clear();
    EXPECT_EQ(scene.nodeStore, nullptr);
    EXPECT_EQ(scene.FaceCount(), 0u);
}

TEST(AcceleratorScene, FaceSubsetSceneCoversTheListedFaces)
{
    UIntArray faces;
    faces.Append(4);
    faces.Append(1);
    BvhLevel scene(StripOfTriangles(6), faces);
    EXPECT_EQ(scene.FaceCount(), 2u);
    float p[3][3];
    ASSERT_EQ(scene.GetFaceVertices(0, p), 3u);
    EXPECT_EQ(p[0][0], 4.0f);
    ASSERT_EQ(scene.GetFaceVertices(1, p), 3u);
    EXPECT_EQ(p[0][0], 1.0f);
}

}  // namespace
}  // namespace mireo
