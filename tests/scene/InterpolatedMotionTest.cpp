#include "scene/InterpolatedMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/object/Variant.h"
#include "tests/scene/MotionTestFrames.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

bool SetText(Object& object, const char* name, const char* text)
{
    return object.SetParameter(String(name), Variant::FromText(text), nullptr);
}

float ReadReal(Object& object, const char* name)
{
    Variant value;
    float real = -1234.0f;
    EXPECT_TRUE(object.GetParameter(String(name), value, nullptr)) << name;
    value.GetReal(real);
    return real;
}

// Keys numbered 0, 1, ... at the given times and x positions.
void AddKeys(InterpolatedMotion& motion, const char* interpolation, std::vector<std::pair<float, float>> keys)
{
    motion.BeginUpdate();
    EXPECT_TRUE(SetText(motion, "Interpolation", interpolation));
    int32_t number = 0;
    for (auto [time, x] : keys) EXPECT_TRUE(motion.SetKey(number++, time, Translation(x, 0, 0)));
    motion.EndUpdate();
}

TEST(InterpolatedMotionTest, FactoryDefaultsAndNames)
{
    ObjectRef holder;
    holder.InitNew(InterpolatedMotion::Create());
    auto& motion = static_cast<InterpolatedMotion&>(*holder);
    EXPECT_EQ(motion.GetKind(), 23);
    EXPECT_TRUE(motion.GetClassName() == "Interpolated Motion");
    EXPECT_TRUE(motion.GetRevision() == "$Revision: 1364 $");
    EXPECT_TRUE(motion.IsEmpty());
    EXPECT_EQ(ReadReal(motion, "Duration"), 200.0f);
    Variant read;
    ASSERT_TRUE(motion.GetParameter(String("Interpolation"), read, nullptr));
    EXPECT_TRUE(read.GetString() == "Spline");
    EXPECT_FALSE(motion.IsClosed() || motion.IsPeriodic());
    ASSERT_TRUE(motion.GetParameter(String("Pre Transform"), read, nullptr));
    ExpectFrameNear(read.GetTransform(), Frame::Identity);
    EXPECT_EQ(read.GetTransform().mode, FrameMode::Orthonormal);
    EXPECT_EQ(motion.GetParameterNames(nullptr).Count(), 6u);

    Frame at;
    for (float t : {-5.0f, 0.0f, 99.0f}) {
        motion.FrameAtTime(at, t);
        ExpectFrameNear(at, Frame::Identity);
        EXPECT_EQ(at.mode, FrameMode::Orthonormal);
    }

    ASSERT_TRUE(motion.Message(String("Add Node"), nullptr));
    EXPECT_FALSE(motion.IsEmpty());
    StringArray names = motion.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 11u);
    const char* expected[5] = {"./Node0/Time", "./Node0/Translation", "./Node0/Rotation", "./Node0/Frame",
                               "./Node0/Key"};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_TRUE(names[6 + i] == expected[i]);
    EXPECT_EQ(ReadReal(motion, "./Node0/Time"), -1.0f);
    EXPECT_EQ(ReadReal(motion, "./Node0/Translation"), 0.25f);
    EXPECT_EQ(ReadReal(motion, "./Node0/Rotation"), 0.08726646f);
    EXPECT_FALSE(motion.GetParameter(String("./Node0/Pivot"), read, nullptr));

    ASSERT_TRUE(motion.SetParameter(String("./Node0/Angle"), Variant::FromReal(90), nullptr));
    names = motion.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 13u);
    EXPECT_TRUE(names[11] == "./Node0/Pivot");
    EXPECT_TRUE(names[12] == "./Node0/Angle");
    EXPECT_FALSE(motion.Message(String("add node"), nullptr));
}

