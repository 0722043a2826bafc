#include "scene/AnimationCamera.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/object/Variant.h"
#include "scene/InterpolatedMotion.h"
#include "scene/StandardCamera.h"
#include "tests/scene/MotionTestFrames.h"

namespace mireo {
namespace {

Frame At(float x, float y, float z) { return Translation(x, y, z); }

ObjectRef Standard(const Frame& frame, float focus = 1.0f)
{
    ObjectRef holder;
    auto* camera = new StandardCamera();
    holder.InitNew(camera);
    camera->SetFrame(frame);
    camera->SetFocusDistance(focus);
    return holder;
}

bool SetReal(Object& object, const char* name, float value)
{
    return object.SetParameter(String(name), Variant::FromReal(value), nullptr);
}

bool SetText(Object& object, const char* name, const char* text)
{
    return object.SetParameter(String(name), Variant::FromText(text), nullptr);
}

String ReadText(Object& object, const char* name)
{
    Variant value;
    EXPECT_TRUE(object.GetParameter(String(name), value, nullptr));
    return value.GetString();
}

float ReadReal(Object& object, const char* name)
{
    Variant value;
    float real = -1234.0f;
    EXPECT_TRUE(object.GetParameter(String(name), value, nullptr));
    value.GetReal(real);
    return real;
}

TEST(AnimationCameraTest, EmptyCameraAnswersPlainCameraValues)
{
    ObjectRef holder;
    holder.InitNew(AnimationCamera::Create());
    auto& camera = static_cast<AnimationCamera&>(*holder);
    EXPECT_EQ(camera.GetKind(), KindCamera);
    EXPECT_TRUE(camera.GetClassName() == "Animation Camera");
    EXPECT_TRUE(camera.GetRevision() == "$Revision: 948 $");
    EXPECT_EQ(camera.GetParameterNames(nullptr).Count(), 6u);
    EXPECT_EQ(camera.ImageWidth(), 0);
    EXPECT_EQ(camera.ImageHeight(), 0);
    int32_t sx = 5, sy = 5;
    EXPECT_TRUE(camera.GetSupersampling(sx, sy));
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
    EXPECT_EQ(camera.FocusDistance(), 1.0f);
    EXPECT_EQ(camera.FarSharpDistance(), FLT_MAX);
    EXPECT_EQ(ReadReal(camera, "Normalized Time"), 0.0f);
    EXPECT_TRUE(camera.GetCurrentCameraSlot().IsEmpty());
    EXPECT_FALSE(SetReal(camera, "Time", 1.0f));
    EXPECT_FALSE(SetReal(camera, "Focal Length (mm)", 50.0f));
    EXPECT_FALSE(camera.Initialize());
    EXPECT_EQ(camera.GetChildSlot(0), nullptr);
    EXPECT_TRUE(camera.GetParameterOptions(String("Projection"), nullptr).Count() == 0);

    // A setter makes a plain current camera.
    camera.SetFrame(At(1, 2, 3));
    ASSERT_FALSE(camera.GetCurrentCameraSlot().IsEmpty());
    EXPECT_EQ(camera.GetFrame().origin[2], 3.0f);
}

TEST(AnimationCameraTest, NodesAndTheirParameters)
{
    AnimationCamera camera;
    ObjectRef motion;
    motion.InitNew(new InterpolatedMotion());
    EXPECT_EQ(camera.SetChildByName(String("x"), motion, KindCamera), nullptr);
    EXPECT_EQ(camera.SetChildByName(String("x"), ObjectRef(), KindCamera), nullptr);
    EXPECT_EQ(camera.GetNodeCount(), 0u);

    ObjectRef first = Standard(At(0, 0, 0));
    ObjectRef* slot = camera.SetChildByName(String("x"), first, KindCamera);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->Get() == first.Get());
    EXPECT_EQ(camera.GetNode(0).time, 0.0f);
    EXPECT_EQ(camera.GetNode(0).translationSpeed, 0.25f);
    EXPECT_EQ(camera.GetNode(0).rotationSpeed, 0.08726646f);
    ASSERT_FALSE(camera.GetCurrentCameraSlot().IsEmpty());
    EXPECT_FALSE(camera.GetCurrentCameraSlot().Get() == first.Get());
    EXPECT_TRUE(camera.GetCurrentCameraSlot()->GetClassName() == "Standard Camera");

