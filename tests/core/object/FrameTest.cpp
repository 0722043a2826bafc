#include "core/object/Frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <type_traits>

namespace mireo {
namespace {

Frame MakeFrame(const float x[3], const float y[3], const float z[3], const float o[3], FrameMode mode)
{
    Frame f;
    for (int i = 0; i < 3; ++i) {
        f.axisX[i] = x[i];
        f.axisY[i] = y[i];
        f.axisZ[i] = z[i];
        f.origin[i] = o[i];
    }
    f.mode = mode;
    return f;
}

// Rigid: rotation by 30 degrees about z, then a translation.
Frame Rigid()
{
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    const float x[3] = {c, s, 0}, y[3] = {-s, c, 0}, z[3] = {0, 0, 1}, o[3] = {1, -2, 3};
    return MakeFrame(x, y, z, o, FrameMode::Orthonormal);
}

// Rotation with a different scale per axis.
Frame Scaled()
{
    const float x[3] = {0, 2, 0}, y[3] = {-0.5f, 0, 0}, z[3] = {0, 0, 4}, o[3] = {-1, 0.5f, 2};
    return MakeFrame(x, y, z, o, FrameMode::Orthogonal);
}

// Shear and scale.
Frame Sheared()
{
    const float x[3] = {1, 0.5f, 0.25f}, y[3] = {0.3f, 2, -0.4f}, z[3] = {-0.2f, 0.1f, 1.5f}, o[3] = {4, 5, -6};
    return MakeFrame(x, y, z, o, FrameMode::General);
}

bool SameWords(const Frame& a, const Frame& b) { return std::memcmp(&a, &b, sizeof(Frame)) == 0; }

void ExpectIdentityMatrix(const Frame& f, float tolerance)
{
    const float* axes[3] = {f.axisX, f.axisY, f.axisZ};
    for (int k = 0; k < 3; ++k) {
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(axes[k][r], k == r ? 1.0f : 0.0f, tolerance) << k << "," << r;
        EXPECT_NEAR(f.origin[k], 0.0f, tolerance);
    }
}

TEST(FrameTest, IdentityIsUnitAxesWithModeOrthonormal)
{
    static_assert(sizeof(Frame) == 13 * 4 && std::is_trivially_copyable_v<Frame>);
    const Frame& id = Frame::Identity;
    EXPECT_EQ(id.mode, FrameMode::Orthonormal);
    ExpectIdentityMatrix(id, 0.0f);
    EXPECT_TRUE(SameWords(Frame{}, id));
}

TEST(FrameTest, ComposeWithModeZeroReturnsOtherOperandWordForWord)
{
    const Frame zero{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, FrameMode::Identity};
    Frame zero2 = zero;
    zero2.origin[0] = 7.0f;  // distinguishable, still mode 0
    for (const Frame& f : {Rigid(), Scaled(), Sheared()}) {
        Frame out;
        EXPECT_TRUE(SameWords(zero.Compose(out, f), f));
        EXPECT_TRUE(SameWords(f.Compose(out, zero), f));
    }
    Frame out;
    EXPECT_TRUE(SameWords(zero.Compose(out, zero2), zero2));
    EXPECT_TRUE(SameWords(zero2.Compose(out, zero), zero));
}

TEST(FrameTest, ComposeModeIsTheLargerOne)
{
    struct Case { FrameMode a, b, expected; };
    const Case cases[] = {
        {FrameMode::Orthonormal, FrameMode::General, FrameMode::General},
        {FrameMode::Orthogonal, FrameMode::Orthonormal, FrameMode::Orthogonal},
        {FrameMode::Orthonormal, FrameMode::Orthonormal, FrameMode::Orthonormal},
        {FrameMode::General, FrameMode::Orthogonal, FrameMode::General},
    };
    for (const Case& c : cases) {
        Frame a = Frame::Identity, b = Frame::Identity, out;
        a.mode = c.a;
        b.mode = c.b;
        EXPECT_EQ(a.Compose(out, b).mode, c.expected);
    }
}

// Rotation by the angle about z, marked Orthonormal.
Frame Turned(float degrees)
{
    const float c = std::cos(degrees * 0.017453292f), s = std::sin(degrees * 0.017453292f);
    const float x[3] = {c, s, 0}, y[3] = {-s, c, 0}, z[3] = {0, 0, 1}, o[3] = {0, 0, 0};
    return MakeFrame(x, y, z, o, FrameMode::Orthonormal);
}

Frame Stretched(float sx, float sy, float sz)
{
    const float x[3] = {sx, 0, 0}, y[3] = {0, sy, 0}, z[3] = {0, 0, sz}, o[3] = {0.5f, -1, 2};
    return MakeFrame(x, y, z, o, FrameMode::Orthogonal);
}

TEST(FrameTest, ComposeKeepsOrthogonalOnlyForPerpendicularProducts)
{
    struct Case { const char* name; Frame a, b; FrameMode expected; };
    const Case cases[] = {
        {"stretch after turn", Stretched(2, 1, 1), Turned(45), FrameMode::General},
        {"stretch after stretch", Stretched(2, 1, 1), Stretched(1, 3, 1), FrameMode::Orthogonal},
        {"turn after stretch", Turned(45), Stretched(2, 1, 1), FrameMode::Orthogonal},
        {"even stretch after turn", Stretched(2, 2, 2), Turned(45), FrameMode::Orthogonal},
        {"stretch after quarter turn", Stretched(2, 1, 1), Turned(90), FrameMode::Orthogonal},
        {"turned stretch after turn", Scaled(), Turned(30), FrameMode::General},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame product = c.a * c.b;
        EXPECT_EQ(product.mode, c.expected);
        // World to local and back, through ToLocal and TransformPoint.
        const double world[3][3] = {{1, 0, 0}, {0.3, -2, 5}, {-4, 0.25, 1}};
        for (const double* w : world) {
            double local[3];
            product.ToLocal(local, w);
            const float localPoint[3] = {float(local[0]), float(local[1]), float(local[2])};
            float back[3];
            product.TransformPoint(back, localPoint);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], w[i], 1e-5);
        }
        // The inverse undoes the product whatever its mode.
        ExpectIdentityMatrix(product * product.Inverted(), 1e-5f);
    }
}

