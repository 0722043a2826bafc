#include "core/object/Camera.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "core/object/PositionModifier.h"
#include "core/object/ValueModifier.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

// A camera whose setters store their values, as the camera modules' do.
class StoringCamera : public Camera {
public:
    StoringCamera(int32_t width = 0, int32_t height = 0) : width_(width), height_(height) {}
    int32_t ImageWidth() const override { return width_; }
    int32_t ImageHeight() const override { return height_; }
    float FocusDistance() const override { return focus; }
    void SetFocusDistance(float distance) override { focus = distance; }
    float DepthOfField() const override { return depth; }
    void SetDepthOfField(float value) override { depth = value; }

    float focus = 1.0f;
    float depth = 0.1f;

private:
    int32_t width_;
    int32_t height_;
};

// A motion at a fixed position that records the transforms applied to it.
class FixedMotion : public PositionModifier {
public:
    FixedMotion(float x, float y, float z) : position_{x, y, z} {}
    Frame& FrameAtTime(Frame& out, float) const override
    {
        out = Frame::Identity;
        for (int i = 0; i < 3; ++i) out.origin[i] = position_[i];
        return out;
    }
    void ApplyTransform(const Frame& t) override { applied.push_back(t); }
    std::vector<Frame> applied;

private:
    float position_[3];
};

// A value that answers a constant and records its scale factors.
class ConstantValue : public ValueModifier {
public:
    explicit ConstantValue(float value) : value_(value) {}
    float ModifyValue(float, float) const override { return value_; }
    void Scale(float factor) override { factors.push_back(factor); }
    std::vector<float> factors;

private:
    float value_;
};

template <class T, class... Args>
T* Attach(ObjectRef& slot, Args... args)
{
    T* object = new T(args...);
    slot.ResetNew(object);
    return object;
}

Frame Scaled(float s, float x, float y, float z)
{
    return Frame{{s, 0, 0}, {0, s, 0}, {0, 0, s}, {x, y, z}, FrameMode::Orthogonal};
}

TEST(CameraTest, BaseAnswers)
{
    Camera camera;
    EXPECT_EQ(camera.GetKind(), 12);
    EXPECT_TRUE(camera.GetClassName() == "Camera");
    EXPECT_EQ(camera.RenderWidth(), 0);
    EXPECT_EQ(camera.RenderHeight(), 0);
    EXPECT_EQ(camera.ResolutionWidth(), 0);
    EXPECT_EQ(camera.ImageHeight(), 0);
    int32_t x = 0, y = 0;
    EXPECT_TRUE(camera.GetSupersampling(x, y));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(camera.FocusDistance(), 1.0f);
    EXPECT_EQ(camera.DepthOfField(), 0.1f);
    EXPECT_EQ(camera.FNumber(), 1.0f);
    EXPECT_EQ(camera.PixelSize(), 0.0f);
    EXPECT_EQ(camera.LensSampleCount(), 1);
    const float far[3] = {0, 0, 5};
    EXPECT_EQ(camera.DefocusRadius(far, Frame::Identity), 0.0f);
    EXPECT_TRUE(camera.HasLens());
    EXPECT_FALSE(camera.AutoFocus());
    EXPECT_EQ(camera.ShutterTime(), 0.0f);
    EXPECT_FALSE(camera.IsNearClipEnabled());
    EXPECT_FALSE(camera.IsFarClipEnabled());
    EXPECT_EQ(camera.NearClipDistance(), 1.0f);
    EXPECT_EQ(camera.FarClipDistance(), 1000.0f);
    EXPECT_TRUE(camera.GetSections() == nullptr);
    EXPECT_EQ(camera.GetTime(), 0.0f);
    float filmWidth = 7, filmHeight = 7, focal = 7;
    EXPECT_FALSE(camera.GetFilmSize(filmWidth, filmHeight, focal));
    EXPECT_EQ(filmWidth, 7.0f);
    const float point[3] = {1, 2, 3};
    float lens[3] = {1, 2, 3};
    float projected[2] = {7, 7};
    EXPECT_FALSE(camera.ProjectPoint(point, Frame::Identity));
    EXPECT_FALSE(camera.ProjectPointThroughLens(point, Frame::Identity, lens, projected));
    EXPECT_EQ(camera.PointDepth(point, Frame::Identity), 0.0f);
    EXPECT_EQ(camera.GetFrame().mode, FrameMode::Orthonormal);
    EXPECT_EQ(camera.UpVector()[2], 1.0f);

    // The base setters change nothing.
    camera.SetFocusDistance(9.0f);
    camera.SetDepthOfField(9.0f);
    camera.SetImageSize(100, 100);
    EXPECT_EQ(camera.FocusDistance(), 1.0f);
    EXPECT_EQ(camera.DepthOfField(), 0.1f);
    EXPECT_EQ(camera.RenderWidth(), 0);
}

