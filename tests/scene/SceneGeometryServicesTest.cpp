#include <gtest/gtest.h>

#include "core/object/Plane.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {
namespace {

// A mesh-free surface with a fixed box.
class BoxSurface : public Surface {
public:
    bool GetBoundingBox(float minimum[3], float maximum[3]) const override
    {
        for (int k = 0; k < 3; ++k) {
            minimum[k] = 2.0f;
            maximum[k] = 4.0f + float(k);
        }
        return true;
    }
};

TEST(CenterPivots, RecentresSurfacesAtEveryLevel)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    ObjectRef group = MakeNamed<Model>("Group");  // no surface: left alone
    ObjectRef child = MakeNamed<Model>("Child");
    AsModel(child).SurfaceSlot().InitNew(new BoxSurface());
    AsModel(group).ChildModels().Append(child);
    s.models.Append(group);
    s.models.Append(ObjectRef());
    Scene::CenterPivots(s, s.models);
    EXPECT_FALSE(AsModel(group).SurfaceSlot());
    ASSERT_TRUE(s.models[1]);  // an empty slot got a default model
    EXPECT_FALSE(AsModel(s.models[1]).SurfaceSlot());
    const Frame& pivot = static_cast<Surface&>(*AsModel(child).SurfaceSlot()).frame;
    EXPECT_FLOAT_EQ(pivot.origin[0], 3.0f);
    EXPECT_FLOAT_EQ(pivot.origin[1], 3.5f);
    EXPECT_FLOAT_EQ(pivot.origin[2], 4.0f);
    EXPECT_FLOAT_EQ(pivot.axisY[1], 1.0f);
}

TEST(SceneScale, ScalesEveryModelAboutTheOrigin)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    ObjectRef model = MakeNamed<Model>("M");
    Frame placed = Frame::Identity;
    placed.origin[0] = 1.0f;
    placed.origin[2] = -2.0f;
    AsModel(model).SetFrame(placed);
    s.models.Append(model);
    EXPECT_TRUE(s.Scale(2.5f));
    const Frame& frame = AsModel(model).GetFrame();
    EXPECT_FLOAT_EQ(frame.origin[0], 2.5f);
    EXPECT_FLOAT_EQ(frame.origin[2], -5.0f);
    EXPECT_FLOAT_EQ(frame.axisX[0], 2.5f);
    EXPECT_EQ(frame.mode, FrameMode::Orthogonal);
    EXPECT_TRUE(s.Scale(1.0f));  // still applied: the mode stays orthogonal
    EXPECT_EQ(AsModel(model).GetFrame().mode, FrameMode::Orthogonal);
}

}  // namespace
}  // namespace mireo
