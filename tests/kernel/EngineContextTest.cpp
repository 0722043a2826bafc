#include <gtest/gtest.h>

#include <cmath>

#include "scene/Environment.h"
#include "kernel/Kernel.h"
#include "core/object/Camera.h"
#include "core/object/IntersectionRecord.h"
#include "scene/Scene.h"
#include "scene/StandardCamera.h"
#include "engines/EngineContext.h"
#include "core/object/RaySegment.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

// A small scene of walls (planes through a point with a normal); answers the
// nearest wall in front of the ray by testing every wall.
class WallEnvironment : public Environment {
public:
    struct Wall {
        double point[3];
        double normal[3];
    };
    void Add(const Wall& wall) { walls_[count_++] = wall; }

    bool Intersect(const RaySegment& ray, IntersectionRecord& hit, float, uint32_t, int32_t) const override
    {
        double nearest = INFINITY;
        for (int w = 0; w < count_; ++w) {
            const Wall& wall = walls_[w];
            double facing = 0.0, distance = 0.0;
            for (int i = 0; i < 3; ++i) {
                facing += ray.further[i] * wall.normal[i];
                distance += (wall.point[i] - ray.origin[i]) * wall.normal[i];
            }
            const double t = facing != 0.0 ? distance / facing : -1.0;
            if (t > 0.0 && t < nearest) nearest = t;
        }
        if (!(nearest < INFINITY)) return false;
        for (int i = 0; i < 3; ++i) hit.position[i] = ray.origin[i] + nearest * ray.further[i];
        return true;
    }

private:
    Wall walls_[4];
    int count_ = 0;
};

class EngineContextTest : public testing::Test {
protected:
    void SetUp() override
    {
        kernelRef_.InitNew(new Kernel());
        kernel_ = static_cast<Kernel*>(kernelRef_.Get());
        walls_ = new WallEnvironment();
        kernel_->GetActiveModule(ListEnvironments).InitNew(walls_);
    }
    // A Standard Camera in the slot at the position looking along the direction.
    StandardCamera& PlaceCamera(ObjectRef& slot, const float position[3], const float direction[3], bool autoFocus)
    {
        auto* camera = new StandardCamera();
        slot.ResetNew(camera);
        Frame frame;
        camera->SetFrame(MakeFrameFromPositionAndDirection(frame, position, direction));
        camera->SetAutoFocus(autoFocus);
        camera->SetFocusDistance(1.0f);
        return *camera;
    }
    ObjectRef& SceneCameraSlot() { return static_cast<Scene&>(kernel_->EnsureCurrentScene()).activeCamera; }

    ObjectRef kernelRef_;
    Kernel* kernel_ = nullptr;
    WallEnvironment* walls_ = nullptr;
};

struct FocusCase {
    float position[3];
    float direction[3];
    float expected;
};
void PrintTo(const FocusCase& c, std::ostream* os) { *os << CaseText(c.position[0], c.position[1], c.position[2], "towards", c.direction[0], c.direction[1], c.direction[2]); }

class AutoFocusDistanceTest : public EngineContextTest, public testing::WithParamInterface<FocusCase> {};

