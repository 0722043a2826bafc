#include "core/object/IntersectionRecord.h"

#include <gtest/gtest.h>

namespace mireo {
namespace {

const double kPoint[3] = {1.5, -2.0, 3.25};

TEST(IntersectionRecordTest, RigidFrameAxesAreTakenAsTheyAre)
{
    // Not normalised, but trusted as Orthonormal.
    const Frame f{{2, 0, 0}, {0, 1, 1}, {0, 0, 3}, {9, 9, 9}, FrameMode::Orthonormal};
    IntersectionRecord r;
    r.SetSurfacePoint(kPoint, f);
    EXPECT_EQ(r.frameSet, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.position[i], kPoint[i]);
        EXPECT_EQ(r.tangent[i], f.axisX[i]);
        EXPECT_EQ(r.bitangent[i], f.axisY[i]);
        EXPECT_EQ(r.shadingNormal[i], f.axisZ[i]);
        EXPECT_EQ(r.geometricNormal[i], f.axisZ[i]);
        EXPECT_EQ(r.baseNormal[i], f.axisZ[i]);
    }
}

TEST(IntersectionRecordTest, GeneralFrameIsOrthonormalisedAboutTheThirdAxis)
{
    const Frame f{{2, 0, 1}, {0, 3, 0}, {0, 0, 2}, {0, 0, 0}, FrameMode::General};
    IntersectionRecord r;
    r.SetSurfacePoint(kPoint, f);
    const float expectedGeometric[3] = {-0.4472136f, 0.0f, 0.8944272f};  // (X x Y) normalised
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(r.geometricNormal[i], expectedGeometric[i], 1e-6f);
        EXPECT_NEAR(r.shadingNormal[i], i == 2 ? 1.0f : 0.0f, 1e-6f);
        EXPECT_NEAR(r.tangent[i], i == 0 ? 1.0f : 0.0f, 1e-6f);
        EXPECT_NEAR(r.bitangent[i], i == 1 ? 1.0f : 0.0f, 1e-6f);
        EXPECT_EQ(r.baseNormal[i], r.shadingNormal[i]);
    }
}

TEST(IntersectionRecordTest, ParallelFirstAxesGiveAZeroGeometricNormal)
{
    const Frame f{{1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {0, 0, 0}, FrameMode::General};
    IntersectionRecord r;
    r.SetSurfacePoint(kPoint, f);
    for (float c : r.geometricNormal) EXPECT_EQ(c, 0.0f);
}

TEST(IntersectionRecordTest, FlagKeepsTheBaseNormal)
{
    IntersectionRecord r;
    r.baseNormal[0] = 0.6f, r.baseNormal[1] = 0.0f, r.baseNormal[2] = 0.8f;
    r.flags = IntersectionRecord::kKeepBaseNormal;
    r.SetSurfacePoint(kPoint, Frame::Identity);
    EXPECT_EQ(r.baseNormal[0], 0.6f);
    EXPECT_EQ(r.baseNormal[2], 0.8f);
}

}  // namespace
}  // namespace mireo
