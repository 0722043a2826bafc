#include "scene/Sphere.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/object/Variant.h"
#include "scene/PlacedSphereShape.h"
#include "tests/scene/MeshTestMeshes.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

Point3D PositionAt(const Sphere& sphere, float u, float v)
{
    float out[3];
    sphere.Position(out, SurfaceParameters{u, v, 0, 0});
    return ToPoint3D(out);
}

RaySegment Segment(Point3D origin, Point3D end, uint8_t openStart = 0, uint8_t openEnd = 0)
{
    RaySegment ray;
    ray.origin[0] = origin.x, ray.origin[1] = origin.y, ray.origin[2] = origin.z;
    ray.end[0] = end.x, ray.end[1] = end.y, ray.end[2] = end.z;
    ray.kind = openStart;
    ray.unbounded = openEnd;
    return ray;
}

TEST(SphereTest, NewSphere)
{
    Sphere sphere;
    Variant value;
    ASSERT_TRUE(sphere.GetParameter("Radius", value, nullptr));
    EXPECT_EQ(value.RealValue(), 1.0f);
    EXPECT_FALSE(sphere.GetParameter("Pivot", value, nullptr));
    EXPECT_FALSE(sphere.SetParameter("Pivot", Variant::FromTransform(Frame::Identity), nullptr));
    EXPECT_EQ(sphere.PrimitiveCountEstimate(), 1.0f);
    EXPECT_FALSE(sphere.IsEmpty());
    float lo[3], hi[3];
    ASSERT_TRUE(sphere.GetBoundingBox(lo, hi));
    EXPECT_EQ(ToPoint3D(lo), (Point3D{-1, -1, -1}));
    EXPECT_EQ(ToPoint3D(hi), (Point3D{1, 1, 1}));
    EXPECT_NEAR(sphere.Area(Frame::Identity), 12.566371f, 1e-3f);
}

TEST(SphereTest, ParametrisationAndFolding)
{
    Sphere sphere;
    ExpectVector(PositionAt(sphere, 0, 0.5f), {1, 0, 0});
    ExpectVector(PositionAt(sphere, 0.25f, 0.5f), {0, 1, 0});
    ExpectVector(PositionAt(sphere, 0.3f, 0), {0, 0, -1});
    ExpectVector(PositionAt(sphere, 0, 1), {0, 0, 1});
    ExpectVector(PositionAt(sphere, 0, 1.25f), {-std::sqrt(0.75f), 0, 0.5f});
    ExpectVector(PositionAt(sphere, 0, -0.25f), {-std::sqrt(0.75f), 0, -0.5f});
    const float north[3] = {0, 0, 1}, west[3] = {0, -1, 0};
    SurfaceParameters at = sphere.Locate(north);
    EXPECT_NEAR(at.u, 0, 1e-6f);
    EXPECT_NEAR(at.v, 1, 1e-6f);
    at = sphere.Locate(west);
    EXPECT_NEAR(at.u, 0.75f, 1e-6f);
    EXPECT_NEAR(at.v, 0.5f, 1e-6f);
    at = sphere.LocateUniform(north);
    EXPECT_NEAR(at.v, 0, 1e-6f);
    Frame frame;
    sphere.GetFrame(frame, SurfaceParameters{0, 0.5f, 0, 0});
    ExpectVector(ToPoint3D(frame.axisX), {0, 0, -1});
    ExpectVector(ToPoint3D(frame.axisY), {0, 1, 0});
    ExpectVector(ToPoint3D(frame.axisZ), {1, 0, 0});
    ExpectVector(ToPoint3D(frame.origin), {1, 0, 0});
}

struct RayCase {
    Point3D origin, end;
    uint8_t openStart, openEnd;
    uint32_t hits;
    Point3D nearest;  // when hits != 0
};
void PrintTo(const RayCase& c, std::ostream* os) { *os << CaseText(c.origin.x, c.origin.y, c.origin.z, "to", c.end.x, c.end.y, c.end.z, "open", int(c.openStart), int(c.openEnd)); }

class SphereRayTest : public testing::TestWithParam<RayCase> {};