TEST_P(AutoFocusDistanceTest, FocusesOnTheNearestSurfaceAlongTheViewingAxis)
{
    walls_->Add({{6.0, 0.0, 0.0}, {1.0, 0.0, 0.0}});
    walls_->Add({{9.0, 0.0, 0.0}, {1.0, 0.0, 0.0}});
    walls_->Add({{0.0, -4.0, 0.0}, {0.0, 1.0, 0.0}});
    const FocusCase& c = GetParam();
    StandardCamera& camera = PlaceCamera(SceneCameraSlot(), c.position, c.direction, true);

    EngineContext context(kernel_);
    EXPECT_TRUE(context.ApplyAutoFocus(0.0f));
    EXPECT_NEAR(camera.FocusDistance(), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoFocusDistanceTest,
                         testing::Values(FocusCase{{1.0f, 2.0f, 3.0f}, {1.0f, 0.0f, 0.0f}, 5.0f},
                                         FocusCase{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, 6.0f * std::sqrt(2.0f)},
                                         FocusCase{{0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 4.0f},
                                         FocusCase{{7.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 1.0f}));

TEST_F(EngineContextTest, WithoutAutoFocusOrAHitTheFocusStays)
{
    walls_->Add({{6.0, 0.0, 0.0}, {1.0, 0.0, 0.0}});
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float towardsWall[3] = {1.0f, 0.0f, 0.0f};
    const float away[3] = {-1.0f, 0.0f, 0.0f};
    EngineContext context(kernel_);

    StandardCamera& off = PlaceCamera(SceneCameraSlot(), origin, towardsWall, false);
    EXPECT_FALSE(context.ApplyAutoFocus(0.0f));
    EXPECT_EQ(off.FocusDistance(), 1.0f);

    StandardCamera& missing = PlaceCamera(SceneCameraSlot(), origin, away, true);
    EXPECT_FALSE(context.ApplyAutoFocus(0.0f));
    EXPECT_EQ(missing.FocusDistance(), 1.0f);
}

TEST_F(EngineContextTest, EmptySlotsGetABareCameraAndAnEmptyEnvironment)
{
    kernel_->GetActiveModule(ListEnvironments).Release();
    EngineContext context(kernel_);
    EXPECT_FALSE(context.ApplyAutoFocus(0.0f));
    ASSERT_TRUE(SceneCameraSlot());
    EXPECT_EQ(SceneCameraSlot()->GetKind(), KindCamera);
    EXPECT_FALSE(SceneCameraSlot()->GetClassName() == "Standard Camera");

    // An auto-focus camera in a kernel without an environment: an empty one
    // is made, which hits nothing.
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float axis[3] = {0.0f, 0.0f, 1.0f};
    StandardCamera& camera = PlaceCamera(SceneCameraSlot(), origin, axis, true);
    EXPECT_FALSE(context.ApplyAutoFocus(0.0f));
    ASSERT_TRUE(kernel_->GetActiveModule(ListEnvironments));
    EXPECT_EQ(kernel_->GetActiveModule(ListEnvironments)->GetKind(), KindEnvironment);
    EXPECT_EQ(camera.FocusDistance(), 1.0f);
}

TEST_F(EngineContextTest, AJobBringsItsOwnCameraAndKernel)
{
    walls_->Add({{0.0, 0.0, 3.0}, {0.0, 0.0, 1.0}});
    EngineContext context;  // no kernel of its own
    context.job.InitNew(new RenderJob());
    EXPECT_EQ(context.GetKernel(), nullptr);
    EXPECT_EQ(context.GetCameraSlot(), &context.job->camera);

    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float axis[3] = {0.0f, 0.0f, 1.0f};
    StandardCamera& camera = PlaceCamera(context.job->camera, origin, axis, true);
    EXPECT_FALSE(context.ApplyAutoFocus(0.0f));  // a job without a kernel cannot look
    EXPECT_EQ(camera.FocusDistance(), 1.0f);

    context.job->kernel = kernelRef_;
    EXPECT_EQ(context.GetKernel(), kernel_);
    EXPECT_TRUE(context.ApplyAutoFocus(0.0f));
    EXPECT_FLOAT_EQ(camera.FocusDistance(), 3.0f);
    EXPECT_FALSE(kernel_->GetCurrentScene());  // the scene's camera was not needed
}

TEST(EngineContextNoKernelTest, AContextWithoutKernelOrJobAnswersFalse)
{
    EngineContext context;
    EXPECT_EQ(context.GetCameraSlot(), nullptr);
    EXPECT_FALSE(context.ApplyAutoFocus(0.0f));
}

}  // namespace
}  // namespace mireo
