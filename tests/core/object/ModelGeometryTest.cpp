#include <gtest/gtest.h>

#include <cmath>

#include "core/object/Model.h"
#include "core/object/PositionModifier.h"
#include "core/object/Surface.h"

namespace mireo {
namespace {

// A surface with a fixed box that bakes transforms into the box.
class BoxSurface : public Surface {
public:
    BoxSurface(float lo, float hi, bool bakes = true) : bakes_(bakes)
    {
        for (int k = 0; k < 3; ++k) low_[k] = lo, high_[k] = hi;
    }
    bool GetBoundingBox(float minimum[3], float maximum[3]) const override
    {
        for (int k = 0; k < 3; ++k) minimum[k] = low_[k], maximum[k] = high_[k];
        return true;
    }
    bool ApplyTransform(const Frame& transform) override
    {
        if (!bakes_) return false;
        float a[3], b[3];
        transform.TransformPoint(a, low_);
        transform.TransformPoint(b, high_);
        for (int k = 0; k < 3; ++k) low_[k] = std::fmin(a[k], b[k]), high_[k] = std::fmax(a[k], b[k]);
        return true;
    }
    bool IsEmpty() const override { return false; }

private:
    float low_[3], high_[3];
    bool bakes_;
};

// A motion that is not empty and records its rebase.
class RecordingMotion : public PositionModifier {
public:
    String GetClassName() const override { return String("Recording Motion"); }
    bool IsEmpty() const override { return false; }
    void Rebase(const Frame& p, const Frame& q) override { from = p, to = q, ++calls; }
    Frame from, to;
    int calls = 0;
};

Frame Translation(float x, float y, float z)
{
    Frame frame;
    frame.origin[0] = x, frame.origin[1] = y, frame.origin[2] = z;
    return frame;
}

Frame RotationZ(float degrees)
{
    const float r = degrees * 0.017453292f;
    Frame frame;
    frame.axisX[0] = std::cos(r), frame.axisX[1] = std::sin(r);
    frame.axisY[0] = -std::sin(r), frame.axisY[1] = std::cos(r);
    return frame;
}

ObjectRef NewModel(Surface* surface, const Frame& frame)
{
    ObjectRef reference;
    auto* model = new Model();
    if (surface != nullptr) model->SurfaceSlot().ResetNew(surface);
    model->SetFrame(frame);
    reference.ResetNew(model);
    return reference;
}

Model& AsModel(ObjectRef& reference) { return *static_cast<Model*>(reference.Get()); }

void ExpectFrameNear(const Frame& a, const Frame& b)
{
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(a.axisX[k], b.axisX[k], 1e-5f);
        EXPECT_NEAR(a.axisY[k], b.axisY[k], 1e-5f);
        EXPECT_NEAR(a.axisZ[k], b.axisZ[k], 1e-5f);
        EXPECT_NEAR(a.origin[k], b.origin[k], 1e-4f);
    }
}

TEST(ModelGeometryTest, BoundingBoxOfGroupsAndRotatedFrames)
{
    Model empty;
    float lo[3], hi[3];
    EXPECT_FALSE(empty.GetBoundingBox(lo, hi, nullptr, 0xFFFFFFFFu));

    // A surfaceless group, moved far away: its children's boxes count under
    // the outer frame, not under the group's own frame.
    Model group;
    group.SetFrame(Translation(100, 0, 0));
    group.ChildModels().Append(NewModel(new BoxSurface(0, 1), Translation(5, 0, 0)));
    group.ChildModels().Append(ObjectRef());
    group.ChildModels().Append(NewModel(new BoxSurface(-1, 0), Frame::Identity));
    ASSERT_TRUE(group.GetBoundingBox(lo, hi, nullptr, 0xFFFFFFFFu));
    EXPECT_EQ(lo[0], -1.0f);
    EXPECT_EQ(hi[0], 6.0f);
    EXPECT_FALSE(group.GetBoundingBox(lo, hi, nullptr, 0));  // depth 0: the group alone
    EXPECT_TRUE(group.ChildModels()[1].IsEmpty());           // reading fills nothing

    Model rotated;
    rotated.SurfaceSlot().ResetNew(new BoxSurface(-1, 1));
    rotated.SetFrame(RotationZ(45));
    ASSERT_TRUE(rotated.GetBoundingBox(lo, hi, nullptr, 0));
    EXPECT_NEAR(hi[0], std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(lo[1], -std::sqrt(2.0f), 1e-5f);
    EXPECT_EQ(hi[2], 1.0f);
}

TEST(ModelGeometryTest, CommitPositionBakesTheFrameAndKeepsTheWorldPivot)
{
    Model model;
    auto* surface = new BoxSurface(0, 1);
    model.SurfaceSlot().ResetNew(surface);
    surface->frame = Translation(0.5f, 0.5f, 0.5f);
    model.SetFrame(Translation(10, 0, 0));
    model.SetFlags(model.GetFlags() | 0x80000u);
    const Frame worldPivot = model.GetFrame() * surface->frame;
    model.CommitPosition(0xFFFFFFFFu, false);
    EXPECT_EQ(model.GetFrame().origin[0], 0.0f);
    EXPECT_EQ(model.GetFrame().mode, FrameMode::Orthonormal);
    EXPECT_EQ(model.GetFlags() & 0x80000u, 0u);
    ExpectFrameNear(model.GetFrame() * surface->frame, worldPivot);
    float lo[3], hi[3];
    ASSERT_TRUE(model.GetBoundingBox(lo, hi, nullptr, 0));
    EXPECT_EQ(lo[0], 10.0f);
}

TEST(ModelGeometryTest, CommitPositionCases)
{
    struct Case {
        const char* what;
        float entry;  // axisX[1] of the frame
        bool resetMode;
        FrameMode expected;
    };
    const Case cases[] = {
        {"identity", 0.0f, false, FrameMode::Orthonormal},
        {"identity, reset", 0.0f, true, FrameMode::Identity},
        {"negative zero is the identity", -0.0f, true, FrameMode::Identity},
    };
    for (const Case& c : cases) {
        Model model;
        Frame frame;
        frame.axisX[1] = c.entry;
        model.SetFrame(frame);
        model.CommitPosition(0, c.resetMode);
        EXPECT_EQ(model.GetFrame().mode, c.expected) << c.what;
    }

    // A NaN is no identity: with a surface that cannot bake, nothing changes.
    Model nan;
    Frame frame;
    frame.origin[2] = std::nanf("");
    nan.SetFrame(frame);
    nan.SurfaceSlot().ResetNew(new BoxSurface(0, 1, false));
    nan.CommitPosition(0, true);
    EXPECT_EQ(nan.GetFrame().mode, FrameMode::Orthonormal);
    EXPECT_TRUE(std::isnan(nan.GetFrame().origin[2]));

    // A model with a motion stays, but its children are still committed.
    Model moving;
    moving.SurfaceSlot().ResetNew(new BoxSurface(0, 1));
    moving.SetFrame(Translation(1, 0, 0));
    moving.MotionSlot().ResetNew(new RecordingMotion());
    moving.ChildModels().Append(NewModel(new BoxSurface(0, 1), Translation(2, 0, 0)));
    moving.ChildModels().Append(ObjectRef());
    moving.CommitPosition(0xFFFFFFFFu, false);
    EXPECT_EQ(moving.GetFrame().origin[0], 1.0f);
    EXPECT_EQ(AsModel(moving.ChildModels()[0]).GetFrame().origin[0], 0.0f);
    EXPECT_FALSE(moving.ChildModels()[1].IsEmpty());  // changing operations fill empty slots
}

TEST(ModelGeometryTest, PivotsFollowTheWorldFrame)
{
    Model group;
    group.SetFrame(RotationZ(30));
    group.ChildModels().Append(NewModel(new BoxSurface(0, 1), Translation(3, 0, 0)));
    group.ChildModels().Append(NewModel(nullptr, Translation(0, 4, 0)));
    AsModel(group.ChildModels()[1]).ChildModels().Append(NewModel(nullptr, RotationZ(-60)));
    Frame target = Translation(1, 2, 3);
    group.SetWorldPivot(target);
    ExpectFrameNear(group.GetFrame() * static_cast<Surface&>(*group.SurfaceSlot()).frame, target);
    Model& grandchild = AsModel(AsModel(group.ChildModels()[1]).ChildModels()[0]);
    ExpectFrameNear(grandchild.GetFrame() * static_cast<Surface&>(*grandchild.SurfaceSlot()).frame, target);

    // Align: children take the group's world pivot.
    static_cast<Surface&>(*group.SurfaceSlot()).frame = Translation(-1, 0, 0);
    group.AlignChildPivots();
    const Frame world = group.GetFrame() * Translation(-1, 0, 0);
    Model& child = AsModel(group.ChildModels()[0]);
    ExpectFrameNear(child.GetFrame() * static_cast<Surface&>(*child.SurfaceSlot()).frame, world);
    ExpectFrameNear(grandchild.GetFrame() * static_cast<Surface&>(*grandchild.SurfaceSlot()).frame, world);
}

TEST(ModelGeometryTest, CenterPivotRebasesTheMotion)
{
    Model model;
    model.SurfaceSlot().ResetNew(new BoxSurface(2, 4));
    auto* motion = new RecordingMotion();
    model.MotionSlot().ResetNew(motion);
    model.SetFrame(Translation(1, 0, 0));
    EXPECT_TRUE(model.CenterPivot());
    const Surface& surface = static_cast<Surface&>(*model.SurfaceSlot());
    EXPECT_EQ(surface.frame.origin[1], 3.0f);
    EXPECT_EQ(motion->calls, 1);
    EXPECT_EQ(motion->from.origin[0], 1.0f);
    EXPECT_EQ(motion->to.origin[0], 4.0f);

    // No box: the identity pivot; the null motion is not called.
    Model bare;
    EXPECT_TRUE(bare.CenterPivot());
    ASSERT_TRUE(bare.SurfaceSlot());
    EXPECT_EQ(static_cast<Surface&>(*bare.SurfaceSlot()).frame.origin[0], 0.0f);
}

}  // namespace
}  // namespace mireo