    camera.SetChildByName(String("y"), Standard(At(1, 0, 0)), KindCamera);
    EXPECT_EQ(camera.GetNode(1).time, 1.0f);
    StringArray names = camera.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 12u);
    EXPECT_TRUE(names[9] == "./Node1/Time");
    EXPECT_TRUE(names[11] == "./Node1/Rotation");
    EXPECT_EQ(camera.GetChildCount(), 2u);
    EXPECT_EQ(camera.GetChildSlot(2), nullptr);

    EXPECT_TRUE(SetReal(camera, "./Node1/Translation", 0.5f));
    EXPECT_EQ(ReadReal(camera, "./Node1/Translation"), 0.5f);
    Variant value;
    EXPECT_FALSE(camera.GetParameter(String("./Node2/Time"), value, nullptr));
    EXPECT_FALSE(SetReal(camera, "./Node0/Speed", 1.0f));
    EXPECT_TRUE(camera.GetParameterHelp(String("./Node0/Time"), nullptr) ==
                "The time, translational and rotational speed parameters of the camera at given node.");

    // A node after a negative time is spaced by how far the camera moves.
    SetReal(camera, "./Node1/Time", -5.0f);
    camera.SetChildByName(String("z"), Standard(At(1, 0, 2)), KindCamera);
    EXPECT_NEAR(camera.GetNode(2).time, -5.0f + 8 * 0.033333335f, 1e-5f);

    EXPECT_FALSE(SetText(camera, "Interpolation", "linear"));
    EXPECT_FALSE(camera.SetParameter(String("Interpolation"), Variant::FromInteger(1), nullptr));
    EXPECT_TRUE(ReadText(camera, "Interpolation") == "Spline");
    ASSERT_TRUE(SetText(camera, "Interpolation", "None"));
    EXPECT_TRUE(ReadText(camera, "Interpolation") == "None");
}

TEST(AnimationCameraTest, FrameSelectionText)
{
    AnimationCamera camera;
    const struct {
        const char* text;
        bool accepted;
        const char* readBack;
    } cases[] = {{"3-8,15,17-20", true, "3-8,15,17-20"}, {"", true, ""},      {"4x", false, ""},
                 {" 1 - 2 , 7", true, "1-2,7"},           {"5,x", true, "5"}, {"2,4y", false, "2"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SetText(camera, "Frame Selection", c.text), c.accepted) << c.text;
        EXPECT_TRUE(ReadText(camera, "Frame Selection") == c.readBack) << c.text;
    }
}

TEST(AnimationCameraTest, LinearPathBetweenNodes)
{
    AnimationCamera camera;
    ObjectRef first = Standard(At(0, 0, 0), 2.0f);
    camera.SetChildByName(String(), first, KindCamera);
    camera.SetChildByName(String(), Standard(At(10, 0, 0), 4.0f), KindCamera);
    ASSERT_TRUE(SetText(camera, "Interpolation", "Linear"));
    EXPECT_FALSE(camera.SetParameter(String("Time"), Variant::FromInteger(2), nullptr));

    ASSERT_TRUE(SetReal(camera, "Time", 0.25f));
    EXPECT_NEAR(camera.GetFrame().origin[0], 2.5f, 1e-5f);
    EXPECT_NEAR(camera.FocusDistance(), 2.5f, 1e-5f);
    EXPECT_EQ(camera.GetTime(), 0.25f);
    Frame at;
    camera.GetFrameAtTime(at, 0.0f);
    EXPECT_NEAR(at.origin[0], 2.5f, 1e-5f);

    ASSERT_TRUE(SetReal(camera, "Normalized Time", 0.5f));
    EXPECT_NEAR(camera.GetFrame().origin[0], 5.0f, 1e-5f);
    EXPECT_EQ(ReadReal(camera, "Normalized Time"), 0.5f);

    // After the last node: its frame and focus on the present camera.
    const Object* current = camera.GetCurrentCameraSlot().Get();
    ASSERT_TRUE(SetReal(camera, "Time", 3.0f));
    EXPECT_TRUE(camera.GetCurrentCameraSlot().Get() == current);
    EXPECT_EQ(camera.GetFrame().origin[0], 10.0f);
    EXPECT_EQ(camera.FocusDistance(), 4.0f);

    // Before the first: a fresh clone of the first node camera.
    ASSERT_TRUE(SetReal(camera, "Time", -1.0f));
    EXPECT_FALSE(camera.GetCurrentCameraSlot().Get() == current);
    EXPECT_EQ(camera.GetFrame().origin[0], 0.0f);
    EXPECT_EQ(camera.FocusDistance(), 2.0f);

    // Unprepared spline: the previous node's frame, focus still blended.
    ASSERT_TRUE(SetText(camera, "Interpolation", "Spline"));
    ASSERT_TRUE(SetReal(camera, "Time", 0.5f));
    EXPECT_EQ(camera.GetFrame().origin[0], 0.0f);
    EXPECT_NEAR(camera.FocusDistance(), 3.0f, 1e-5f);
}

