#include "accel/AcceleratorScene.h"

#include <gtest/gtest.h>

#include "accel/BvhLevel.h"
#include "scene/TriangleMeshShape.h"
#include "tests/accel/TriangleRow.h"

namespace mireo {
namespace {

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
    scene.inner = TriangleRow(3);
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
    BvhLevel scene(TriangleRow(6), faces);
    EXPECT_EQ(scene.FaceCount(), 2u);
    float p[3][3];
    ASSERT_EQ(scene.GetFaceVertices(0, p), 3u);
    EXPECT_EQ(p[0][0], 4.0f);
    ASSERT_EQ(scene.GetFaceVertices(1, p), 3u);
    EXPECT_EQ(p[0][0], 1.0f);
}

}  // namespace
}  // namespace mireo
