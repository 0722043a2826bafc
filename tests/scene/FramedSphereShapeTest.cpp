#include "scene/FramedSphereShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mireo {
namespace {

void ExpectNear3(const float* a, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a[0], x, tolerance);
    EXPECT_NEAR(a[1], y, tolerance);
    EXPECT_NEAR(a[2], z, tolerance);
}

ShapeRay Segment(float ox, float oy, float oz, float ex, float ey, float ez, uint8_t openStart = 0, uint8_t openEnd = 0)
{
    ShapeRay ray;
    const float o[3] = {ox, oy, oz}, e[3] = {ex, ey, ez};
    for (int i = 0; i < 3; ++i) {
        ray.origin[i] = o[i];
        ray.end[i] = e[i];
        ray.delta[i] = e[i] - o[i];
    }
    ray.openStart = openStart;
    ray.openEnd = openEnd;
    return ray;
}

Frame Placed(FrameMode mode, float scale, float ox, float oy, float oz)
{
    Frame frame;
    frame.axisX[0] = frame.axisY[1] = frame.axisZ[2] = scale;
    frame.origin[0] = ox, frame.origin[1] = oy, frame.origin[2] = oz;
    frame.mode = mode;
    return frame;
}

TEST(FramedSphereShapeTest, PositionNormalAndMirroredBands)
{
    const FramedSphereShape sphere(Placed(FrameMode::Orthonormal, 1.0f, 1, 2, 3), 2.0f);
    float p[3], n[3];
    sphere.Position(p, SurfaceParameters{0.0f, 0.5f, 0, 0});
    ExpectNear3(p, 3, 2, 3);
    sphere.Normal(n, SurfaceParameters{0.0f, 0.5f, 0, 0});
    ExpectNear3(n, 1, 0, 0);
    // The odd band: half a turn about z.
    sphere.Position(p, SurfaceParameters{0.0f, 1.5f, 0, 0});
    ExpectNear3(p, -1, 2, 3);
    // The v-derivative keeps its sign in the mirrored band.
    float even[3], odd[3];
    sphere.DerivativeV(even, SurfaceParameters{0.0f, 0.25f, 0, 0});
    sphere.DerivativeV(odd, SurfaceParameters{0.5f, 1.75f, 0, 0});
    ExpectNear3(odd, even[0], even[1], even[2], 1e-4f);
    EXPECT_GT(even[2], 0.0f);
}

TEST(FramedSphereShapeTest, DerivativesMatchDifferencesAndPolesAreSingular)
{
    const FramedSphereShape sphere(Placed(FrameMode::Orthogonal, 1.5f, 0, 0, 0), 1.0f);
    const SurfaceParameters at{0.3f, 0.4f, 0, 0};
    const float h = 1e-3f;
    float du[3], dv[3], a[3], b[3];
    sphere.DerivativeU(du, at);
    sphere.Position(a, SurfaceParameters{at.u + h, at.v, 0, 0});
    sphere.Position(b, SurfaceParameters{at.u - h, at.v, 0, 0});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(du[i], (a[i] - b[i]) / (2 * h), 2e-2f);
    sphere.DerivativeV(dv, at);
    sphere.Position(a, SurfaceParameters{at.u, at.v + h, 0, 0});
    sphere.Position(b, SurfaceParameters{at.u, at.v - h, 0, 0});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(dv[i], (a[i] - b[i]) / (2 * h), 2e-2f);

    const SurfaceParameters pole{0.2f, 0.0f, 0, 0};
    float out[3];
    sphere.DerivativeU(out, pole);
    ExpectNear3(out, 0, 0, 0);
    sphere.SecondDerivativeUU(out, pole);
    ExpectNear3(out, 0, 0, 0);
    sphere.DerivativeV(out, pole);
    EXPECT_FALSE(std::isfinite(out[0]) && std::isfinite(out[1]));
    sphere.SecondDerivativeVV(out, pole);
    EXPECT_FALSE(std::isfinite(out[0]) && std::isfinite(out[1]));
}

TEST(FramedSphereShapeTest, AreaFrameAndBounds)
{
    const FramedSphereShape rigid(Placed(FrameMode::Orthonormal, 1.0f, 0, 0, 5), 2.0f);
    EXPECT_NEAR(rigid.TotalArea(), 16.0f * 3.14159265f, 1e-3f);
    EXPECT_TRUE(rigid.HasRigidFrame());
    Frame f;
    rigid.GetFrame(f, SurfaceParameters{0.25f, 0.5f, 0, 0});
    // At u = 1/4 on the equator: normal +y, tangent along u is -x.
    ExpectNear3(f.axisZ, 0, 1, 0);
    ExpectNear3(f.axisY, -1, 0, 0);
    ExpectNear3(f.origin, 0, 2, 5);
    EXPECT_EQ(f.mode, FrameMode::Orthonormal);

    // A scaled frame: area from the derivatives; bounds ignore the axes.
    const FramedSphereShape scaled(Placed(FrameMode::Orthogonal, 2.0f, 1, 0, 0), 1.0f);
    EXPECT_FALSE(scaled.HasRigidFrame());
    EXPECT_NEAR(scaled.AreaDensity(SurfaceParameters{0.1f, 0.5f, 0, 0}), 2.0f * 2.0f * 4.0f * 3.14159265f, 1e-2f);
    float lo[3], hi[3];
    ASSERT_TRUE(scaled.GetBounds(lo, hi));
    ExpectNear3(lo, 0, -1, -1);
    ExpectNear3(hi, 2, 1, 1);
    scaled.GetFrame(f, SurfaceParameters{0.1f, 0.5f, 0, 0});
    EXPECT_EQ(f.mode, FrameMode::Orthogonal);
    EXPECT_TRUE(FramedSphereShape(Frame(), 0.0f).IsEmpty());
}