TEST(FrameTest, ComposeAppliesThisAfterOther)
{
    const Frame a = Sheared(), b = Rigid();
    Frame ab;
    a.Compose(ab, b);
    const float p[3] = {0.7f, -1.3f, 2.1f};
    float viaB[3], expected[3], actual[3];
    b.TransformPoint(viaB, p);
    a.TransformPoint(expected, viaB);
    ab.TransformPoint(actual, p);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f);

    // The out Frame may be an operand.
    Frame inPlace = a;
    inPlace.Compose(inPlace, b);
    EXPECT_TRUE(SameWords(inPlace, ab));
}

TEST(FrameTest, InverseComposesToIdentityWithOwnMode)
{
    for (const Frame& f : {Rigid(), Scaled(), Sheared()}) {
        Frame inv, product;
        f.Inverse(inv);
        EXPECT_EQ(inv.mode, f.mode);
        EXPECT_EQ(f.Compose(product, inv).mode, f.mode);
        ExpectIdentityMatrix(product, 1e-5f);
        ExpectIdentityMatrix(inv.Compose(product, f), 1e-5f);
    }
}

TEST(FrameTest, InverseOfInverseReproducesOrthonormalFrame)
{
    const Frame f = Rigid();
    const Frame back = f.Inverted().Inverted();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(back.axisX[i], f.axisX[i], 1e-6f);
        EXPECT_NEAR(back.axisY[i], f.axisY[i], 1e-6f);
        EXPECT_NEAR(back.axisZ[i], f.axisZ[i], 1e-6f);
        EXPECT_NEAR(back.origin[i], f.origin[i], 1e-5f);
    }
}

