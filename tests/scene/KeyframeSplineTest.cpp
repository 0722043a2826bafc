#include "scene/KeyframeSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mireo {
namespace {

Quaternion AboutZ(float angle) { return Quaternion{std::cos(angle / 2), 0, 0, std::sin(angle / 2)}; }

float Angle(const Quaternion& q) { return 2.0f * std::atan2(q.z, q.w); }

struct Keys {
    std::vector<float> times;
    std::vector<float> positions;  // x y z per key
    std::vector<Quaternion> rotations;
    void Add(float t, float x, float y, float z, Quaternion q = Quaternion{})
    {
        times.push_back(t);
        positions.insert(positions.end(), {x, y, z});
        rotations.push_back(q);
    }
    int Build(KeyframeSpline& spline, bool closed)
    {
        return spline.Build(uint32_t(times.size()), times.data(), positions.data(), rotations.data(), closed);
    }
};

void ExpectPosition(const KeyframeSpline& spline, float t, float x, float y, float z, bool periodic = false)
{
    float p[3];
    ASSERT_TRUE(spline.EvaluatePosition(p, t, periodic));
    EXPECT_NEAR(p[0], x, 1e-5f) << t;
    EXPECT_NEAR(p[1], y, 1e-5f) << t;
    EXPECT_NEAR(p[2], z, 1e-5f) << t;
}

TEST(KeyframeSplineTest, TwoKeysMoveLinearlyAndSlerp)
{
    Keys keys;
    keys.Add(0, 0, 0, 0, AboutZ(0));
    keys.Add(2, 4, -2, 6, AboutZ(1.0f));
    KeyframeSpline spline;
    ASSERT_EQ(keys.Build(spline, false), 1);
    ASSERT_EQ(spline.x.Count(), 1u);
    ExpectPosition(spline, 0.5f, 1, -0.5f, 1.5f);
    ExpectPosition(spline, -3, 0, 0, 0);  // clamped
    // Periodic with a single segment continues the end piece.
    ExpectPosition(spline, 3, 6, -3, 9, true);
    Quaternion q;
    spline.EvaluateRotation(q, 1.0f);
    EXPECT_NEAR(Angle(q), 0.5f, 1e-5f);
}

TEST(KeyframeSplineTest, NaturalSplineMatchesTheHandSolution)
{
    Keys keys;
    keys.Add(0, 0, 0, 0);
    keys.Add(1, 1, 2, 0);
    keys.Add(2, 0, 0, 0);
    KeyframeSpline spline;
    ASSERT_EQ(keys.Build(spline, false), 1);
    // M(1) = -3: a = -0.5, c = 1.5 on the first piece.
    EXPECT_FLOAT_EQ(spline.x[0].a, -0.5f);
    EXPECT_FLOAT_EQ(spline.x[0].c, 1.5f);
    ExpectPosition(spline, 0.5f, 0.6875f, 1.375f, 0);
    ExpectPosition(spline, 1.5f, 0.6875f, 1.375f, 0);
    // The keys themselves; an inner key time starts the next segment.
    ExpectPosition(spline, 0, 0, 0, 0);
    ExpectPosition(spline, 1, 1, 2, 0);
    ExpectPosition(spline, 2, 0, 0, 0);
    EXPECT_EQ(KeyframeSpline::FindSegment(spline.x, 1.0f), 1u);
}

TEST(KeyframeSplineTest, ClosedPathReturnsSmoothly)
{
    Keys keys;
    keys.Add(0, 0, 0, 0);
    keys.Add(1, 2, 1, 0);
    keys.Add(3, -1, 2, 1);
    keys.Add(4, 0, 0, 0);  // the closing entry
    KeyframeSpline spline;
    ASSERT_EQ(keys.Build(spline, true), 1);
    ExpectPosition(spline, 4, 0, 0, 0);
    ExpectPosition(spline, 1, 2, 1, 0);
    // Slope leaving the first key equals the slope arriving at the end.
    const float h = 1e-3f;
    const CubicSpline& x = spline.x;
    const float leaving = (x[0].Evaluate(h) - x[0].Evaluate(0)) / h;
    const float arriving = (x[2].Evaluate(4) - x[2].Evaluate(4 - h)) / h;
    EXPECT_NEAR(leaving, arriving, 2e-2f);
    // Periodic evaluation wraps times outside the range.
    float a[3], b[3];
    spline.EvaluatePosition(a, 5.5f, true);
    spline.EvaluatePosition(b, 1.5f, true);
    EXPECT_NEAR(a[0], b[0], 1e-4f);
    spline.EvaluatePosition(a, -0.5f, true);
    spline.EvaluatePosition(b, 3.5f, true);
    EXPECT_NEAR(a[1], b[1], 1e-4f);
}

TEST(KeyframeSplineTest, ClosedTwoKeysShareTheMiddleCoefficient)
{
    // Entries at 0, 1, 3: the closing row's M(1) coefficient is h0/6 + h1/6.
    const float times[3] = {0, 1, 3};
    const float values[3] = {0, 1, 0};
    CubicSpline closed;
    ASSERT_TRUE(KeyframeSpline::SolvePositions(3, times, values, 1, true, true, &closed));
    EXPECT_NEAR(closed[0].Evaluate(0), 0.0f, 1e-6f);
    EXPECT_NEAR(closed[1].Evaluate(3), 0.0f, 1e-6f);
    const float h = 1e-3f;
    const float leaving = (closed[0].Evaluate(h) - closed[0].Evaluate(0)) / h;
    const float arriving = (closed[1].Evaluate(3) - closed[1].Evaluate(3 - h)) / h;
    EXPECT_NEAR(leaving, arriving, 1e-2f);
}

TEST(KeyframeSplineTest, TimesMustIncrease)
{
    for (float second : {0.0f, -1.0f}) {
        Keys keys;
        keys.Add(0, 0, 0, 0);
        keys.Add(second, 1, 1, 1);
        KeyframeSpline spline;
        Keys good;
        good.Add(0, 0, 0, 0);
        good.Add(1, 1, 1, 1);
        ASSERT_EQ(good.Build(spline, false), 1);
        const uint32_t rotations = spline.rotations.Count();
        EXPECT_EQ(keys.Build(spline, false), 0);
        EXPECT_EQ(spline.x.Count(), 0u);
        EXPECT_EQ(spline.z.Count(), 0u);
        EXPECT_EQ(spline.rotations.Count(), rotations);
        float p[3];
        EXPECT_FALSE(spline.EvaluatePosition(p, 0.5f, false));
    }
    KeyframeSpline empty;
    EXPECT_EQ(empty.Build(0, nullptr, nullptr, nullptr, false), 0);
}

TEST(KeyframeSplineTest, RotationsAlignAndPassThroughTheirKeys)
{
    Keys keys;
    keys.Add(0, 0, 0, 0, AboutZ(0.0f));
    keys.Add(1, 1, 0, 0, -AboutZ(0.6f));  // the same rotation, other sign
    keys.Add(3, 2, 0, 0, AboutZ(1.2f));
    keys.Add(4, 3, 0, 0, AboutZ(1.5f));
    KeyframeSpline spline;
    ASSERT_EQ(keys.Build(spline, false), 1);
    for (uint32_t i = 1; i < spline.rotations.Count(); ++i) {
        EXPECT_GE(Quaternion::Dot(spline.rotations[i].rotation, spline.rotations[i - 1].rotation), 0.0f);
    }
    const float angles[4] = {0.0f, 0.6f, 1.2f, 1.5f};
    const float times[4] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i) {
        Quaternion q;
        spline.EvaluateRotation(q, times[i]);
        EXPECT_NEAR(Angle(q), angles[i], 1e-4f) << i;
    }
    // Between keys the angle stays between its neighbours: no full turn.
    Quaternion q;
    spline.EvaluateRotation(q, 0.5f);
    EXPECT_GT(Angle(q), 0.0f);
    EXPECT_LT(Angle(q), 0.6f);
    // The open ends use their own rotation as controls.
    EXPECT_EQ(spline.rotations[0].outgoing.w, spline.rotations[0].rotation.w);
}