TEST(AnimationCameraTest, InitializedSplineMovesAtTheNodeSpeeds)
{
    AnimationCamera camera;
    camera.SetChildByName(String(), Standard(At(0, 0, 0)), KindCamera);
    camera.SetChildByName(String(), Standard(At(10, 0, 0)), KindCamera);
    ASSERT_TRUE(camera.Initialize());
    EXPECT_FALSE(camera.IsClosedPath());
    ASSERT_TRUE(camera.IsSplinePrepared());
    EXPECT_NEAR(camera.GetPoseTangents()[0].x, 10.0f, 1e-4f);
    EXPECT_NEAR(camera.GetPoseTangents()[1].x, 10.0f, 1e-4f);
    EXPECT_EQ(camera.GetNode(0).time, 0.0f);
    EXPECT_NEAR(camera.GetNode(1).time, 30.0f, 1e-4f);
    EXPECT_NEAR(camera.GetCostPerSecond(), 40.0f / 30.0f, 1e-3f);
    for (float t : {3.0f, 15.0f, 27.0f}) {
        ASSERT_TRUE(SetReal(camera, "Time", t));
        EXPECT_NEAR(camera.GetFrame().origin[0], t / 3.0f, 2e-3f) << t;
        EXPECT_NEAR(camera.GetFrame().axisZ[2], 1.0f, 1e-5f);
    }

    // Identical nodes: every step costs 0.001.
    AnimationCamera still;
    still.SetChildByName(String(), Standard(At(1, 1, 1)), KindCamera);
    still.SetChildByName(String(), Standard(At(1, 1, 1)), KindCamera);
    ASSERT_TRUE(still.Initialize());
    EXPECT_NEAR(still.GetCostPerSecond(), 0.4f / 30.0f, 1e-5f);
    EXPECT_NEAR(still.GetNode(1).time, 30.0f, 1e-4f);

    // Node times edited after the preparation cannot make a march run away.
    ASSERT_TRUE(SetReal(camera, "./Node1/Time", 1e30f));
    ASSERT_TRUE(SetReal(camera, "Time", 1e29f));
    EXPECT_NEAR(camera.GetFrame().origin[0], 10.0f, 1e-3f);
}

TEST(AnimationCameraTest, NoneJumpsToTheNearerNode)
{
    AnimationCamera camera;
    camera.SetChildByName(String(), Standard(At(0, 0, 0)), KindCamera);
    camera.SetChildByName(String(), Standard(At(10, 0, 0)), KindCamera);
    SetText(camera, "Interpolation", "None");
    SetReal(camera, "./Node1/Time", 7.0f);
    ASSERT_TRUE(camera.Initialize());
    EXPECT_EQ(camera.GetNode(1).time, 1.0f);
    SetReal(camera, "Time", 0.5f);
    EXPECT_EQ(camera.GetFrame().origin[0], 10.0f);
    SetReal(camera, "Time", 0.49f);
    EXPECT_EQ(camera.GetFrame().origin[0], 0.0f);
}

