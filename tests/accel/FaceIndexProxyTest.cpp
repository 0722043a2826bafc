#include "accel/FaceIndexProxy.h"

#include <gtest/gtest.h>

#include "scene/TriangleMeshShape.h"

namespace mireo {
namespace {

// Ten separate triangles; triangle f lies in the plane z = f with area (f + 1) / 2.
struct TenTriangles {
    Ref<Shape> mesh;
    UIntArray map;

    explicit TenTriangles(std::initializer_list<uint32_t> faces)
    {
        auto* shape = new TriangleMeshShape();
        for (uint32_t f = 0; f < 10; ++f) {
            const float z = float(f);
            shape->vertexList.Append(Point3D{0, 0, z});
            shape->vertexList.Append(Point3D{float(f + 1), 0, z});
            shape->vertexList.Append(Point3D{0, 1, z});
            for (uint32_t k = 0; k < 3; ++k) shape->indexList.Append(3 * f + k);
        }
        mesh.ResetNew(shape);
        for (uint32_t f : faces) map.Append(f);
    }
};

TEST(FaceIndexProxy, PartFacesStandForTheListedMeshFaces)
{
    TenTriangles source({7, 2, 9});
    const FaceIndexProxy proxy(source.mesh, &source.map);
    EXPECT_EQ(proxy.FaceCount(), 3u);
    EXPECT_EQ(proxy.GetShapeType(), 24u);
    const SurfaceParameters at{0.25f, 0.5f, 1, 1};
    float viaProxy[3], direct[3];
    proxy.Position(viaProxy, at);
    source.mesh->Position(direct, SurfaceParameters{0.25f, 0.5f, 2, 1});
    for (int k = 0; k < 3; ++k) EXPECT_EQ(viaProxy[k], direct[k]);
    EXPECT_FLOAT_EQ(proxy.FaceArea(2), source.mesh->FaceArea(9));
    EXPECT_FLOAT_EQ(proxy.TotalArea(), 4.0f + 1.5f + 5.0f);

    // Points located on the mesh come back in the part's numbering.
    const float onNine[3] = {0.25f, 0.25f, 9.0f};
    const float onFour[3] = {0.25f, 0.25f, 4.0f};
    EXPECT_EQ(proxy.Locate(onNine).face, 2u);
    EXPECT_EQ(proxy.Locate(onFour).face, FaceIndexProxy::kNotInPart);

    // Validity is judged for a face of the mesh.
    EXPECT_FALSE(proxy.IsValidParameter(SurfaceParameters{0.2f, 0.2f, 4, 1}));
    EXPECT_EQ(proxy.IsValidParameter(SurfaceParameters{0.2f, 0.2f, 9, 1}),
              source.mesh->IsValidParameter(SurfaceParameters{0.2f, 0.2f, 2, 1}));

    // No ray reaches the part through the proxy.
    ShapeRay ray;
    ray.origin[0] = 0.25f, ray.origin[1] = 0.25f, ray.origin[2] = 8.5f;
    ray.end[0] = 0.25f, ray.end[1] = 0.25f, ray.end[2] = 9.5f;
    ray.delta[2] = 1.0f;
    Frame hit;
    EXPECT_FALSE(proxy.Intersect(ray, hit));
    EXPECT_FALSE(proxy.Occluded(ray));
    EXPECT_FALSE(proxy.Blocks(ray));
}

TEST(FaceIndexProxy, BoundsAndTrianglesCoverOnlyThePart)
{
    TenTriangles source({2, 0});
    const FaceIndexProxy proxy(source.mesh, &source.map);
    float minimum[3], maximum[3];
    ASSERT_TRUE(proxy.GetBounds(minimum, maximum));
    EXPECT_EQ(minimum[2], 0.0f);
    EXPECT_EQ(maximum[2], 2.0f);
    EXPECT_EQ(maximum[0], 3.0f);  // triangle 2 reaches x = 3

    uint32_t* owned = nullptr;
    const uint32_t* triples = proxy.TriangleIndices(owned);
    ASSERT_NE(triples, nullptr);
    EXPECT_EQ(triples, owned);
    const uint32_t expected[6] = {6, 7, 8, 0, 1, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(triples[i], expected[i]);
    delete[] owned;

    TenTriangles repeated({5, 5});
    const FaceIndexProxy twice(repeated.mesh, &repeated.map);
    const float onFive[3] = {0.25f, 0.25f, 5.0f};
    EXPECT_EQ(twice.Locate(onFive).face, 0u);  // the first position wins
}

TEST(FaceIndexProxy, EmptyMapsAndMissingShapes)
{
    TenTriangles source({});
    const FaceIndexProxy empty(source.mesh, &source.map);
    EXPECT_EQ(empty.FaceCount(), 0u);
    EXPECT_EQ(empty.TotalArea(), 0.0f);
    EXPECT_FALSE(empty.IsEmpty());  // the mesh's answer
    uint32_t* owned = reinterpret_cast<uint32_t*>(&source);
    EXPECT_EQ(empty.TriangleIndices(owned), nullptr);
    EXPECT_EQ(owned, nullptr);
    float minimum[3], maximum[3];
    EXPECT_FALSE(empty.GetBounds(minimum, maximum));

    UIntArray map;
    map.Append(3u);
    FaceIndexProxy bare(Ref<Shape>(), &map);
    EXPECT_EQ(bare.FaceCount(), 1u);
    float p[3] = {1, 1, 1};
    bare.Position(p, SurfaceParameters{0.5f, 0.5f, 0, 1});
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_FALSE(bare.GetBounds(minimum, maximum));
    Point2DList channel;
    EXPECT_FALSE(bare.ComputeTangents(channel));
    EXPECT_TRUE(bare.WrappedSlot());
}

}  // namespace
}  // namespace mireo