TEST(FrameTest, InverseOfInverseReproducesOrthogonalFrames)
{
    // Unequal axis lengths, turned off the world axes: the inverse's axes
    // are not perpendicular, so it is a General Frame.
    const Frame turnedStretch = Turned(30) * Stretched(2, 0.5f, 3);
    ASSERT_EQ(turnedStretch.mode, FrameMode::Orthogonal);
    for (const Frame& f : {turnedStretch, Scaled(), Stretched(2, 2, 2)}) {
        const Frame inverse = f.Inverted();
        EXPECT_EQ(inverse.mode, inverse.HasPerpendicularAxes() ? FrameMode::Orthogonal : FrameMode::General);
        const Frame back = inverse.Inverted();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(back.axisX[i], f.axisX[i], 1e-5f);
            EXPECT_NEAR(back.axisY[i], f.axisY[i], 1e-5f);
            EXPECT_NEAR(back.axisZ[i], f.axisZ[i], 1e-5f);
            EXPECT_NEAR(back.origin[i], f.origin[i], 1e-5f);
        }
    }
    EXPECT_EQ(turnedStretch.Inverted().mode, FrameMode::General);
}

TEST(FrameTest, InverseTrustsTheMode)
{
    // Non-orthonormal axes marked Orthonormal are inverted by transposition.
    Frame f = Sheared();
    f.mode = FrameMode::Orthonormal;
    const Frame inv = f.Inverted();
    EXPECT_EQ(inv.axisX[1], f.axisY[0]);
    EXPECT_EQ(inv.axisZ[0], f.axisX[2]);
    EXPECT_EQ(inv.origin[0], -Frame::Dot(f.axisX, f.origin));
}

TEST(FrameTest, InverseOfModeZeroOrUnknownModeIsACopy)
{
    for (int32_t mode : {0, 4, 7, -1}) {
        Frame f = Sheared();
        f.mode = static_cast<FrameMode>(mode);
        EXPECT_TRUE(SameWords(f.Inverted(), f)) << mode;
    }
}

TEST(FrameTest, SingularGeneralInverseUndoesOnlyTheTranslation)
{
    const float o[3] = {1, -2, 3}, zero[3] = {0, 0, 0};
    const float x[3] = {1, 2, 3}, y2[3] = {2, 4, 6}, z[3] = {0, 1, 0};
    const float tiny[3][3] = {{1e-30f, 0, 0}, {0, 1e-30f, 0}, {0, 0, 1e-30f}};
    const Frame singular[] = {
        MakeFrame(zero, zero, zero, o, FrameMode::General),
        MakeFrame(x, y2, z, o, FrameMode::General),  // parallel axes
        // Representable axes whose determinant underflows.
        MakeFrame(tiny[0], tiny[1], tiny[2], o, FrameMode::General),
    };
    for (const Frame& f : singular) {
        const Frame inv = f.Inverted();
        EXPECT_EQ(inv.mode, FrameMode::Orthonormal);
        ExpectIdentityMatrix(MakeFrame(inv.axisX, inv.axisY, inv.axisZ, zero, inv.mode), 0.0f);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(inv.origin[i], -o[i]);
    }

    // Small but non-singular: inverted in full.
    const float small[3][3] = {{1e-10f, 0, 0}, {0, 1e-10f, 0}, {0, 0, 1e-10f}};
    const Frame inv = MakeFrame(small[0], small[1], small[2], o, FrameMode::General).Inverted();
    EXPECT_EQ(inv.mode, FrameMode::General);
    EXPECT_NEAR(inv.axisX[0], 1e10f, 1e4f);
    EXPECT_NEAR(inv.origin[1], 2e10f, 1e4f);
}