TEST(InterpolatedMotionTest, KeyParametersGrowAndReject)
{
    InterpolatedMotion motion;
    motion.Message(String("Add Node"), nullptr);
    motion.Message(String("Add Node"), nullptr);
    Variant read;
    EXPECT_FALSE(motion.GetParameter(String("./Node2/Time"), read, nullptr));
    EXPECT_FALSE(motion.GetParameter(String("./Node/Time"), read, nullptr));

    EXPECT_FALSE(motion.SetParameter(String("./Node5/Colour"), Variant::FromReal(1), nullptr));
    EXPECT_EQ(motion.GetKeyCount(), 6u);
    EXPECT_TRUE(motion.SetParameter(String("./Node5/Time"), Variant::FromReal(7), nullptr));
    EXPECT_EQ(motion.GetKeyCount(), 6u);
    EXPECT_EQ(motion.GetKeyTime(3), -1.0f);
    EXPECT_EQ(motion.GetKeyTime(5), 7.0f);
    EXPECT_FALSE(motion.SetParameter(String("./Nodex/Time"), Variant::FromReal(1), nullptr));
    // A huge index is refused without allocating.
    EXPECT_FALSE(motion.SetParameter(String("./Node4000000000/Time"), Variant::FromReal(1), nullptr));
    EXPECT_EQ(motion.GetKeyCount(), 6u);

    EXPECT_TRUE(motion.SetParameter(String("./Node1/Frame"), Variant::FromTransform(Translation(1, 2, 3)), nullptr));
    ASSERT_TRUE(motion.GetParameter(String("./Node1/Frame"), read, nullptr));
    EXPECT_EQ(read.GetTransform().origin[2], 3.0f);
    EXPECT_TRUE(motion.SetParameter(String("./Node1/Key"), Variant::FromInteger(42), nullptr));
    EXPECT_EQ(motion.GetKeyFrameNumber(1), 42);

    EXPECT_TRUE(motion.Message(String("Clear"), nullptr));
    EXPECT_EQ(motion.GetKeyCount(), 0u);
    EXPECT_EQ(motion.GetArcs().Count(), 0u);
}

TEST(InterpolatedMotionTest, InterpolationTextsAndSmoothness)
{
    InterpolatedMotion motion;
    EXPECT_FALSE(SetText(motion, "Interpolation", "spline"));
    EXPECT_FALSE(motion.SetParameter(String("Interpolation"), Variant::FromInteger(2), nullptr));
    EXPECT_EQ(motion.GetInterpolation(), InterpolatedMotion::Spline);
    ASSERT_TRUE(SetText(motion, "Interpolation", "Circular"));
    EXPECT_TRUE(motion.IsSmooth());
    motion.SetSmooth(false);
    EXPECT_EQ(motion.GetInterpolation(), InterpolatedMotion::Circular);
    ASSERT_TRUE(SetText(motion, "Interpolation", "None"));
    EXPECT_FALSE(motion.IsSmooth());
    motion.SetSmooth(true);
    EXPECT_EQ(motion.GetInterpolation(), InterpolatedMotion::Spline);
}

struct LinearCase {
    const char* interpolation;
    bool closed, periodic;
    float time;
    float expectedX;
};
void PrintTo(const LinearCase& c, std::ostream* os) { *os << CaseText(c.interpolation, c.closed ? "closed" : "open", c.periodic ? "periodic" : "once", "at", c.time); }

class LinearMotionTest : public testing::TestWithParam<LinearCase> {};