TEST(FramedSphereShapeTest, RayQueriesWorkOnTheBall)
{
    const FramedSphereShape sphere(Placed(FrameMode::Orthogonal, 3.0f, 0, 0, 0), 1.0f);
    Frame hit;
    ASSERT_TRUE(sphere.Intersect(Segment(-5, 0, 0, 5, 0, 0), hit));
    // The ball of radius 1, not the scaled sphere.
    EXPECT_NEAR(hit.origin[0], -3.0f, 1e-4f);  // scaled frame: origin + r N with scaled axes
    Array<Frame> hits;
    EXPECT_EQ(sphere.IntersectAll(Segment(-5, 0, 0, 5, 0, 0), hits), 2u);
    EXPECT_TRUE(sphere.Occluded(Segment(-5, 0, 0, 5, 0, 0)));
    EXPECT_FALSE(sphere.Occluded(Segment(-5, 2, 0, 5, 2, 0)));

    const FramedSphereShape unit(Frame(), 1.0f);
    // From inside with a closed start and an open end: one root.
    EXPECT_EQ(unit.IntersectAll(Segment(0, 0, 0, 0.5f, 0, 0, 0, 1), hits), 1u);
    ExpectNear3(hits[0].origin, 1, 0, 0);
    // A tangent segment counts its root twice.
    EXPECT_EQ(unit.IntersectAll(Segment(-2, 1, 0, 2, 1, 0), hits), 2u);
    ExpectNear3(hits[0].origin, hits[1].origin[0], hits[1].origin[1], hits[1].origin[2]);
    // Blocks: a segment inside the ball and one passing near it.
    EXPECT_TRUE(unit.Blocks(Segment(0, 0, 0, 0.1f, 0, 0)));
    EXPECT_FALSE(unit.Blocks(Segment(2, 0, 0, 3, 0, 0)));
    EXPECT_TRUE(unit.Blocks(Segment(2, 0, 0, 3, 0, 0, 1, 0)));  // open start reaches back
    EXPECT_NEAR(unit.SignedDistance(hits[0].origin), 0.0f, 1e-5f);
    float n[3];
    const float centre[3] = {0, 0, 0};
    unit.NormalAtPoint(n, centre);
    ExpectNear3(n, 0, 0, 0);
}

TEST(FramedSphereShapeTest, PointsToParametersAndTextureCoordinates)
{
    const FramedSphereShape sphere(Placed(FrameMode::Orthonormal, 1.0f, 10, 0, 0), 2.0f);
    const float below[3] = {10, -2, 0.0f};
    SurfaceParameters at = sphere.Locate(below);
    EXPECT_GT(at.u, 0.5f);
    EXPECT_LT(at.u, 1.0f);
    const float south[3] = {10, 0, -2}, north[3] = {10, 0, 2};
    EXPECT_NEAR(sphere.Locate(south).v, 0.0f, 1e-6f);
    EXPECT_NEAR(sphere.Locate(north).v, 1.0f, 1e-6f);
    float uv[2];
    sphere.UVAtPoint(uv, north);
    EXPECT_NEAR(uv[1], 0.0f, 1e-6f);  // V runs from the north pole down
    sphere.GetUV(uv, SurfaceParameters{0.25f, 0.25f, 0, 1}, 0, nullptr);
    EXPECT_NEAR(uv[0], 0.25f, 1e-6f);
    EXPECT_NEAR(uv[1], 0.5f, 1e-6f);
    // A general frame inverts its axes; identity mode ignores the origin.
    Frame general = Placed(FrameMode::General, 2.0f, 0, 0, 0);
    general.axisX[1] = 1.0f;
    const FramedSphereShape skewed(general, 1.0f);
    float local[3];
    const float point[3] = {2, 3, 0};
    skewed.ToLocalPoint(local, point);
    ExpectNear3(local, 1, 1, 0);
    const FramedSphereShape identity(Placed(FrameMode::Identity, 1.0f, 5, 5, 5), 1.0f);
    identity.ToLocalPoint(local, point);
    ExpectNear3(local, 2, 3, 0);
}

TEST(FramedSphereShapeTest, OrthonormalizeFrameKeepsTheChosenAxis)
{
    Frame frame;
    const float x[3] = {2, 1, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0.6f, 0.8f};
    for (int i = 0; i < 3; ++i) frame.axisX[i] = x[i], frame.axisY[i] = y[i], frame.axisZ[i] = z[i];
    frame.origin[0] = 7;
    frame.mode = FrameMode::General;
    OrthonormalizeFrame(frame, 1);
    ExpectNear3(frame.axisY, 0, 1, 0);
    ExpectNear3(frame.axisZ, 0, 0, 1);
    ExpectNear3(frame.axisX, 1, 0, 0);  // Y x Z
    EXPECT_EQ(frame.origin[0], 7.0f);
    EXPECT_EQ(frame.mode, FrameMode::General);

    for (int axis = 0; axis < 3; ++axis) {
        Frame f;
        for (int i = 0; i < 3; ++i) f.axisX[i] = x[i], f.axisY[i] = y[i], f.axisZ[i] = z[i];
        OrthonormalizeFrame(f, axis);
        const float* axes[3] = {f.axisX, f.axisY, f.axisZ};
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(Frame::Dot(axes[a], axes[a]), 1.0f, 1e-5f) << axis;
            EXPECT_NEAR(Frame::Dot(axes[a], axes[(a + 1) % 3]), 0.0f, 1e-5f) << axis;
        }
    }
    Frame untouched;
    untouched.axisX[0] = 3;
    OrthonormalizeFrame(untouched, 5);
    EXPECT_EQ(untouched.axisX[0], 3.0f);
}

}  // namespace
}  // namespace mireo
