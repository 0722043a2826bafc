#include "scene/ComplexMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/object/ObjectLog.h"
#include "core/object/Variant.h"
#include "scene/InterpolatedMotion.h"
#include "scene/StandardCamera.h"
#include "tests/scene/MotionTestFrames.h"

namespace mireo {
namespace {

// A linear motion from frame a at time 0 to frame b at time 10.
ObjectRef Motion(const Frame& a, const Frame& b)
{
    ObjectRef holder;
    auto* motion = new InterpolatedMotion();
    holder.InitNew(motion);
    motion->SetSmooth(false);
    motion->SetKey(0, 0, a);
    motion->SetKey(10, 10, b);
    return holder;
}

ObjectRef Constant(const Frame& f) { return Motion(f, f); }

std::string& LoggedText()
{
    static std::string text;
    return text;
}

TEST(ComplexMotionTest, WithoutTracks)
{
    ObjectRef holder;
    holder.InitNew(ComplexMotion::Create());
    auto& motion = static_cast<ComplexMotion&>(*holder);
    EXPECT_EQ(motion.GetKind(), 23);
    EXPECT_TRUE(motion.GetClassName() == "Complex Motion");
    EXPECT_TRUE(motion.GetRevision() == "$Revision: 1597 $");
    Frame at;
    motion.FrameAtTime(at, 3);
    ExpectFrameNear(at, Frame::Identity);
    EXPECT_EQ(at.mode, FrameMode::Orthonormal);
    EXPECT_EQ(motion.GetKeyCount(), 0u);
    EXPECT_EQ(motion.GetDuration(), 0.0f);
    EXPECT_FALSE(motion.SetKey(0, 0, Frame::Identity));
    EXPECT_TRUE(motion.IsEmpty());
    EXPECT_TRUE(motion.IsTrackContainer());
    EXPECT_TRUE(motion.Message(String("Remove Track"), nullptr));
    EXPECT_FALSE(motion.Message(String("Remove"), nullptr));
    EXPECT_EQ(motion.GetTrackCount(), 0u);
}

TEST(ComplexMotionTest, ChainsTracksFirstOutermost)
{
    ComplexMotion motion;
    ASSERT_TRUE(motion.SetTrack(0, Constant(Translation(1, 0, 0))));
    Frame single, at;
    motion.FrameAtTime(at, 4);
    static_cast<PositionModifier&>(*motion.GetTrackSlot(0)->Get()).FrameAtTime(single, 4);
    ExpectFrameNear(at, single, 0);
    ASSERT_TRUE(motion.SetTrack(1, Constant(RotationZ(90))));
    EXPECT_FALSE(motion.SetTrack(3, ObjectRef()));
    EXPECT_FALSE(motion.IsEmpty());
    const float p[3] = {1, 0, 0};
    float q[3];
    motion.FrameAtTime(at, 5);
    at.TransformPoint(q, p);
    EXPECT_NEAR(q[0], 1.0f, 1e-5f);
    EXPECT_NEAR(q[1], 1.0f, 1e-5f);
    float position[3];
    motion.PositionAtTime(position, 5);
    EXPECT_NEAR(position[0], 1.0f, 1e-5f);
}

TEST(ComplexMotionTest, SetKeySolvesForTheActiveTrack)
{
    ComplexMotion motion;
    motion.SetTrack(0, Motion(Translation(1, 0, 0), Translation(3, 0, 0)));
    motion.SetTrack(1, Motion(Frame::Identity, Frame::Identity));
    motion.SetTrack(2, Motion(RotationZ(0), RotationZ(90)));
    ASSERT_TRUE(motion.SetActiveTrack(1));
    EXPECT_FALSE(motion.SetActiveTrack(3));
    EXPECT_EQ(motion.GetActiveTrack(), 1u);
    Frame world = RotationZ(30);
    world.origin[1] = 4;
    ASSERT_TRUE(motion.SetKey(5, 5, world));
    EXPECT_EQ(motion.GetKeyCount(), 3u);
    EXPECT_EQ(motion.GetKeyFrameNumber(1), 5);
    Frame at;
    motion.FrameAtTime(at, 5);
    ExpectFrameNear(at, world, 1e-4f);
    EXPECT_TRUE(motion.HasKey(5));
    EXPECT_TRUE(motion.MoveKey(5, 6, 6));
    EXPECT_TRUE(motion.RemoveKey(6));
    EXPECT_FALSE(motion.RemoveKey(6));
}

TEST(ComplexMotionTest, TrackMessagesAndActiveIndex)
{
    ComplexMotion motion;
    ObjectRef a = Constant(Translation(1, 0, 0)), b = Constant(Translation(2, 0, 0)),
              c = Constant(Translation(3, 0, 0));
    auto reset = [&] {
        motion.Message(String("Clear"), nullptr);
        motion.SetTrack(0, a);
        motion.SetTrack(1, b);
        motion.SetTrack(2, c);
    };
    reset();
    motion.SetActiveTrack(2);
    ASSERT_TRUE(motion.Message(String("Remove Track"), nullptr));
    ASSERT_EQ(motion.GetTrackCount(), 2u);
    EXPECT_TRUE(motion.GetTrackSlot(1)->Get() == b.Get());
    EXPECT_EQ(motion.GetActiveTrack(), 0u);

    reset();
    motion.SetActiveTrack(1);
    ASSERT_TRUE(motion.Message(String("Remove Track"), nullptr));
    EXPECT_TRUE(motion.GetTrackSlot(1)->Get() == c.Get());
    EXPECT_EQ(motion.GetActiveTrack(), 1u);
    ASSERT_TRUE(motion.Message(String("Add Track"), nullptr));
    ASSERT_EQ(motion.GetTrackCount(), 3u);
    EXPECT_TRUE(motion.GetTrackSlot(2)->IsEmpty());

    reset();
    for (const char* bad : {"Remove Track #3", "Remove Track #", "Remove Track #x"}) {
        EXPECT_FALSE(motion.Message(String(bad), nullptr)) << bad;
    }
    EXPECT_EQ(motion.GetTrackCount(), 3u);
    ASSERT_TRUE(motion.Message(String("Remove Track #1"), nullptr));
    EXPECT_TRUE(motion.GetTrackSlot(1)->Get() == c.Get());

    Variant value;
    ASSERT_TRUE(motion.SetParameter(String("Active Track"), Variant::FromInteger(7), nullptr));
    EXPECT_EQ(motion.GetActiveTrack(), 7u);
    ASSERT_TRUE(motion.GetParameter(String("Active Track"), value, nullptr));
    EXPECT_EQ(value.IntegerValue(), 7);
    ASSERT_TRUE(motion.GetParameter(String("Tracks"), value, nullptr));
    EXPECT_EQ(value.IntegerValue(), 2);
    EXPECT_FALSE(motion.SetParameter(String("Tracks"), Variant::FromInteger(1), nullptr));
    EXPECT_EQ(motion.GetParameterNames(nullptr).Count(), 1u);
    EXPECT_EQ(motion.GetKeyCount(), 0u);
    EXPECT_EQ(motion.GetKeyFrameNumber(0), 0);
    EXPECT_FALSE(motion.SetKey(0, 0, Frame::Identity));
    EXPECT_FALSE(motion.RemoveAllKeys());
    // The refused operations did not leave the tracks changed.
    EXPECT_EQ(static_cast<PositionModifier&>(*a).GetKeyCount(), 2u);
}

TEST(ComplexMotionTest, NamedChildSlots)
{
    ComplexMotion motion;
    ObjectRef a = Constant(Translation(1, 0, 0)), b = Constant(Translation(2, 0, 0));
    EXPECT_NE(motion.SetChildByName(String("Track"), a, KindPositionModifier), nullptr);
    EXPECT_NE(motion.SetChildByName(String("Track"), a, KindPositionModifier), nullptr);
    EXPECT_NE(motion.SetChildByName(String("Track"), a, KindPositionModifier), nullptr);
    motion.SetActiveTrack(2);
    EXPECT_EQ(motion.SetChildByName(String("Insert Track #4"), b, KindPositionModifier), nullptr);
    EXPECT_EQ(motion.SetChildByName(String("Set Track #3"), b, KindPositionModifier), nullptr);
    EXPECT_EQ(motion.SetChildByName(String("Set Track #"), b, KindPositionModifier), nullptr);
    EXPECT_EQ(motion.SetChildByName(String("Track"), ObjectRef(), KindPositionModifier), nullptr);
    ObjectRef camera;
    camera.InitNew(new StandardCamera());
    EXPECT_EQ(motion.SetChildByName(String("Set Track #1"), camera, KindPositionModifier), nullptr);
    ObjectRef self(&motion);
    EXPECT_EQ(motion.SetChildByName(String("Track"), self, KindPositionModifier), nullptr);
    EXPECT_FALSE(motion.SetTrack(0, self));
    self.Release();
    EXPECT_EQ(motion.GetTrackCount(), 3u);

    ObjectRef* slot = motion.SetChildByName(String("Set Track #1"), b, KindPositionModifier);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->Get() == b.Get());
    EXPECT_EQ(motion.GetActiveTrack(), 2u);
    slot = motion.SetChildByName(String("Insert Track #0"), b, KindPositionModifier);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(motion.GetChildCount(), 4u);
    EXPECT_TRUE(motion.GetChildSlotConst(0)->Get() == b.Get());
    EXPECT_EQ(motion.GetChildSlotConst(4), nullptr);
    EXPECT_NE(motion.SetChildByName(String("Insert Track #4"), a, KindPositionModifier), nullptr);
    EXPECT_EQ(motion.GetTrackCount(), 5u);
}

TEST(ComplexMotionTest, CloneOwnsItsTracksAndBatchesFillEmptySlots)
{
    ComplexMotion motion;
    motion.SetTrack(0, Motion(Translation(0, 0, 0), Translation(10, 0, 0)));
    motion.Message(String("Add Track"), nullptr);
    motion.SetTrack(2, Motion(RotationZ(0), RotationZ(60)));
    ObjectRef copyHolder;
    motion.Clone(copyHolder);
    auto& copy = static_cast<ComplexMotion&>(*copyHolder);
    ASSERT_EQ(copy.GetTrackCount(), 3u);
    EXPECT_TRUE(copy.GetTrackSlot(1)->IsEmpty());
    EXPECT_FALSE(copy.GetTrackSlot(0)->Get() == motion.GetTrackSlot(0)->Get());
    Frame a, b;
    for (float t : {-1.0f, 2.0f, 7.0f, 12.0f}) {
        motion.FrameAtTime(a, t);
        copy.FrameAtTime(b, t);
        ExpectFrameNear(a, b, 0);
    }
    copy.SetKey(10, 10, Translation(50, 0, 0));
    motion.FrameAtTime(a, 10);
    EXPECT_NEAR(a.origin[0], 10.0f, 1e-5f);

    motion.FrameAtTime(a, 4);
    motion.BeginUpdate();
    motion.EndUpdate();
    ASSERT_FALSE(motion.GetTrackSlot(1)->IsEmpty());
    EXPECT_TRUE(motion.IsEmpty() == false);
    motion.FrameAtTime(b, 4);
    ExpectFrameNear(a, b, 0);

    // Transforms: pre and post go to track 0.
    ComplexMotion plain;
    plain.ApplyTransform(Translation(1, 0, 0));
    plain.SetTrack(0, Constant(Frame::Identity));
    plain.Message(String("Add Track"), nullptr);
    plain.ApplyTransform(Translation(1, 0, 0));
    plain.ApplyPostTransform(Translation(0, 1, 0));
    plain.FrameAtTime(a, 0);
    ExpectFrameNear(a, Translation(1, 1, 0));
}

void CollectLog(const char* text) { LoggedText() += text; }

// A motion may track another only when that one does not already track
// it, directly or further down; a self link is refused too.
TEST(ComplexMotionTest, TrackingLoopsAreRefused)
{
    const ObjectLogWriter previous = SetObjectLogWriter(&CollectLog);
    ObjectRef a, b, c;
    for (ObjectRef* holder : {&a, &b, &c}) holder->InitNew(new ComplexMotion());
    auto& motionA = static_cast<ComplexMotion&>(*a);
    auto& motionB = static_cast<ComplexMotion&>(*b);
    auto& motionC = static_cast<ComplexMotion&>(*c);
    ASSERT_TRUE(motionA.SetTrack(0, b));
    ASSERT_NE(motionB.SetChildByName(String("Track"), c, KindPositionModifier), nullptr);
    ASSERT_TRUE(motionC.SetTrack(0, Constant(Translation(1, 0, 0))));
    LoggedText().clear();
    EXPECT_FALSE(motionB.SetTrack(0, a));
    EXPECT_FALSE(motionB.SetTrack(1, a));
    EXPECT_EQ(motionC.SetChildByName(String("Track"), a, KindPositionModifier), nullptr);
    EXPECT_EQ(motionC.SetChildByName(String("Set Track #0"), b, KindPositionModifier), nullptr);
    EXPECT_FALSE(motionA.SetTrack(1, a));
    const std::string line = "Warning: link refused, it would make \"Complex Motion\" contain itself.\n";
    EXPECT_EQ(LoggedText(), line + line + line + line + line);
    // Evaluation ends: A = B = C = the constant.
    Frame at;
    motionA.FrameAtTime(at, 3);
    ExpectFrameNear(at, Translation(1, 0, 0));
    // Sharing a motion on two tracks is no loop.
    EXPECT_TRUE(motionA.SetTrack(1, c));
    SetObjectLogWriter(previous);
}

}  // namespace
}  // namespace mireo