TEST(CameraTest, EverythingIsSharpWhateverTheTime)
{
    Camera camera;
    for (float time : {-1.0f, 0.0f, 12.5f}) {
        EXPECT_EQ(camera.NearSharpDistanceAtTime(time), 0.0f);
        EXPECT_EQ(camera.FarSharpDistanceAtTime(time), FLT_MAX);
    }
}

struct RectangleCase {
    int32_t width, height;
    int32_t x0, y0, x1, y1;
};
void PrintTo(const RectangleCase& c, std::ostream* os) { *os << CaseText(c.width, "x", c.height); }

class RenderRectangleTest : public testing::TestWithParam<RectangleCase> {};

TEST_P(RenderRectangleTest, PutsZeroOnTheMinimumSideOfAPositiveSize)
{
    const RectangleCase& c = GetParam();
    StoringCamera camera(c.width, c.height);
    int32_t x0, y0, x1, y1;
    camera.GetRenderRectangle(x0, y0, x1, y1);
    EXPECT_EQ(x0, c.x0);
    EXPECT_EQ(y0, c.y0);
    EXPECT_EQ(x1, c.x1);
    EXPECT_EQ(y1, c.y1);
    EXPECT_EQ(camera.RenderWidth(), std::abs(c.width));
    EXPECT_EQ(camera.RenderHeight(), std::abs(c.height));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RenderRectangleTest,
                         testing::Values(RectangleCase{640, 480, 0, 0, 640, 480},
                                         RectangleCase{-640, 480, -640, 0, 0, 480},
                                         RectangleCase{640, -480, 0, -480, 640, 0},
                                         RectangleCase{0, 0, 0, 0, 0, 0}));

void ExpectFixedRay(const RaySegment& ray)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ray.origin[i], 0.0);
        EXPECT_EQ(ray.end[i], 1.0);
        EXPECT_EQ(ray.further[i], 1.0);
    }
    EXPECT_EQ(ray.kind, 0);
    EXPECT_EQ(ray.unbounded, 0);
}

TEST(CameraTest, RaysOfThePinholeBase)
{
    Camera camera;
    Frame frame = Frame::Identity;
    frame.origin[0] = 4.0f;
    frame.origin[1] = 5.0f;
    RaySegment ray;
    ray.kind = 9;
    ExpectFixedRay(camera.GenerateRay(ray, 0.3f, 0.7f, frame));
    ray.unbounded = 1;
    ExpectFixedRay(camera.GenerateStratifiedLensRay(ray, 3, 0.3f, 0.7f, frame, nullptr));

    float x = 0.5f, y = 0.5f;
    ray = RaySegment{};
    ray.kind = 5;
    EXPECT_EQ(&camera.GenerateLensRay(ray, &x, &y, frame, nullptr, nullptr), &ray);
    ExpectFixedRay(ray);
    float lens[3] = {0, 0, 0};
    camera.GenerateLensRay(ray, &x, &y, frame, nullptr, lens);
    EXPECT_EQ(lens[0], 4.0f);
    EXPECT_EQ(lens[1], 5.0f);
    float point[3];
    camera.LensPoint(point, frame, nullptr);
    EXPECT_EQ(x, 0.5f);  // no jitter
    EXPECT_EQ(point[0], 4.0f);
}

// A camera whose ray starts at the pixel position in the camera frame.
class PixelRayCamera : public Camera {
public:
    RaySegment& GenerateRay(RaySegment& out, float x, float y, const Frame& cameraFrame) const override
    {
        out = RaySegment{};
        out.origin[0] = x + cameraFrame.origin[0];
        out.origin[1] = y + cameraFrame.origin[1];
        return out;
    }
};

TEST(CameraTest, RayAtTimeIsTheRayOfTheCameraWhateverTheTime)
{
    Frame frame = Frame::Identity;
    frame.origin[0] = 4.0f;
    RaySegment ray;
    ray.kind = 9;
    Camera base;
    EXPECT_EQ(&base.GenerateRayAtTime(ray, 0.5f, 0.3f, 0.7f, frame), &ray);
    ExpectFixedRay(ray);

    // A camera's own rays are taken, at any time.
    PixelRayCamera camera;
    for (float time : {0.0f, 0.25f, -3.0f, 1e6f}) {
        camera.GenerateRayAtTime(ray, time, 0.5f, 2.0f, frame);
        EXPECT_EQ(ray.origin[0], 4.5) << time;
        EXPECT_EQ(ray.origin[1], 2.0) << time;
    }
}