TEST(AnimationCameraTest, ClosedPathHasEqualEndTangents)
{
    AnimationCamera camera;
    ObjectRef loop = Standard(At(0, 0, 0));
    camera.SetChildByName(String(), loop, KindCamera);
    camera.SetChildByName(String(), Standard(At(10, 0, 0)), KindCamera);
    camera.SetChildByName(String(), Standard(At(10, 10, 0)), KindCamera);
    camera.SetChildByName(String(), loop, KindCamera);
    ASSERT_TRUE(camera.Initialize());
    EXPECT_TRUE(camera.IsClosedPath());
    const auto& tangents = camera.GetPoseTangents();
    EXPECT_NEAR(tangents[0].x, tangents[3].x, 1e-4f);
    EXPECT_NEAR(tangents[0].y, tangents[3].y, 1e-4f);

    // A transform moves the shared camera once and leaves the current one.
    const float before = camera.GetFrame().origin[1];
    camera.ApplyTransform(At(0, 5, 0));
    EXPECT_EQ(static_cast<Camera&>(*loop).GetFrame().origin[1], 5.0f);
    EXPECT_EQ(camera.GetFrame().origin[1], before);
}

TEST(AnimationCameraTest, SettersReachNodeCamerasAndCloneSharesCurrent)
{
    AnimationCamera camera;
    camera.SetChildByName(String(), Standard(At(0, 0, 0)), KindCamera);
    camera.SetChildByName(String(), Standard(At(1, 0, 0)), KindCamera);
    camera.SetChildByName(String(), Standard(At(2, 0, 0)), KindCamera);
    camera.GetChildSlot(1)->Release();
    camera.SetImageSize(64, 48);
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_FALSE(camera.GetChildSlot(i)->IsEmpty());
        EXPECT_EQ(static_cast<Camera&>(*camera.GetNode(i).camera).ImageWidth(), i == 1 ? 0 : 64);
    }
    EXPECT_EQ(camera.ImageWidth(), 64);
    EXPECT_EQ(camera.DepthOfField(), 0.1f);
    float sx = 7, sy = 7;
    EXPECT_FALSE(camera.GetShift(sx, sy));
    EXPECT_EQ(sx, 7.0f);
    EXPECT_FALSE(camera.IsNearClipEnabled());

    ObjectRef copyHolder;
    camera.Clone(copyHolder);
    auto& copy = static_cast<AnimationCamera&>(*copyHolder);
    ASSERT_EQ(copy.GetNodeCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(copy.GetNode(i).camera.Get() == camera.GetNode(i).camera.Get());
    }
    EXPECT_TRUE(copy.GetCurrentCameraSlot().Get() == camera.GetCurrentCameraSlot().Get());
}

TEST(AnimationCameraTest, PoseAngles)
{
    EXPECT_NEAR(CameraPose::AngleDifference(0.1f, 6.2f), CameraPose::kTwoPi - 6.1f, 1e-5f);
    CameraPose a, b, mid;
    a.yaw = 6.2f;
    b.yaw = 0.1f;
    CameraPose::Lerp(mid, a, b, 0.5f);
    EXPECT_NEAR(mid.yaw, 0.0084073f, 1e-4f);

    CameraPose pose;
    pose.x = 1;
    pose.roll = 0.3f;
    pose.pitch = 0.2f;
    pose.yaw = 1.1f;
    const CameraPose back = CameraPose::FromFrame(pose.ToFrame());
    EXPECT_NEAR(back.roll, 0.3f, 1e-5f);
    EXPECT_NEAR(back.pitch, 0.2f, 1e-5f);
    EXPECT_NEAR(back.yaw, 1.1f, 1e-5f);
    EXPECT_EQ(back.x, 1.0f);

    // X axis straight down: roll 0, the yaw from the Y and Z axes.
    Frame down;
    down.axisX[0] = 0;
    down.axisX[2] = -1;
    down.axisZ[0] = 1;
    down.axisZ[2] = 0;
    const CameraPose gimbal = CameraPose::FromFrame(down);
    EXPECT_EQ(gimbal.roll, 0.0f);
    const Frame rebuilt = gimbal.ToFrame();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(rebuilt.axisX[i], down.axisX[i], 1e-5f);
        EXPECT_NEAR(rebuilt.axisY[i], down.axisY[i], 1e-5f);
    }
    EXPECT_NEAR(CameraPose::WrapAngle(-0.5f), CameraPose::kTwoPi - 0.5f, 1e-5f);
    EXPECT_NEAR(CameraPose::WrapAngle(7.0f), 7.0f - CameraPose::kTwoPi, 1e-5f);
}

}  // namespace
}  // namespace mireo