TEST(KeyframeSplineTest, QuaternionFrameConversions)
{
    // A rotation by 90 degrees about Z.
    const Frame frame{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, 5, 5}, FrameMode::Orthonormal};
    const Quaternion q = Quaternion::FromFrame(frame);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6f);
    Frame back;
    q.ToFrame(back);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(back.axisX[i], frame.axisX[i], 1e-6f);
        EXPECT_NEAR(back.axisY[i], frame.axisY[i], 1e-6f);
    }
    // A half turn takes the branch of the largest diagonal element.
    const Frame half{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 0}, FrameMode::Orthonormal};
    const Quaternion h = Quaternion::FromFrame(half);
    EXPECT_NEAR(std::fabs(h.y), 1.0f, 1e-6f);
    // A scaled frame is made rigid first.
    const Frame scaled{{0, 3, 0}, {-3, 0, 0}, {0, 0, 3}, {0, 0, 0}, FrameMode::Orthogonal};
    const Quaternion s = Quaternion::FromFrame(scaled);
    EXPECT_NEAR(s.z, std::sqrt(0.5f), 1e-6f);

    // Nearly equal rotations fall back to linear weights.
    float alpha, beta;
    Quaternion::Slerp(Quaternion{}, Quaternion{}, 0.25f, alpha, beta);
    EXPECT_EQ(alpha, 0.75f);
    EXPECT_EQ(beta, 0.25f);
    Quaternion::Slerp(Quaternion{}, AboutZ(1.0f), 0.5f, alpha, beta);
    EXPECT_NEAR(Angle(Quaternion::Combine(alpha, Quaternion{}, beta, AboutZ(1.0f))), 0.5f, 1e-4f);
}

}  // namespace
}  // namespace mireo