TEST_P(LinearMotionTest, InterpolatesTheOrigin)
{
    const LinearCase& c = GetParam();
    InterpolatedMotion motion;
    AddKeys(motion, c.interpolation, {{0, 0}, {10, 10}});
    motion.SetDuration(20.0f);
    motion.SetClosed(c.closed);
    motion.SetPeriodic(c.periodic);
    Frame at;
    motion.FrameAtTime(at, c.time);
    EXPECT_NEAR(at.origin[0], c.expectedX, 1e-4f);
    float position[3];
    motion.PositionAtTime(position, c.time);
    EXPECT_NEAR(position[0], c.expectedX, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinearMotionTest,
    testing::Values(LinearCase{"Linear", false, false, 0, 0}, LinearCase{"Linear", false, false, 10, 10},
                    LinearCase{"Linear", false, false, 2.5f, 2.5f}, LinearCase{"Linear", false, false, -5, 0},
                    LinearCase{"Linear", false, true, -5, 5}, LinearCase{"Linear", false, true, 13, 3},
                    LinearCase{"Linear", false, false, 12, 10}, LinearCase{"Linear", true, false, 15, 5},
                    LinearCase{"Linear", true, false, 20, 0}, LinearCase{"None", false, false, 2.5f, 2.5f},
                    LinearCase{"None", true, false, 15, 5},
                    // Two keys: the natural spline is the straight line.
                    LinearCase{"Spline", false, false, 2.5f, 2.5f}, LinearCase{"Spline", false, false, 12, 10},
                    // An open periodic spline of one segment continues the line.
                    LinearCase{"Spline", false, true, 12, 12}));

TEST(InterpolatedMotionTest, KeylessAndSingleKeyMotions)
{
    for (const char* mode : {"None", "Linear", "Spline", "Circular"}) {
        InterpolatedMotion motion;
        ASSERT_TRUE(SetText(motion, "Interpolation", mode));
        ASSERT_TRUE(motion.SetParameter(String("./Node0/Frame"), Variant::FromTransform(RotationX(30)), nullptr));
        motion.SetPeriodic(true);
        Frame at;
        for (float t : {-10.0f, 3.0f, 50.0f}) {
            motion.FrameAtTime(at, t);
            ExpectFrameNear(at, RotationX(30));
        }
    }
}

TEST(InterpolatedMotionTest, LinearSlerpTurnsTheStoredWay)
{
    InterpolatedMotion motion;
    ASSERT_TRUE(SetText(motion, "Interpolation", "Linear"));
    motion.SetKey(0, 0, RotationX(100));
    motion.SetKey(1, 10, RotationX(-100));
    Frame at;
    motion.FrameAtTime(at, 5);
    ExpectFrameNear(at, Frame::Identity);
    EXPECT_EQ(at.mode, FrameMode::Orthonormal);
    motion.FrameAtTime(at, 0);
    ExpectFrameNear(at, RotationX(100));
}

TEST(InterpolatedMotionTest, CircularTurnsAboutThePivot)
{
    InterpolatedMotion motion;
    ASSERT_TRUE(SetText(motion, "Interpolation", "Linear"));
    motion.SetKey(0, 0, Translation(1, 0, 0));
    motion.SetKey(1, 10, Translation(5, 5, 5));
    ASSERT_TRUE(motion.SetArc(1, Frame::Identity, 360));
    EXPECT_EQ(motion.GetInterpolation(), InterpolatedMotion::Circular);
    Frame at;
    const struct {
        float time;
        float x, y;
    } cases[] = {{0, 1, 0}, {10, 1, 0}, {5, -1, 0}, {2.5f, 0, -1}, {7.5f, 0, 1}};
    for (const auto& c : cases) {
        motion.FrameAtTime(at, c.time);
        EXPECT_NEAR(at.origin[0], c.x, 1e-5f) << c.time;
        EXPECT_NEAR(at.origin[1], c.y, 1e-5f) << c.time;
        float position[3];
        motion.PositionAtTime(position, c.time);
        EXPECT_NEAR(position[0], c.x, 1e-5f);
    }
    // About a pivot at (2, 0, 0), halfway: the key's origin mirrored.
    ASSERT_TRUE(motion.SetArc(1, Translation(2, 0, 0), 360));
    motion.FrameAtTime(at, 5);
    EXPECT_NEAR(at.origin[0], 3.0f, 1e-5f);
    // Without an arc for the segment the keyed transform is the identity.
    InterpolatedMotion bare;
    ASSERT_TRUE(SetText(bare, "Interpolation", "Circular"));
    bare.SetParameter(String("./Node0/Frame"), Variant::FromTransform(Translation(1, 0, 0)), nullptr);
    bare.SetParameter(String("./Node1/Time"), Variant::FromReal(10), nullptr);
    bare.SetParameter(String("./Node0/Time"), Variant::FromReal(0), nullptr);
    bare.FrameAtTime(at, 3);
    ExpectFrameNear(at, Frame::Identity);
}

TEST(InterpolatedMotionTest, SplineThroughKeysAndFailedBuild)
{
    InterpolatedMotion motion;
    AddKeys(motion, "Spline", {{0, 0}, {1, 4}, {3, 2}, {4, 8}});
    Frame at;
    for (uint32_t i = 0; i < 4; ++i) {
        Frame key;
        motion.FrameAtTime(at, motion.GetKeyTime(i));
        ExpectFrameNear(at, motion.GetKeyFrame(key, i), 1e-4f);
    }
    motion.FrameAtTime(at, -3);
    EXPECT_NEAR(at.origin[0], 0.0f, 1e-5f);

    // A Post Transform origin rides on the key rotations.
    InterpolatedMotion turning;
    turning.SetKey(0, 0, RotationX(0));
    turning.SetKey(1, 10, RotationX(90));
    turning.ApplyPostTransform(Translation(0, 1, 0));
    float position[3];
    turning.PositionAtTime(position, 10);
    EXPECT_NEAR(position[1], 0.0f, 1e-5f);
    EXPECT_NEAR(position[2], 1.0f, 1e-5f);

    // Times that do not increase: empty spline, the write still succeeds.
    EXPECT_TRUE(motion.SetParameter(String("./Node2/Time"), Variant::FromReal(1), nullptr));
    EXPECT_EQ(motion.GetSpline().x.Count(), 0u);
    motion.FrameAtTime(at, 2);
    ExpectFrameNear(at, Frame::Identity);
}

TEST(InterpolatedMotionTest, UpdateBatchDefersTheSpline)
{
    InterpolatedMotion motion;
    AddKeys(motion, "Spline", {{0, 0}, {10, 10}});
    motion.BeginUpdate();
    motion.SetKey(1, 10, Translation(20, 0, 0));
    EXPECT_FALSE(motion.PrepareSpline());
    Frame at;
    motion.FrameAtTime(at, 10);
    EXPECT_NEAR(at.origin[0], 10.0f, 1e-4f);
    ObjectRef copy;
    motion.Clone(copy);
    static_cast<InterpolatedMotion&>(*copy).FrameAtTime(at, 10);
    EXPECT_NEAR(at.origin[0], 20.0f, 1e-4f);
    motion.EndUpdate();
    motion.FrameAtTime(at, 10);
    EXPECT_NEAR(at.origin[0], 20.0f, 1e-4f);
    motion.EndUpdate();
    EXPECT_TRUE(static_cast<InterpolatedMotion&>(*copy).GetKeyCount() == 2u);
}

TEST(InterpolatedMotionTest, PreAndPostTransforms)
{
    InterpolatedMotion motion;
    const Frame shift = Translation(1, 0, 0);
    motion.ApplyTransform(shift);
    Frame at;
    motion.FrameAtTime(at, 3);
    ExpectFrameNear(at, shift);
    EXPECT_FALSE(motion.IsEmpty());
    motion.ApplyPostTransform(shift);
    motion.FrameAtTime(at, 3);
    ExpectFrameNear(at, Translation(2, 0, 0));

    // A key set in world coordinates comes back at its time.
    InterpolatedMotion keyed;
    keyed.ApplyTransform(shift);
    ASSERT_TRUE(keyed.SetKey(0, 4, Translation(3, 0, 0)));
    Frame key;
    EXPECT_EQ(keyed.GetKeyFrame(key, 0).origin[0], 2.0f);
    keyed.FrameAtTime(at, 4);
    ExpectFrameNear(at, Translation(3, 0, 0));

    // Re-basing from a frame to itself changes nothing.
    keyed.SetKey(1, 8, RotationX(40));
    Frame before, after;
    keyed.FrameAtTime(before, 6);
    keyed.Rebase(RotationX(20), RotationX(20));
    keyed.FrameAtTime(after, 6);
    ExpectFrameNear(before, after);
}

TEST(InterpolatedMotionTest, KeyEditingKeepsNumberOrder)
{
    InterpolatedMotion motion;
    ASSERT_TRUE(SetText(motion, "Interpolation", "Linear"));
    motion.SetKey(5, 5, Translation(5, 0, 0));
    motion.SetKey(2, 2, Translation(2, 0, 0));
    motion.SetKey(9, 9, Translation(9, 0, 0));
    auto numbers = [&] {
        std::vector<int32_t> out;
        for (uint32_t i = 0; i < motion.GetKeyCount(); ++i) out.push_back(motion.GetKeyFrameNumber(i));
        return out;
    };
    EXPECT_EQ(numbers(), (std::vector<int32_t>{2, 5, 9}));
    motion.SetParameter(String("./Node1/Translation"), Variant::FromReal(3), nullptr);
    ASSERT_TRUE(motion.SetKey(5, 6, Translation(6, 0, 0)));
    EXPECT_EQ(numbers(), (std::vector<int32_t>{2, 5, 9}));
    EXPECT_EQ(motion.GetKeyTime(1), 6.0f);
    EXPECT_EQ(motion.GetKeys()[1].translation, 0.25f);

    EXPECT_FALSE(motion.MoveKey(5, 5, 1));
    EXPECT_FALSE(motion.MoveKey(5, 9, 1));
    EXPECT_FALSE(motion.MoveKey(4, 7, 1));
    ASSERT_TRUE(motion.MoveKey(2, 7, 7));
    EXPECT_EQ(numbers(), (std::vector<int32_t>{5, 7, 9}));
    Frame key;
    EXPECT_EQ(motion.GetKeyFrame(key, 1).origin[0], 2.0f);
    EXPECT_EQ(motion.GetKeyTime(1), 7.0f);
    ASSERT_TRUE(motion.MoveKey(9, 1, 0));
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 5, 7}));

    EXPECT_FALSE(motion.RemoveKey(3));
    ASSERT_TRUE(motion.RemoveKey(5));
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 7}));
    EXPECT_TRUE(motion.HasKey(7));
    EXPECT_FALSE(motion.HasKey(5));
    // Negative numbers order as large unsigned ones.
    motion.SetKey(-1, 20, Frame::Identity);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 7, -1}));
}

