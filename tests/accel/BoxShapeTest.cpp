#include "accel/BoxShape.h"

#include <gtest/gtest.h>

namespace mireo {
namespace {

// The box [0, 2] x [0, 1] x [0, 1] moved by (10, 0, 0).
BoxShape TestBox()
{
    BoxShape box;
    box.frame.origin[0] = 10.0f;
    box.extents[0] = 2.0f;
    return box;
}

ShapeRay Ray(float ox, float oy, float oz, float ex, float ey, float ez, bool openStart = false, bool openEnd = false)
{
    ShapeRay ray;
    const float o[3] = {ox, oy, oz}, e[3] = {ex, ey, ez};
    for (int k = 0; k < 3; ++k) {
        ray.origin[k] = o[k];
        ray.end[k] = e[k];
        ray.delta[k] = e[k] - o[k];
    }
    ray.openStart = openStart ? 1 : 0;
    ray.openEnd = openEnd ? 1 : 0;
    return ray;
}

TEST(BoxShape, RayPreTests)
{
    struct Case {
        const char* what;
        ShapeRay ray;
        bool occluded;
        bool blocks;
    };
    const BoxShape box = TestBox();
    const Case cases[] = {
        {"through", Ray(9, 0.5f, 0.5f, 13, 0.5f, 0.5f), true, true},
        {"parallel outside the slab", Ray(9, 2, 0.5f, 13, 2, 0.5f), false, false},
        {"parallel inside the slab", Ray(9, 0.5f, 0.5f, 11, 0.5f, 0.5f), true, true},
        {"wholly inside", Ray(10.5f, 0.5f, 0.5f, 11, 0.5f, 0.5f), false, true},
        {"ends before the box", Ray(8, 0.5f, 0.5f, 9, 0.5f, 0.5f), false, false},
        {"ends before the box, unbounded", Ray(8, 0.5f, 0.5f, 9, 0.5f, 0.5f, false, true), true, true},
        {"starts outside pointing away", Ray(12.5f, 0.5f, 0.5f, 14, 0.5f, 0.5f), false, false},
        {"pointing away, behind counts", Ray(12.5f, 0.5f, 0.5f, 14, 0.5f, 0.5f, true, false), true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.Occluded(c.ray), c.occluded) << c.what;
        EXPECT_EQ(box.Blocks(c.ray), c.blocks) << c.what;
        Frame scratch;
        EXPECT_FALSE(box.Intersect(c.ray, scratch)) << c.what;
    }
}

TEST(BoxShape, FaceCrossingsEntryFirst)
{
    const BoxShape box = TestBox();
    Array<Frame> hits;
    UIntArray faces;
    ASSERT_EQ(box.IntersectAllFaces(Ray(9, 0.5f, 0.5f, 13, 0.5f, 0.5f), hits, faces), 2u);
    EXPECT_EQ(faces[0], 0u);  // a = 0
    EXPECT_EQ(faces[1], 3u);  // a = eX
    EXPECT_FLOAT_EQ(hits[0].origin[0], 10.0f);
    EXPECT_FLOAT_EQ(hits[1].origin[0], 12.0f);
    EXPECT_FLOAT_EQ(hits[0].axisZ[0], -1.0f);  // outward normal of face 0
    ASSERT_EQ(box.IntersectAllFaces(Ray(11, 0.5f, 0.5f, 13, 0.5f, 0.5f), hits, faces), 1u);
    EXPECT_EQ(faces[0], 3u);

    Frame hit;
    uint32_t face = 99;
    ASSERT_TRUE(box.IntersectFace(Ray(11, 0.5f, 3, 11, 0.5f, -1), hit, face));
    EXPECT_EQ(face, 5u);
    EXPECT_FLOAT_EQ(hit.origin[2], 1.0f);
}

TEST(BoxShape, FacesOfPointsAndParameters)
{
    const BoxShape box = TestBox();
    // On the edge a = 0, b = 0 the lower face wins.
    const double edge[3] = {0.0, 0.0, 0.5};
    EXPECT_EQ(box.FaceOfLocalPoint(edge), 0u);
    const float onTop[3] = {11.0f, 0.25f, 1.0f};
    const SurfaceParameters top = box.Locate(onTop);
    EXPECT_EQ(top.face, 5u);
    EXPECT_FLOAT_EQ(top.u, 0.5f);
    EXPECT_FLOAT_EQ(top.v, 0.25f);
    float p[3];
    box.Position(p, top);
    EXPECT_FLOAT_EQ(p[0], 11.0f);
    EXPECT_FLOAT_EQ(p[1], 0.25f);
    EXPECT_FLOAT_EQ(p[2], 1.0f);
    EXPECT_FLOAT_EQ(box.SignedDistance(onTop), 0.0f);
    const float inside[3] = {11.0f, 0.5f, 0.5f};
    EXPECT_FLOAT_EQ(box.SignedDistance(inside), -0.5f);
}

TEST(BoxShape, AreasBoundsAndCorners)
{
    const BoxShape box = TestBox();
    EXPECT_FLOAT_EQ(box.FaceArea(0), 1.0f);
    EXPECT_FLOAT_EQ(box.FaceArea(1), 2.0f);
    EXPECT_FLOAT_EQ(box.FaceArea(6), 0.0f);
    EXPECT_FLOAT_EQ(box.TotalArea(), 10.0f);
    float minimum[3], maximum[3];
    ASSERT_TRUE(box.GetBounds(minimum, maximum));
    EXPECT_FLOAT_EQ(minimum[0], 10.0f);
    EXPECT_FLOAT_EQ(maximum[0], 12.0f);
    float corner[3];
    box.GetVertex(7, corner);
    EXPECT_FLOAT_EQ(corner[0], 12.0f);
    EXPECT_FLOAT_EQ(corner[2], 1.0f);
    uint32_t corners[4];
    ASSERT_EQ(box.FaceCorners(5, corners), 4u);
    EXPECT_EQ(corners[0], 2u);
    EXPECT_EQ(box.FaceCorners(6, corners), 0u);
    EXPECT_EQ(box.GetShapeType(), 11u);
    EXPECT_EQ(box.FaceCount(), 6u);
    EXPECT_FALSE(box.IsEmpty());
}

}  // namespace
}  // namespace mireo