TEST(FrameTest, OrthogonalInverseDropsAZeroAxis)
{
    const float x[3] = {2, 0, 0}, y[3] = {0, 0, 0}, z[3] = {0, 0, 3}, o[3] = {1, 1, 1};
    const Frame inv = MakeFrame(x, y, z, o, FrameMode::Orthogonal).Inverted();
    for (const float* a : {inv.axisX, inv.axisY, inv.axisZ, inv.origin}) {
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(a[i]));
    }
    EXPECT_FLOAT_EQ(inv.axisX[0], 0.5f);
    EXPECT_EQ(inv.axisY[1], 0.0f);
}

TEST(FrameTest, OrthonormalizeLeavesRigidAndIdentityModesUntouched)
{
    for (FrameMode mode : {FrameMode::Identity, FrameMode::Orthonormal}) {
        Frame f = Sheared();
        f.mode = mode;
        const Frame before = f;
        f.Orthonormalize(2);
        EXPECT_TRUE(SameWords(f, before));
    }
}

TEST(FrameTest, OrthonormalizeKeepsTheChosenAxisDirection)
{
    for (int kept = 0; kept < 3; ++kept) {
        for (const Frame& source : {Scaled(), Sheared()}) {
            Frame f = source;
            f.Orthonormalize(kept);
            EXPECT_EQ(f.mode, FrameMode::Orthonormal);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(f.origin[i], source.origin[i]);
            const float* axes[3] = {f.axisX, f.axisY, f.axisZ};
            const float* before[3] = {source.axisX, source.axisY, source.axisZ};
            for (int a = 0; a < 3; ++a) {
                EXPECT_NEAR(Frame::Dot(axes[a], axes[a]), 1.0f, 1e-6f);
                EXPECT_NEAR(Frame::Dot(axes[a], axes[(a + 1) % 3]), 0.0f, 1e-6f);
            }
            // Kept axis: same direction. Next axis: in the plane of the old
            // kept and next axes, on the same side. Right-handed result.
            const float length = std::sqrt(Frame::Dot(before[kept], before[kept]));
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(axes[kept][i], before[kept][i] / length, 1e-6f);
            EXPECT_GT(Frame::Dot(axes[(kept + 1) % 3], before[(kept + 1) % 3]), 0.0f);
            float cross[3];
            Frame::Cross(cross, f.axisX, f.axisY);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(cross[i], f.axisZ[i], 1e-6f);
        }
    }
}

TEST(FrameTest, OrthonormalizeWithZeroKeptAxisStaysFinite)
{
    const float x[3] = {1, 1, 0}, y[3] = {0, 2, 0}, z[3] = {0, 0, 0}, o[3] = {0, 0, 0};
    Frame f = MakeFrame(x, y, z, o, FrameMode::General);
    f.Orthonormalize(2);
    for (const float* a : {f.axisX, f.axisY, f.axisZ}) {
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(a[i]));
    }
}

TEST(FrameTest, ToLocalInvertsTheMapping)
{
    const double p[3] = {0.25, -3.5, 7.0};
    for (const Frame& f : {Rigid(), Scaled(), Sheared()}) {
        const float local[3] = {0.25f, -3.5f, 7.0f};
        float world[3];
        f.TransformPoint(world, local);
        const double w[3] = {world[0], world[1], world[2]};
        double back[3];
        f.ToLocal(back, w);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], p[i], 1e-4);
    }
    // Singular general: the offset point; mode 0: unchanged.
    const float zero[3] = {0, 0, 0}, o[3] = {1, 2, 3};
    double out[3];
    MakeFrame(zero, zero, zero, o, FrameMode::General).ToLocal(out, p);
    EXPECT_DOUBLE_EQ(out[1], p[1] - 2.0);
    MakeFrame(zero, zero, zero, o, FrameMode::Identity).ToLocal(out, p);
    EXPECT_DOUBLE_EQ(out[1], p[1]);
}

}  // namespace
}  // namespace mireo