TEST_P(SphereRayTest, Hits)
{
    const RayCase& c = GetParam();
    Sphere sphere;
    const RaySegment ray = Segment(c.origin, c.end, c.openStart, c.openEnd);
    Frame hit;
    SurfaceParameters at;
    ASSERT_EQ(sphere.IntersectUV(ray, hit, at), c.hits != 0);
    EXPECT_EQ(sphere.Occluded(ray), c.hits != 0);
    Array<Frame> frames;
    Array<SurfaceParameters> parameters;
    EXPECT_EQ(sphere.IntersectAllUV(ray, frames, parameters), c.hits);
    EXPECT_EQ(parameters.Count(), c.hits);
    if (c.hits != 0) ExpectVector(ToPoint3D(hit.origin), c.nearest, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, SphereRayTest,
    testing::Values(RayCase{{0, 0, 5}, {0, 0, -5}, 0, 0, 2, {0, 0, 1}},
                    RayCase{{0, 0, 0}, {0, 0, 5}, 0, 0, 1, {0, 0, 1}},
                    RayCase{{1, 0, 5}, {1, 0, -5}, 0, 0, 2, {1, 0, 0}},   // grazing: a double root
                    RayCase{{0, 0, 0.5f}, {0, 0, -0.5f}, 0, 0, 0, {}},   // inside
                    RayCase{{0, 0, 2}, {0, 0, 1.5f}, 0, 0, 0, {}},       // short of the sphere
                    RayCase{{0, 0, 2}, {0, 0, 1.5f}, 0, 1, 2, {0, 0, 1}},
                    RayCase{{0, 0, 5}, {0, 0, 5}, 0, 0, 0, {}},          // no direction
                    RayCase{{3, 0, 5}, {3, 0, -5}, 0, 0, 0, {}}));

TEST(SphereTest, AllHitsInRootOrderAndBlocking)
{
    Sphere sphere;
    Array<Frame> frames;
    Array<SurfaceParameters> parameters;
    ASSERT_EQ(sphere.IntersectAllUV(Segment({0, 0, 5}, {0, 0, -5}), frames, parameters), 2u);
    ExpectVector(ToPoint3D(frames[0].origin), {0, 0, -1});
    ShapeRay inside = MakeRay({0, 0, 0.5f}, {0, 0, -0.5f});
    EXPECT_TRUE(sphere.Blocks(inside));
    EXPECT_FALSE(sphere.Blocks(MakeRay({3, 0, 5}, {3, 0, -5})));
}

TEST(SphereTest, RadiusFromValues)
{
    Sphere sphere;
    EXPECT_TRUE(sphere.SetParameter("Radius", Variant::FromString(String("2.5")), nullptr));
    EXPECT_EQ(sphere.radius, 2.5f);
    EXPECT_TRUE(sphere.SetParameter("Radius", Variant::FromString(String("abc")), nullptr));
    EXPECT_EQ(sphere.radius, 0.0f);
    EXPECT_TRUE(sphere.SphereShape::IsEmpty());
    EXPECT_TRUE(sphere.SetParameter("Radius", Variant::FromBoolean(true), nullptr));
    EXPECT_EQ(sphere.radius, 1.0f);
    EXPECT_TRUE(sphere.SetParameter("Radius", Variant::FromInteger(3), nullptr));
    EXPECT_EQ(sphere.radius, 3.0f);
    ObjectRef copy;
    sphere.Clone(copy);
    EXPECT_EQ(static_cast<Sphere&>(*copy).radius, 3.0f);
    EXPECT_EQ(copy->GetClassName(), String("Sphere"));
}

TEST(SphereTest, SecondDerivativesMatchDifferencesOfTheFirst)
{
    SphereShape sphere;
    sphere.radius = 2.0f;
    const SurfaceParameters points[] = {{0.1f, 0.3f, 0, 0}, {0.6f, 0.7f, 0, 0}, {0.35f, 0.5f, 0, 0}};
    for (const SurfaceParameters& at : points) {
        // The closed forms against the base form: central differences of the
        // closed first derivatives.
        float exact[3][3], numeric[3][3];
        sphere.SecondDerivativeUU(exact[0], at);
        sphere.SecondDerivativeUV(exact[1], at);
        sphere.SecondDerivativeVV(exact[2], at);
        sphere.Shape::SecondDerivativeUU(numeric[0], at);
        sphere.Shape::SecondDerivativeUV(numeric[1], at);
        sphere.Shape::SecondDerivativeVV(numeric[2], at);
        for (int k = 0; k < 3; ++k) {
            const float scale = std::fabs(exact[k][0]) + std::fabs(exact[k][1]) + std::fabs(exact[k][2]) + 1.0f;
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(exact[k][i], numeric[k][i], 2e-2f * scale) << k << " " << at.u;
        }
    }
    float uu[3];
    sphere.SecondDerivativeUU(uu, SurfaceParameters{0, 0.5f, 0, 0});
    ExpectVector(ToPoint3D(uu), {-39.478416f * 2.0f, 0, 0}, 1e-3f);
}

TEST(SphereTest, BlocksThroughTheShapeInterface)
{
    Sphere sphere;
    const Shape& shape = sphere.GetShape();
    EXPECT_TRUE(shape.Blocks(MakeRay({0, 0, 0.5f}, {0, 0, -0.5f})));
    EXPECT_FALSE(shape.Occluded(MakeRay({0, 0, 0.5f}, {0, 0, -0.5f})));
    EXPECT_TRUE(shape.Blocks(MakeRay({1, 0, 5}, {1, 0, -5})));  // touching counts
    EXPECT_FALSE(shape.Blocks(MakeRay({0, 0, 5}, {0, 0, 3})));
    EXPECT_TRUE(shape.Blocks(MakeRay({0, 0, 5}, {0, 0, 3}, false, true)));
}

TEST(SphereTest, ZeroRadiusLocatesOnTheEquator)
{
    Sphere sphere;
    sphere.radius = 0.0f;
    const float point[3] = {0, 0, 1};
    EXPECT_EQ(sphere.Locate(point).v, 0.5f);
    Frame hit;
    SurfaceParameters at;
    if (sphere.IntersectUV(Segment({0, 0, 5}, {0, 0, -5}), hit, at)) {
        EXPECT_TRUE(IsFiniteFrame(hit));
    }
}

Frame Placement(FrameMode mode, float scale, Point3D origin)
{
    Frame f;
    f.axisX[0] = 0, f.axisX[1] = scale, f.axisX[2] = 0;  // x -> y
    f.axisY[0] = -scale, f.axisY[1] = 0, f.axisY[2] = 0;  // y -> -x
    f.axisZ[0] = 0, f.axisZ[1] = 0, f.axisZ[2] = scale;
    StorePoint3D(f.origin, origin);
    f.mode = mode;
    return f;
}

TEST(PlacedSphereShapeTest, ParametricResultsFollowThePlacement)
{
    PlacedSphereShape placed(Placement(FrameMode::Orthonormal, 1.0f, {10, 0, 0}), 2.0f);
    float p[3];
    placed.Position(p, SurfaceParameters{0, 0.5f, 0, 0});
    ExpectVector(ToPoint3D(p), {10, 2, 0});
    Frame frame;
    placed.GetFrame(frame, SurfaceParameters{0, 0.5f, 0, 0});
    ExpectVector(ToPoint3D(frame.axisX), {0, 0, -1});
    ExpectVector(ToPoint3D(frame.axisY), {-1, 0, 0});
    ExpectVector(ToPoint3D(frame.axisZ), {0, 1, 0});
    ExpectVector(ToPoint3D(frame.origin), {10, 2, 0});
    EXPECT_EQ(frame.mode, FrameMode::Orthonormal);
    float lo[3], hi[3];
    ASSERT_TRUE(placed.GetBounds(lo, hi));
    ExpectVector(ToPoint3D(lo), {8, -2, -2});
    ExpectVector(ToPoint3D(hi), {12, 2, 2});
    EXPECT_NEAR(placed.TotalArea(), 12.566371f * 4.0f, 1e-3f);
    // The point is taken back into the sphere's space: (10, 2, 0) is u = 0.
    const float onSphere[3] = {10, 2, 0};
    const SurfaceParameters at = placed.ParametersAtPoint(onSphere);
    EXPECT_NEAR(at.u, 0.0f, 1e-6f);
    EXPECT_NEAR(at.v, 0.5f, 1e-6f);
    EXPECT_NEAR(placed.SignedDistance(onSphere), 0.0f, 1e-6f);
}

TEST(PlacedSphereShapeTest, ScaledPlacementAreaAndFrameMode)
{
    PlacedSphereShape placed(Placement(FrameMode::Orthogonal, 2.0f, {0, 0, 0}), 1.0f);
    // A sphere of radius 1 scaled by 2: area 16 pi from the mapped derivatives.
    EXPECT_NEAR(placed.TotalArea(), 16.0f * 3.14159265f, 0.5f);
    EXPECT_NEAR(placed.AreaDensity(SurfaceParameters{0.2f, 0.4f, 0, 0}), 16.0f * 3.14159265f, 1e-2f);
    Frame frame;
    placed.GetFrame(frame, SurfaceParameters{0, 0.5f, 0, 0});
    EXPECT_EQ(frame.mode, FrameMode::Orthogonal);
    const float point[3] = {0, 2, 0};  // (1, 0, 0) of the sphere's space
    const SurfaceParameters at = placed.ParametersAtPoint(point);
    EXPECT_NEAR(at.u, 0.0f, 1e-6f);
    EXPECT_NEAR(at.v, 0.5f, 1e-6f);
}

TEST(PlacedSphereShapeTest, LinesUseTheCentreAndRadius)
{
    PlacedSphereShape placed(Placement(FrameMode::Orthonormal, 1.0f, {0, 0, 10}), 1.0f);
    Frame hit;
    ASSERT_TRUE(placed.Intersect(MakeRay({0, 0, 15}, {0, 0, 5}), hit));
    ExpectVector(ToPoint3D(hit.origin), {0, 0, 11});
    ExpectVector(ToPoint3D(hit.axisZ), {0, 0, 1});
    Array<Frame> all;
    EXPECT_EQ(placed.IntersectAll(MakeRay({0, 0, 15}, {0, 0, 5}), all), 2u);
    EXPECT_FALSE(placed.Occluded(MakeRay({0, 0, 5}, {0, 0, -5})));
    EXPECT_TRUE(placed.Blocks(MakeRay({0, 0, 10.5f}, {0, 0, 9.5f})));
    float normal[3];
    const float point[3] = {3, 0, 10};
    placed.NormalAtPoint(normal, point);
    ExpectVector(ToPoint3D(normal), {1, 0, 0});
    EXPECT_NEAR(placed.SignedDistance(point), 2.0f, 1e-6f);
    Ref<Shape> counted = MakeRef<PlacedSphereShape>();
    EXPECT_EQ(counted->GetShapeType(), 5u);
}

}  // namespace
}  // namespace mireo