TEST(CameraTest, SetFrameKeepsRigidFrames)
{
    Camera camera;
    camera.SetFrame(Scaled(2.0f, 1, 2, 3));
    const Frame& stored = camera.GetFrame();
    EXPECT_EQ(stored.mode, FrameMode::Orthonormal);
    EXPECT_FLOAT_EQ(stored.axisX[0], 1.0f);
    EXPECT_FLOAT_EQ(stored.axisY[1], 1.0f);
    EXPECT_FLOAT_EQ(stored.axisZ[2], 1.0f);
    EXPECT_EQ(stored.origin[2], 3.0f);

    // Mode 0 and 1 frames are stored word for word, whatever their axes.
    const Frame zero{{5, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, FrameMode::Identity};
    camera.SetFrame(zero);
    EXPECT_EQ(camera.GetFrame().axisX[0], 5.0f);
    EXPECT_EQ(camera.GetFrame().mode, FrameMode::Identity);

    // A general frame keeps the direction of its third axis.
    const Frame general{{1, 1, 0}, {0, 2, 0}, {0, 3, 4}, {0, 0, 0}, FrameMode::General};
    camera.SetFrame(general);
    EXPECT_EQ(camera.GetFrame().mode, FrameMode::Orthonormal);
    EXPECT_FLOAT_EQ(camera.GetFrame().axisZ[1], 0.6f);
    EXPECT_FLOAT_EQ(camera.GetFrame().axisZ[2], 0.8f);
}

TEST(CameraTest, ApplyTransformWithATranslationMovesOnlyTheFrameAndTarget)
{
    StoringCamera camera;
    camera.focus = 3.0f;
    FixedMotion* motion = Attach<FixedMotion>(camera.MotionSlot(), 0.0f, 0.0f, 0.0f);
    FixedMotion* target = Attach<FixedMotion>(camera.TargetMotionSlot(), 0.0f, 0.0f, 0.0f);
    ConstantValue* focus = Attach<ConstantValue>(camera.FocusDistanceModifierSlot(), 2.0f);
    Frame translation = Frame::Identity;
    translation.origin[1] = 4.0f;
    camera.ApplyTransform(translation);
    EXPECT_EQ(camera.GetFrame().origin[1], 4.0f);
    EXPECT_EQ(camera.focus, 3.0f);
    EXPECT_TRUE(motion->applied.empty());
    EXPECT_TRUE(focus->factors.empty());
    ASSERT_EQ(target->applied.size(), 1u);
    EXPECT_EQ(target->applied[0].origin[1], 4.0f);
}

TEST(CameraTest, ApplyTransformWithAScaleRescalesMotionAndFocus)
{
    StoringCamera camera;
    camera.focus = 3.0f;
    FixedMotion* motion = Attach<FixedMotion>(camera.MotionSlot(), 0.0f, 0.0f, 0.0f);
    ConstantValue* focus = Attach<ConstantValue>(camera.FocusDistanceModifierSlot(), 2.0f);
    camera.ApplyTransform(Scaled(2.0f, 1, 0, 0));
    EXPECT_FLOAT_EQ(camera.focus, 6.0f);
    ASSERT_EQ(focus->factors.size(), 1u);
    EXPECT_FLOAT_EQ(focus->factors[0], 2.0f);
    EXPECT_EQ(camera.GetFrame().mode, FrameMode::Orthonormal);
    EXPECT_EQ(camera.GetFrame().origin[0], 1.0f);
    // The motion takes the scale the rigid frame could not hold.
    ASSERT_EQ(motion->applied.size(), 1u);
    EXPECT_FLOAT_EQ(motion->applied[0].axisX[0], 2.0f);
    EXPECT_FLOAT_EQ(motion->applied[0].axisZ[2], 2.0f);
    EXPECT_NEAR(motion->applied[0].origin[0], 0.0f, 1e-6f);
}

TEST(CameraTest, SwapYZTurnsYIntoZ)
{
    Camera camera;
    Frame placed = Frame::Identity;
    placed.origin[0] = 1.0f;
    placed.origin[1] = 2.0f;
    placed.origin[2] = 3.0f;
    camera.SetFrame(placed);
    camera.SwapYZ();
    const Frame& frame = camera.GetFrame();
    EXPECT_EQ(frame.origin[0], 1.0f);
    EXPECT_EQ(frame.origin[1], -3.0f);
    EXPECT_EQ(frame.origin[2], 2.0f);
    EXPECT_EQ(frame.axisY[2], 1.0f);
    EXPECT_EQ(frame.axisZ[1], -1.0f);
    EXPECT_EQ(frame.mode, FrameMode::Orthonormal);
}

TEST(CameraTest, UpdateMotionPrefersTheFocusModifierOverTheTarget)
{
    StoringCamera camera;
    Attach<ConstantValue>(camera.FocusDistanceModifierSlot(), 7.0f);
    Attach<FixedMotion>(camera.TargetMotionSlot(), 0.0f, 0.0f, 5.0f);
    camera.UpdateMotion(1.0f);
    EXPECT_EQ(camera.focus, 7.0f);
    EXPECT_EQ(camera.depth, 0.1f);
}

TEST(CameraTest, UpdateMotionFocusesOnTheTarget)
{
    struct Case {
        float camera[3];
        float target[3];
        bool withMotion;
        float distance;
    };
    const Case cases[] = {
        {{0, 0, 0}, {3, 4, 0}, false, 5.0f},
        {{1, 1, 1}, {1, 1, 6}, false, 5.0f},
        // With a motion, the motion's position is carried through the frame.
        {{1, 0, 0}, {3, 4, 0}, true, 5.0f},
    };
    for (const Case& c : cases) {
        StoringCamera camera;
        Frame frame = Frame::Identity;
        for (int i = 0; i < 3; ++i) frame.origin[i] = c.camera[i];
        camera.SetFrame(frame);
        if (c.withMotion) {
            Attach<FixedMotion>(camera.MotionSlot(), -1.0f, 0.0f, 0.0f);
        }
        Attach<FixedMotion>(camera.TargetMotionSlot(), c.target[0], c.target[1], c.target[2]);
        camera.UpdateMotion(0.0f);
        EXPECT_FLOAT_EQ(camera.focus, c.distance);
    }
}

TEST(CameraTest, UpdateMotionSetsDepthOfFieldFromItsModifier)
{
    StoringCamera camera;
    camera.UpdateMotion(2.0f);
    EXPECT_EQ(camera.focus, 1.0f);
    EXPECT_EQ(camera.depth, 0.1f);
    Attach<ConstantValue>(camera.DepthOfFieldModifierSlot(), 0.25f);
    camera.UpdateMotion(2.0f);
    EXPECT_EQ(camera.focus, 1.0f);
    EXPECT_EQ(camera.depth, 0.25f);

    // The base camera ignores the values.
    Camera base;
    Attach<ConstantValue>(base.DepthOfFieldModifierSlot(), 0.25f);
    Attach<ConstantValue>(base.FocusDistanceModifierSlot(), 9.0f);
    base.UpdateMotion(0.0f);
    EXPECT_EQ(base.FocusDistance(), 1.0f);
    EXPECT_EQ(base.DepthOfField(), 0.1f);
}

class Tracked : public Object {
public:
    Tracked(std::vector<std::string>* log, const char* name) : log_(log), name_(name) {}
    ~Tracked() override { log_->push_back(name_); }

private:
    std::vector<std::string>* log_;
    const char* name_;
};

TEST(CameraTest, DestructionReleasesInReverseOrder)
{
    std::vector<std::string> log;
    {
        ObjectRef camera;
        camera.InitNew(new Camera());
        auto& c = static_cast<Camera&>(*camera);
        c.MotionSlot().InitNew(new Tracked(&log, "motion"));
        c.TargetMotionSlot().InitNew(new Tracked(&log, "target"));
        c.FocusDistanceModifierSlot().InitNew(new Tracked(&log, "focus"));
        c.DepthOfFieldModifierSlot().InitNew(new Tracked(&log, "depth"));
        c.InterfaceAppearanceSlot().InitNew(new Tracked(&log, "appearance"));
        EXPECT_EQ(camera->GetCountWord(), 6u);
    }
    const std::vector<std::string> expected = {"appearance", "depth", "focus", "target", "motion"};
    EXPECT_EQ(log, expected);
}

TEST(CameraTest, SharedDefaultCamera)
{
    Camera& shared = SharedDefaultCamera();
    EXPECT_EQ(shared.GetKind(), 12);
    EXPECT_EQ(shared.GetCountWord(), 0u);
    EXPECT_EQ(shared.GetFrame().mode, FrameMode::Orthonormal);
    ObjectRef empty;
    EXPECT_EQ(&OrDefault<Camera>(empty), &shared);
}

}  // namespace
}  // namespace mireo
