#include <gtest/gtest.h>

#include <cstring>

#include "core/object/Plane.h"

namespace mireo {
namespace {

void ExpectIdentityCopy(const Frame& frame)
{
    EXPECT_EQ(std::memcmp(&frame, &Frame::Identity, sizeof(Frame)), 0);
    EXPECT_EQ(frame.mode, FrameMode::Orthonormal);
}

TEST(ObjectFactoriesTest, PlaneAtTheIdentityPlacement)
{
    ObjectRef plane;
    MakePlane(plane);
    ASSERT_FALSE(plane.IsEmpty());
    EXPECT_EQ(plane->GetCountWord(), 6u);
    EXPECT_EQ(plane->GetKind(), 16);
    EXPECT_TRUE(plane->GetClassName() == "Plane");
    auto& made = static_cast<Plane&>(*plane);
    ExpectIdentityCopy(made.frame);
    ExpectIdentityCopy(made.toPlane);
    // The embedded shape is not counted: the reference belongs to the surface.
    EXPECT_EQ(static_cast<PlaneShape&>(made).GetCountWord(), 0u);

    // A second plane replaces the first, which the reference releases.
    ObjectRef first = plane;
    MakePlane(plane);
    EXPECT_NE(plane.Get(), first.Get());
    EXPECT_EQ(first->GetCountWord(), 6u);
}

}  // namespace
}  // namespace mireo
