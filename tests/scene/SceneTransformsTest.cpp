#include <gtest/gtest.h>

#include <cmath>

#include "tests/scene/SceneTestBoxes.h"

namespace mireo {
namespace {

void ExpectPoint(const float actual[3], float x, float y, float z)
{
    EXPECT_FLOAT_EQ(actual[0], x);
    EXPECT_FLOAT_EQ(actual[1], y);
    EXPECT_FLOAT_EQ(actual[2], z);
}

// One cube model spanning x 2..4, y -1..1, z 3..5, a model without a
// surface at (7, 7, 7), a light and a camera at (1, 2, 3), and a model proxy
// at (5, 5, 5).
struct SmallScene {
    SmallScene()
    {
        s.models.Append(CubeModel("box", 3, 0, 4));
        s.models.Append(MakeNamed<Model>("empty"));
        Frame frame = Frame::Identity;
        frame.origin[0] = 7;
        frame.origin[1] = 7;
        frame.origin[2] = 7;
        AsModel(s.models[1]).SetFrame(frame);
        s.lights.Append(MakeNamed<Light>("lamp"));
        s.cameras.Append(MakeNamed<Camera>("view"));
        frame.origin[0] = 1;
        frame.origin[1] = 2;
        frame.origin[2] = 3;
        AsLight(s.lights[0]).frame = frame;
        static_cast<Camera&>(*s.cameras[0]).SetFrame(frame);
        s.modelProxies.Append(CubeModel("proxy", 5, 5, 5));
    }
    const float* ModelOrigin(uint32_t i) const { return AsModel(s.models[i]).GetFrame().origin; }
    const float* LightOrigin() const { return AsLight(s.lights[0]).frame.origin; }
    const float* CameraOrigin() const { return static_cast<Camera&>(*s.cameras[0]).GetFrame().origin; }

    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
};

TEST(SceneTransforms, MoveToOriginAndToGroundMoveEveryPlacedObject)
{
    const struct {
        const char* name;
        bool (Scene::*move)();
        float dx, dy, dz;
        float boxMin[3], boxMax[3];
    } cases[] = {
        {"origin", &Scene::MoveToOrigin, -3, 0, -4, {-1, -1, -1}, {1, 1, 1}},
        {"ground", &Scene::MoveToGround, 0, 0, -3, {2, -1, 0}, {4, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmallScene small;
        ASSERT_TRUE((small.s.*c.move)());
        ExpectPoint(small.ModelOrigin(0), 3 + c.dx, c.dy, 4 + c.dz);
        // The model without a box moves along but does not count.
        ExpectPoint(small.ModelOrigin(1), 7 + c.dx, 7 + c.dy, 7 + c.dz);
        ExpectPoint(small.LightOrigin(), 1 + c.dx, 2 + c.dy, 3 + c.dz);
        ExpectPoint(small.CameraOrigin(), 1 + c.dx, 2 + c.dy, 3 + c.dz);
        ExpectPoint(AsModel(small.s.modelProxies[0]).GetFrame().origin, 5, 5, 5);
        float lo[3], hi[3];
        ASSERT_TRUE(small.s.GetBoundingBox(lo, hi));
        ExpectPoint(lo, c.boxMin[0], c.boxMin[1], c.boxMin[2]);
        ExpectPoint(hi, c.boxMax[0], c.boxMax[1], c.boxMax[2]);
    }
}

TEST(SceneTransforms, MovesNeedAModelWithABox)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    s.lights.Append(MakeNamed<Light>("lamp"));
    EXPECT_FALSE(s.MoveToOrigin());
    EXPECT_FALSE(s.MoveToGround());
    s.models.Append(MakeNamed<Model>("no surface"));
    s.models.Append(ObjectRef());  // read as a default model, no box
    EXPECT_FALSE(s.MoveToOrigin());
    EXPECT_FALSE(s.MoveToGround());
    ExpectPoint(AsLight(s.lights[0]).frame.origin, 0, 0, 0);
    EXPECT_FALSE(s.models[1]);
}

TEST(SceneTransforms, TransformModelsFillsEmptySlotsAndCarriesChildren)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    ObjectRef group = MakeNamed<Model>("group");
    ObjectRef child = CubeModel("child", 1, 1, 1);
    AsModel(group).ChildModels().Append(child);
    s.models.Append(group);
    s.models.Append(ObjectRef());
    s.lights.Append(ObjectRef());
    s.cameras.Append(ObjectRef());
    Frame t = Frame::Identity;
    t.origin[2] = 10;
    s.TransformModels(t);
    ExpectPoint(AsModel(child).GetFrame().origin, 1, 1, 11);
    ASSERT_TRUE(s.models[1] && s.lights[0] && s.cameras[0]);
    ExpectPoint(AsModel(s.models[1]).GetFrame().origin, 0, 0, 10);
    ExpectPoint(AsLight(s.lights[0]).frame.origin, 0, 0, 10);
}

TEST(SceneTransforms, SwapYZTurnsYOntoZAndMarksModels)
{
    SmallScene small;
    Scene& s = small.s;
    Frame frame = Frame::Identity;
    frame.mode = FrameMode::Identity;
    frame.origin[0] = 1;
    frame.origin[1] = 2;
    frame.origin[2] = 3;
    ObjectRef child = MakeNamed<Model>("child");
    AsModel(s.models[1]).SetFrame(frame);
    AsModel(s.models[1]).ChildModels().Append(child);
    ASSERT_TRUE(s.SwapYZ(1));
    const Frame& swapped = AsModel(s.models[1]).GetFrame();
    ExpectPoint(swapped.axisX, 1, 0, 0);
    ExpectPoint(swapped.axisY, 0, 0, 1);
    ExpectPoint(swapped.axisZ, 0, -1, 0);
    ExpectPoint(swapped.origin, 1, -3, 2);
    EXPECT_EQ(swapped.mode, FrameMode::Orthonormal);
    EXPECT_NE(AsModel(s.models[1]).GetFlags() & Model::kSwappedYZBit, 0u);
    EXPECT_NE(AsModel(child).GetFlags() & Model::kSwappedYZBit, 0u);
    ExpectPoint(AsModel(child).GetFrame().axisY, 0, 0, 1);
    ExpectPoint(small.LightOrigin(), 1, -3, 2);
    ExpectPoint(small.CameraOrigin(), 1, -3, 2);
    ExpectPoint(AsModel(s.modelProxies[0]).GetFrame().origin, 5, 5, 5);
    // The box x 2..4, y -1..1, z 3..5 now spans y -5..-3 and z -1..1.
    float lo[3], hi[3];
    ASSERT_TRUE(s.GetBoundingBox(lo, hi));
    ExpectPoint(lo, 2, -5, -1);
    ExpectPoint(hi, 4, -3, 1);
    // Twice is a half turn; four times restores the frames, the mark stays.
    s.SwapYZ(1);
    ExpectPoint(small.LightOrigin(), 1, -2, -3);
    s.SwapYZ(1);
    s.SwapYZ(0);
    ExpectPoint(small.ModelOrigin(0), 3, 0, 4);
    ExpectPoint(small.CameraOrigin(), 1, 2, 3);
    EXPECT_NE(AsModel(s.models[0]).GetFlags() & Model::kSwappedYZBit, 0u);
}

TEST(SceneTransforms, UpdateSkyTakesTheNamedLightIgnoringCase)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    s.lights.Append(MakeNamed<Light>("lamp"));
    EXPECT_FALSE(s.UpdateSky("sun"));
    s.lights.Append(MakeNamed<Light>("SuN"));
    GlobalSettings& sky = s.EnsureGlobalSettings();
    ASSERT_TRUE(s.UpdateSky("sun"));
    EXPECT_FLOAT_EQ(sky.physicalSky.sunPolarAngle, float(M_PI));

    // A sun light tilted towards +x over a sky frame of mode 3 whose axes are
    // dependent: the direction goes on unconverted.
    Frame& light = AsLight(s.lights[1]).frame;
    light.axisZ[0] = -1;
    light.axisZ[2] = 0;
    sky.frame.mode = FrameMode::General;
    sky.frame.axisY[0] = 1;
    sky.frame.axisY[1] = 0;
    ASSERT_TRUE(s.UpdateSky("SUN"));
    EXPECT_FLOAT_EQ(sky.physicalSky.sunPolarAngle, float(M_PI / 2));
    EXPECT_FLOAT_EQ(sky.physicalSky.sunAzimuth, float(-M_PI / 2));
}

}  // namespace
}  // namespace mireo