TEST(InterpolatedMotionTest, ArcsFollowSegmentIndices)
{
    InterpolatedMotion motion;
    motion.SetKey(1, 0, Frame::Identity);
    motion.SetKey(3, 1, Frame::Identity);
    motion.SetKey(7, 2, Frame::Identity);
    EXPECT_FALSE(motion.SetArc(1, Frame::Identity, 90));
    EXPECT_FALSE(motion.SetArc(4, Frame::Identity, 90));
    EXPECT_EQ(motion.GetInterpolation(), InterpolatedMotion::Spline);
    ASSERT_TRUE(motion.SetArc(3, Translation(0, 1, 0), 90));
    ASSERT_EQ(motion.GetArcs().Count(), 3u);
    EXPECT_EQ(motion.GetArcs()[0].angle, 90.0f);
    EXPECT_EQ(motion.GetArcs()[1].angle, 360.0f);
    EXPECT_EQ(motion.GetArcs()[2].angle, 360.0f);
    // Circular: only key 0's number can be set.
    EXPECT_FALSE(motion.SetKey(3, 1, Frame::Identity));
    EXPECT_TRUE(motion.SetKey(1, 0, Translation(1, 0, 0)));
    ASSERT_TRUE(motion.RemoveKey(3));
    EXPECT_EQ(motion.GetArcs().Count(), 3u);
    // ClearKeys keeps the arcs; their names return with the keys.
    EXPECT_TRUE(motion.RemoveAllKeys());
    EXPECT_EQ(motion.GetKeyCount(), 0u);
    EXPECT_EQ(motion.GetArcs().Count(), 3u);
    motion.Message(String("Add Node"), nullptr);
    EXPECT_EQ(motion.GetParameterNames(nullptr).Count(), 13u);
}

TEST(InterpolatedMotionTest, CloneMatchesTheSource)
{
    InterpolatedMotion motion;
    AddKeys(motion, "Spline", {{0, 0}, {2, 3}, {5, -1}});
    motion.SetKey(1, 2, RotationX(45));
    motion.SetClosed(true);
    motion.SetDuration(8);
    motion.ApplyTransform(Translation(0, 0, 2));
    ObjectRef copyHolder;
    motion.Clone(copyHolder);
    auto& copy = static_cast<InterpolatedMotion&>(*copyHolder);
    EXPECT_EQ(copy.GetParameterNames(nullptr).Count(), motion.GetParameterNames(nullptr).Count());
    EXPECT_TRUE(copy.IsClosed());
    EXPECT_EQ(copy.GetDuration(), 8.0f);
    Frame a, b;
    for (float t : {-1.0f, 0.0f, 1.3f, 4.0f, 7.5f}) {
        motion.FrameAtTime(a, t);
        copy.FrameAtTime(b, t);
        ExpectFrameNear(a, b, 0);
    }
    motion.FrameAtTime(a, 8);
    motion.FrameAtTime(b, 0);
    ExpectFrameNear(a, b, 1e-4f);
}

}  // namespace
}  // namespace mireo
