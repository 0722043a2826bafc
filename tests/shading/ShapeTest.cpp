#include "core/object/Shape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mireo {
namespace {

// The plane (u, v, 0) through Position alone.
class PositionOnlyPlane : public Shape {
public:
    void Position(float out[3], const SurfaceParameters& at) const override
    {
        out[0] = at.u, out[1] = at.v, out[2] = 0.0f;
    }
    uint32_t FaceCount() const override { return 1; }
};

// The same with exact first derivatives, as the system's shapes have: the
// second differences are then free of the first ones' rounding.
class PlanePatch : public PositionOnlyPlane {
public:
    void DerivativeU(float out[3], const SurfaceParameters&) const override { out[0] = 1, out[1] = 0, out[2] = 0; }
    void DerivativeV(float out[3], const SurfaceParameters&) const override { out[0] = 0, out[1] = 1, out[2] = 0; }
};

// A sphere of radius r by latitude and longitude through Position alone.
class LatLongSphere : public Shape {
public:
    explicit LatLongSphere(float r) : r_(r) {}
    void Position(float out[3], const SurfaceParameters& at) const override
    {
        const float phi = 6.2831855f * at.u, theta = 3.1415927f * at.v;
        out[0] = r_ * std::sin(theta) * std::cos(phi);
        out[1] = r_ * std::sin(theta) * std::sin(phi);
        out[2] = r_ * std::cos(theta);
    }
    void DerivativeU(float out[3], const SurfaceParameters& at) const override
    {
        const float phi = 6.2831855f * at.u, theta = 3.1415927f * at.v;
        out[0] = -6.2831855f * r_ * std::sin(theta) * std::sin(phi);
        out[1] = 6.2831855f * r_ * std::sin(theta) * std::cos(phi);
        out[2] = 0.0f;
    }
    void DerivativeV(float out[3], const SurfaceParameters& at) const override
    {
        const float phi = 6.2831855f * at.u, theta = 3.1415927f * at.v;
        out[0] = 3.1415927f * r_ * std::cos(theta) * std::cos(phi);
        out[1] = 3.1415927f * r_ * std::cos(theta) * std::sin(phi);
        out[2] = -3.1415927f * r_ * std::sin(theta);
    }
    uint32_t FaceCount() const override { return 1; }

private:
    float r_;
};

// A shape operator with complex eigenvalues (a rotation).
class TwistedShape : public PlanePatch {
public:
    void GetWeingarten(const SurfaceParameters&, float w[4], float basis[2][3]) const override
    {
        w[0] = 0.0f, w[1] = -1.0f, w[2] = 1.0f, w[3] = 0.0f;
        (void)basis;
    }
};

// Not parametric: a normal at every point, no hits.
class NormalOnly : public Shape {
public:
    void NormalAtPoint(float out[3], const float[3]) const override
    {
        out[0] = normal[0], out[1] = normal[1], out[2] = normal[2];
    }
    float normal[3] = {0.0f, 0.0f, 1.0f};
};

void ExpectVector(const float v[3], float x, float y, float z, float tolerance, const char* what)
{
    EXPECT_NEAR(v[0], x, tolerance) << what;
    EXPECT_NEAR(v[1], y, tolerance) << what;
    EXPECT_NEAR(v[2], z, tolerance) << what;
}

TEST(ShapeTest, DefaultsOnAPlane)
{
    const SurfaceParameters at{0.3f, 0.6f, 0, 0};
    float v[3];
    const PositionOnlyPlane bare;
    bare.DerivativeU(v, at);
    ExpectVector(v, 1.0f, 0.0f, 0.0f, 1e-2f, "dP/du");
    bare.DerivativeV(v, at);
    ExpectVector(v, 0.0f, 1.0f, 0.0f, 1e-2f, "dP/dv");
    bare.Normal(v, at);
    ExpectVector(v, 0.0f, 0.0f, 1.0f, 1e-6f, "normal from differences");
    EXPECT_NEAR(bare.FaceArea(0), 1.0f, 1e-2f);

    const PlanePatch plane;
    plane.Normal(v, at);
    ExpectVector(v, 0.0f, 0.0f, 1.0f, 1e-6f, "normal");
    for (auto second : {&Shape::SecondDerivativeUU, &Shape::SecondDerivativeUV, &Shape::SecondDerivativeVU,
                        &Shape::SecondDerivativeVV}) {
        (plane.*second)(v, at);
        ExpectVector(v, 0.0f, 0.0f, 0.0f, 1e-6f, "second derivative");
    }
    float w[4];
    plane.GetWeingarten(at, w, nullptr);
    for (float x : w) EXPECT_NEAR(x, 0.0f, 1e-6f);
    float k[2], directions[2][3];
    ASSERT_TRUE(plane.GetPrincipalCurvatures(at, k, directions));
    EXPECT_EQ(k[0], 0.0f);
    EXPECT_EQ(k[1], 0.0f);
    ExpectVector(directions[0], 0.0f, 1.0f, 0.0f, 1e-2f, "first direction");
    ExpectVector(directions[1], 1.0f, 0.0f, 0.0f, 1e-2f, "second direction");
    EXPECT_NEAR(plane.FaceArea(0), 1.0f, 1e-2f);
    EXPECT_NEAR(plane.TotalArea(), plane.FaceArea(0), 1e-6f);
    EXPECT_NEAR(plane.SumFaceAreasIn(0, 1, Frame::Identity), plane.FaceArea(0), 1e-6f);

    Frame frame;
    plane.GetFrame(frame, at);
    ExpectVector(frame.origin, 0.3f, 0.6f, 0.0f, 1e-6f, "frame origin");
    ExpectVector(frame.axisZ, 0.0f, 0.0f, 1.0f, 1e-6f, "frame normal");
    EXPECT_TRUE(plane.IsSingleParametricPatch() == plane.IsParametric());
}

TEST(ShapeTest, CurvaturesOfASphere)
{
    for (float r : {0.5f, 2.0f}) {
        const LatLongSphere sphere(r);
        const SurfaceParameters at{0.2f, 0.4f, 0, 0};
        EXPECT_NEAR(std::fabs(sphere.MeanCurvature(at)), 1.0f / r, 0.05f / r) << r;
        EXPECT_NEAR(sphere.GaussianCurvature(at), 1.0f / (r * r), 0.1f / (r * r)) << r;
    }
    float k[2] = {7.0f, 7.0f};
    EXPECT_FALSE(TwistedShape().GetPrincipalCurvatures(SurfaceParameters{}, k, nullptr));
    EXPECT_EQ(k[0], 7.0f);
}

TEST(ShapeTest, FrameAtAPointWithoutParameters)
{
    NormalOnly shape;
    const float point[3] = {1.0f, 2.0f, 3.0f};
    Frame frame;
    shape.FrameAtPoint(frame, point);
    ExpectVector(frame.axisX, 1.0f, 0.0f, 0.0f, 0.0f, "x");
    ExpectVector(frame.axisY, 0.0f, 1.0f, 0.0f, 0.0f, "y");
    ExpectVector(frame.axisZ, 0.0f, 0.0f, 1.0f, 0.0f, "z");
    ExpectVector(frame.origin, 1.0f, 2.0f, 3.0f, 0.0f, "origin");
    // Normal along x: the first axis is perpendicular to it.
    shape.normal[0] = 2.0f, shape.normal[2] = 0.0f;
    shape.FrameAtPoint(frame, point);
    EXPECT_NEAR(Frame::Dot(frame.axisX, frame.axisZ), 0.0f, 1e-6f);
    ExpectVector(frame.axisZ, 1.0f, 0.0f, 0.0f, 1e-6f, "normalised normal");
}

TEST(ShapeTest, ClampParameters)
{
    const PlanePatch plane;
    struct Case { SurfaceParameters in; bool accepted; float u, v; };
    const Case cases[] = {
        {{1.005f, -0.005f, 0, 0}, true, 1.0f, 0.0f},
        {{1.02f, 0.0f, 0, 0}, false, 1.02f, 0.0f},
        {{0.5f, 0.5f, 1, 0}, false, 0.5f, 0.5f},  // no such face
        {{-0.005f, 0.3f, 0, 1}, true, 0.0f, 0.3f},
        {{0.505f, 0.5f, 0, 1}, true, 0.5025f, 0.4975f},
        {{0.6f, 0.6f, 0, 1}, false, 0.6f, 0.6f},
    };
    for (const Case& c : cases) {
        SurfaceParameters at = c.in;
        EXPECT_EQ(plane.ClampParameters(at, 0.01f), c.accepted) << c.in.u << " " << c.in.v;
        EXPECT_NEAR(at.u, c.u, 1e-6f);
        EXPECT_NEAR(at.v, c.v, 1e-6f);
        if (c.accepted) {
            EXPECT_TRUE(plane.IsValidParameter(at));
        }
    }
}

TEST(ShapeTest, TheEmptyShape)
{
    const Shape empty;
    const SurfaceParameters at{0.5f, 0.5f, 0, 0};
    float p[3] = {1.0f, 1.0f, 1.0f};
    empty.Position(p, at);
    ExpectVector(p, 0.0f, 0.0f, 0.0f, 0.0f, "position");
    float minimum[3], maximum[3];
    EXPECT_FALSE(empty.GetBounds(minimum, maximum));
    float centre[3];
    float radius = 0.0f;
    EXPECT_FALSE(empty.GetBoundingSphere(centre, radius));
    ShapeRay ray;
    ray.end[2] = 1.0f, ray.delta[2] = 1.0f;
    Frame hit;
    EXPECT_FALSE(empty.Intersect(ray, hit));
    Array<Frame> hits;
    EXPECT_EQ(empty.IntersectAll(ray, hits), 0u);
    EXPECT_EQ(hits.Count(), 0u);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(empty.SignedDistance(origin), 3.4028235e38f);
    EXPECT_TRUE(empty.IsOutside(origin, 1e30f));
    EXPECT_FALSE(empty.IsInside(origin, 0.0f));
    EXPECT_EQ(empty.FaceCount(), 0u);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.ShapeTraitH());
    EXPECT_FALSE(empty.ShapeTraitA());
    float uv[2];
    empty.UVAtPoint(uv, origin);
    EXPECT_EQ(uv[0], 0.0f);
}

}  // namespace
}  // namespace mireo
