#include "scene/StandardCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/runtime/MersenneTwister.h"
#include "core/object/PositionModifier.h"
#include "core/object/Variant.h"
#include "scene/InterpolatedValue.h"
#include "shading/Sampler.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

// Hands out the given values in order (0.5 after them) and counts the 2D
// draws.
class ScriptedSampler : public Sampler {
public:
    explicit ScriptedSampler(std::vector<float> values = {}) : values_(std::move(values)) {}
    float NextValue() override { return next_ < values_.size() ? values_[next_++] : 0.5f; }
    void Next2D(float& a, float& b) override
    {
        ++draws;
        Sampler::Next2D(a, b);
    }
    int draws = 0;

private:
    std::vector<float> values_;
    size_t next_ = 0;
};

// A motion at a fixed position.
class FixedMotion : public PositionModifier {
public:
    FixedMotion(float x, float y, float z) : position_{x, y, z} {}
    Frame& FrameAtTime(Frame& out, float) const override
    {
        out = Frame::Identity;
        for (int i = 0; i < 3; ++i) out.origin[i] = position_[i];
        return out;
    }
    void Clone(ObjectRef& out) const override { out.ResetNew(new FixedMotion(*this)); }

private:
    float position_[3];
};

void Set(StandardCamera& camera, const char* name, const Variant& value)
{
    ASSERT_TRUE(camera.SetParameter(String(name), value, nullptr)) << name;
}

void SetProjection(StandardCamera& camera, const char* projection)
{
    Set(camera, "Projection", Variant::FromText(projection));
}

// A rigid frame turned about a skew axis and moved away from the origin.
Frame SkewFrame()
{
    const float c = std::cos(0.7f), s = std::sin(0.7f);
    Frame frame{{c, s, 0}, {-s, c, 0}, {0, 0, 1}, {1.5f, -2.0f, 3.0f}, FrameMode::Orthonormal};
    const Frame tilt{{1, 0, 0}, {0, std::cos(0.4f), std::sin(0.4f)}, {0, -std::sin(0.4f), std::cos(0.4f)},
                     {0, 0, 0}, FrameMode::Orthonormal};
    return frame * tilt;
}

void ExpectDirection(const RaySegment& ray, float x, float y, float z, float tolerance = 1e-6f)
{
    EXPECT_NEAR(ray.further[0], x, tolerance);
    EXPECT_NEAR(ray.further[1], y, tolerance);
    EXPECT_NEAR(ray.further[2], z, tolerance);
    EXPECT_EQ(ray.unbounded, 1);
    EXPECT_EQ(ray.kind, 0);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(ray.end[i], ray.origin[i] + ray.further[i]);
}

TEST(StandardCameraTest, FactoryDefaults)
{
    ObjectRef held;
    held.InitNew(StandardCamera::Create());
    const auto& camera = static_cast<const StandardCamera&>(*held);
    EXPECT_EQ(camera.GetKind(), 12);
    EXPECT_TRUE(camera.GetClassName() == StandardCamera::GetModuleName());
    EXPECT_TRUE(camera.GetClassName() == "Standard Camera");
    EXPECT_TRUE(camera.GetRevision() == "$Revision: 1325 $");
    float width, height, focal;
    EXPECT_TRUE(camera.GetFilmSize(width, height, focal));
    EXPECT_FLOAT_EQ(width, 0.032f);
    EXPECT_FLOAT_EQ(height, 0.024f);
    EXPECT_FLOAT_EQ(focal, 0.024f);
    EXPECT_EQ(camera.GetStoredFNumber(), 0.0f);
    EXPECT_EQ(camera.GetApertureRadius(), 0.0f);
    EXPECT_EQ(camera.GetShutterSpeed(), 250.0f);
    EXPECT_EQ(camera.GetBladeCount(), 6u);
    EXPECT_EQ(camera.ImageWidth(), 640);
    EXPECT_EQ(camera.ResolutionHeight(), 480);
    EXPECT_FLOAT_EQ(camera.DepthOfField(), 0.2f);
    EXPECT_EQ(camera.FocusDistance(), 1.0f);
    EXPECT_EQ(camera.GetProjection(), 0u);
    EXPECT_EQ(camera.GetDiaphragm(), 0u);
    EXPECT_TRUE(camera.AutoFocus());
    EXPECT_FALSE(camera.IsNearClipEnabled() || camera.IsFarClipEnabled());
    EXPECT_EQ(camera.NearClipDistance(), 1.0f);
    EXPECT_EQ(camera.FarClipDistance(), 1000.0f);
    EXPECT_EQ(camera.UpVector()[2], 1.0f);
    EXPECT_TRUE(camera.GetRegion().IsEmpty());
    EXPECT_EQ(camera.GetSections()->Count(), 0u);
    EXPECT_EQ(camera.GetLensGridSize(), 3u);
    EXPECT_FLOAT_EQ(camera.ShutterTime(), 0.004f);
    EXPECT_FLOAT_EQ(camera.PixelSize(), 0.00005f);
    EXPECT_EQ(camera.FNumber(), 0.0f);
}

TEST(StandardCameraTest, CloneCopiesValuesAndOwnsItsModifiers)
{
    ObjectRef source;
    source.InitNew(new StandardCamera());
    auto& camera = static_cast<StandardCamera&>(*source);
    Set(camera, "Current View", Variant::FromBoolean(true));
    Set(camera, "f-number", Variant::FromReal(8.0f));
    Set(camera, "Region", Variant::FromText("(1,2)-(3,4)"));
    for (uint32_t i = 0; i < 3; ++i) {
        String name("./Section #");
        name.AppendUnsigned(i).AppendText("/U Constraint");
        Set(camera, name.GetText(), Variant::FromBoolean(true));
    }
    camera.MotionSlot().InitNew(new FixedMotion(1, 2, 3));
    ObjectRef appearance;
    appearance.InitNew(new Object());
    camera.InterfaceAppearanceSlot().Assign(appearance.Get());
    ObjectRef motion(camera.MotionSlot());

    ObjectRef copy;
    camera.Clone(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetCountWord(), 6u);
    auto& clone = static_cast<StandardCamera&>(*copy);
    EXPECT_FALSE(clone.IsCurrentView());
    EXPECT_EQ(clone.GetStoredFNumber(), 8.0f);
    EXPECT_FLOAT_EQ(clone.GetApertureRadius(), 0.0015f);
    EXPECT_TRUE(clone.GetRegion() == "(1,2)-(3,4)");
    ASSERT_EQ(clone.GetSections()->Count(), 3u);
    EXPECT_EQ(clone.GetSections()->Capacity(), 3u);
    EXPECT_TRUE((*clone.GetSections())[2].uConstraint);
    // Its motion is its own copy; the appearance is shared.
    ASSERT_TRUE(clone.MotionSlot());
    EXPECT_NE(clone.MotionSlot().Get(), motion.Get());
    EXPECT_EQ(clone.InterfaceAppearanceSlot().Get(), appearance.Get());
    EXPECT_EQ(appearance->GetCountWord(), 6u + 8u);

    // Destroying the cameras leaves a modifier held elsewhere alive.
    source.Release();
    copy.Release();
    EXPECT_EQ(motion->GetCountWord(), 6u);
    EXPECT_EQ(appearance->GetCountWord(), 6u);
}

// --- primary rays ---------------------------------------------------------

TEST(StandardCameraTest, PerspectiveRaysCrossTheFilm)
{
    StandardCamera camera;
    RaySegment ray;
    ExpectDirection(camera.GenerateRay(ray, 320, 240, Frame::Identity), 0, 0, 0.024f);
    ExpectDirection(camera.GenerateRay(ray, 0, 240, Frame::Identity), -0.016f, 0, 0.024f);
    ExpectDirection(camera.GenerateRay(ray, 320, 0, Frame::Identity), 0, -0.012f, 0.024f);
    // An odd width puts the axis at 320, half a pixel left of the centre.
    camera.SetImageSize(641, 480);
    ExpectDirection(camera.GenerateRay(ray, 320, 240, Frame::Identity), 0, 0, 0.024f);
}

TEST(StandardCameraTest, PanoramicAndParallelRays)
{
    StandardCamera camera;
    RaySegment ray;
    SetProjection(camera, "Spherical");
    ExpectDirection(camera.GenerateRay(ray, 0, 240, Frame::Identity), 0, 0, -1, 1e-6f);
    ExpectDirection(camera.GenerateRay(ray, 320, 240, Frame::Identity), 0, 0, 1);
    ExpectDirection(camera.GenerateRay(ray, 320, 0, Frame::Identity), 0, -1, 0, 1e-6f);

    SetProjection(camera, "Cylindrical");
    Set(camera, "Focal Length (mm)", Variant::FromReal(77.0f));
    ExpectDirection(camera.GenerateRay(ray, 320 + 160, 240, Frame::Identity), 1, 0, 0, 1e-6f);

    SetProjection(camera, "Parallel");
    Set(camera, "Shift X (mm)", Variant::FromReal(5.0f));
    Set(camera, "f-number", Variant::FromReal(2.0f));
    camera.GenerateRay(ray, 0, 0, Frame::Identity);
    ExpectDirection(ray, 0, 0, 1);
    EXPECT_NEAR(ray.origin[0], -0.016, 1e-7);
    EXPECT_NEAR(ray.origin[1], -0.012, 1e-7);
    EXPECT_EQ(camera.LensSampleCount(), 1);
    EXPECT_FALSE(camera.HasLens());
    ScriptedSampler sampler;
    float x = 3, y = 4;
    camera.GenerateLensRay(ray, &x, &y, Frame::Identity, &sampler, nullptr);
    EXPECT_EQ(sampler.draws, 1);  // the lens is never sampled
}

TEST(StandardCameraTest, UnknownProjectionGivesTheFallbackRay)
{
    StandardCamera camera;
    Set(camera, "Projection", Variant::FromInteger(-1));
    RaySegment ray;
    camera.GenerateRay(ray, 10, 10, SkewFrame());
    EXPECT_EQ(ray.origin[0], 0.0);
    EXPECT_EQ(ray.end[0], 1.0);
    EXPECT_EQ(ray.further[0], 1.0);
    EXPECT_EQ(ray.further[1], 0.0);
    EXPECT_EQ(ray.unbounded, 0);
}

TEST(StandardCameraTest, PinholeLensRayJittersWithTwoDraws)
{
    StandardCamera camera;
    ScriptedSampler sampler({0.25f, 0.75f});
    Frame frame = SkewFrame();
    float x = 100, y = 50;
    float lens[3];
    RaySegment ray, expected;
    camera.GenerateLensRay(ray, &x, &y, frame, &sampler, lens);
    EXPECT_EQ(sampler.draws, 1);
    EXPECT_EQ(x, 100.25f);
    EXPECT_EQ(y, 50.75f);
    camera.GenerateRay(expected, x, y, frame);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ray.further[i], expected.further[i]);
        EXPECT_EQ(lens[i], frame.origin[i]);
    }

    // Without a sampler the process-wide generator gives the jitter.
    MersenneTwister before = ProcessMersenneTwister;
    x = 7;
    camera.GenerateLensRay(ray, &x, &y, frame, nullptr, nullptr);
    EXPECT_EQ(x, 7.0f + float(before.NextUnit()));
    before.NextWord();
    EXPECT_EQ(ProcessMersenneTwister.NextWord(), before.NextWord());
}

TEST(StandardCameraTest, OpenLensRayDrawsJitterThenLens)
{
    StandardCamera camera;
    Set(camera, "f-number", Variant::FromReal(2.0f));
    Set(camera, "Focus Distance", Variant::FromReal(5.0f));
    ASSERT_GT(camera.GetApertureRadius(), 0.0f);
    EXPECT_EQ(camera.LensSampleCount(), 9);

    MersenneTwister before = ProcessMersenneTwister;
    float x = 10, y = 20;
    RaySegment ray;
    camera.GenerateLensRay(ray, &x, &y, Frame::Identity, nullptr, nullptr);
    const float du = float(before.NextUnit()), dv = float(before.NextUnit());
    before.NextWord();
    before.NextWord();
    EXPECT_EQ(x, 10.0f + du);
    EXPECT_EQ(y, 20.0f + dv);
    EXPECT_EQ(ProcessMersenneTwister.NextWord(), before.NextWord());

    // Lens rays of one image position all meet at the point in focus.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const Frame frame = SkewFrame();
    RaySegment first;
    camera.GenerateFocusedLensRay(first, 100.5f, 200.5f, 0.5f, 0.5f, frame, nullptr);
    for (int i = 0; i < 20; ++i) {
        float lens[3];
        camera.GenerateFocusedLensRay(ray, 100.5f, 200.5f, unit(random), unit(random), frame, lens);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(ray.end[k], first.end[k], 1e-5);
            EXPECT_EQ(ray.origin[k], lens[k]);
            EXPECT_DOUBLE_EQ(ray.further[k], ray.end[k] - ray.origin[k]);
        }
    }
}

struct LensCase {
    const char* diaphragm;
    float a, b;
    float u, v;  // expected lens point in units of the aperture radius
};
void PrintTo(const LensCase& c, std::ostream* os) { *os << CaseText(c.diaphragm, c.a, c.b); }

class LensPointTest : public testing::TestWithParam<LensCase> {};

TEST_P(LensPointTest, MapsSamplesOntoTheDiaphragm)
{
    const LensCase& c = GetParam();
    StandardCamera camera;
    Set(camera, "f-number", Variant::FromReal(8.0f));
    Set(camera, "Diaphragm", Variant::FromText(c.diaphragm));
    const float R = camera.GetApertureRadius();
    ASSERT_FLOAT_EQ(R, 0.0015f);
    const Frame frame = SkewFrame();
    float lens[3];
    RaySegment ray;
    camera.GenerateFocusedLensRay(ray, 320, 240, c.a, c.b, frame, lens);
    for (int i = 0; i < 3; ++i) {
        const float expected = frame.origin[i] + frame.axisX[i] * c.u * R + frame.axisY[i] * c.v * R;
        EXPECT_NEAR(lens[i], expected, 1e-6f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Diaphragms, LensPointTest,
    testing::Values(LensCase{"Circular", 0.5f, 0.5f, 0, 0}, LensCase{"Circular", 0.75f, 0.5f, 0.5f, 0},
                    LensCase{"Circular", 0.5f, 1.0f, 0, 1}, LensCase{"Polygonal", 0, 1, 1, 0},
                    LensCase{"Polygonal", 0, 0.25f, 0.5f, 0},
                    // The last blade, never one past it.
                    LensCase{"Polygonal", 0.999999f, 1.0f, 1.0f, -0.0000104f}));

TEST(StandardCameraTest, PinholeFocusedRayThroughTheCentreRunsAlongTheAxis)
{
    StandardCamera camera;
    Set(camera, "f-number", Variant::FromReal(4.0f));
    camera.SetFocusDistance(3.0f);
    RaySegment ray;
    camera.GenerateFocusedLensRay(ray, 320, 240, 0.5f, 0.5f, Frame::Identity, nullptr);
    ExpectDirection(ray, 0, 0, 3);
}

TEST(StandardCameraTest, StratifiedLensRaysUseTheirCellAndThePixelCentre)
{
    StandardCamera camera;
    RaySegment ray, expected;
    // Pinhole: the pixel centre, nothing drawn.
    ScriptedSampler idle;
    camera.GenerateStratifiedLensRay(ray, 4, 10, 20, Frame::Identity, &idle);
    camera.GenerateRay(expected, 10.5f, 20.5f, Frame::Identity);
    EXPECT_EQ(idle.draws, 0);
    EXPECT_EQ(ray.further[0], expected.further[0]);

    Set(camera, "f-number", Variant::FromReal(8.0f));
    Set(camera, "Diaphragm", Variant::FromText("Polygonal"));
    ScriptedSampler sampler({0.0f, 0.0f});
    // k = 5 in the 3 x 3 grid: column 2, row 1, so a = 2/3, b = 1/3.
    camera.GenerateStratifiedLensRay(ray, 5, 10, 20, Frame::Identity, &sampler);
    camera.GenerateFocusedLensRay(expected, 10.5f, 20.5f, 2.0f / 3.0f, 1.0f / 3.0f, Frame::Identity, nullptr);
    EXPECT_EQ(sampler.draws, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(float(ray.origin[i]), float(expected.origin[i]));
        EXPECT_FLOAT_EQ(float(ray.end[i]), float(expected.end[i]));
    }

    float point[3];
    ScriptedSampler lens({0.0f, 1.0f});
    camera.LensPoint(point, Frame::Identity, &lens);
    EXPECT_EQ(lens.draws, 1);
    EXPECT_FLOAT_EQ(point[0], camera.GetApertureRadius());
}

TEST(StandardCameraTest, ResolutionAndSupersampling)
{
    StandardCamera camera;
    camera.SetSupersampling(2, 3);
    int32_t sx, sy;
    camera.GetSupersampling(sx, sy);
    EXPECT_EQ(sx, 2);
    EXPECT_EQ(sy, 3);
    EXPECT_EQ(camera.ImageWidth(), 1280);
    EXPECT_EQ(camera.ImageHeight(), 1440);
    camera.SetImageSize(800, 600);
    EXPECT_EQ(camera.ImageWidth(), 800);
    EXPECT_EQ(camera.ImageHeight(), 600);
    float width, height, focal;
    camera.GetFilmSize(width, height, focal);
    EXPECT_FLOAT_EQ(width, 0.032f);
    camera.SetImageSize(0, 0);
    camera.GetSupersampling(sx, sy);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
}

// --- point projection -----------------------------------------------------

class ProjectionRoundTripTest : public testing::TestWithParam<std::string> {};

TEST_P(ProjectionRoundTripTest, PointsOnRaysProjectBackToTheirPixels)
{
    StandardCamera camera;
    SetProjection(camera, GetParam().c_str());
    // The parallel film is 32 mm wide: single-precision points far along
    // its rays resolve pixels less finely.
    const bool parallel = camera.GetProjection() == StandardCamera::Parallel;
    const float pixelTolerance = parallel ? 0.1f : 0.01f;
    const Frame frame = SkewFrame();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> column(1.0f, 639.0f), row(1.0f, 479.0f), distance(0.5f, 40.0f);
    for (int i = 0; i < 200; ++i) {
        const float x = column(random), y = row(random);
        RaySegment ray;
        camera.GenerateRay(ray, x, y, frame);
        const float t = distance(random);
        float point[3];
        for (int k = 0; k < 3; ++k) point[k] = float(ray.origin[k] + ray.further[k] * t);
        float pixel[2] = {-1, -1};
        ASSERT_TRUE(camera.ProjectPointWithFrame(point, frame, pixel)) << x << " " << y;
        EXPECT_NEAR(pixel[0], x, pixelTolerance);
        EXPECT_NEAR(pixel[1], y, pixelTolerance);
        EXPECT_TRUE(camera.ProjectPoint(point, frame));
        // The same position in units of the image size.
        float normalized[2];
        ASSERT_TRUE(camera.ProjectPointInSection(point, frame, normalized));
        EXPECT_NEAR(normalized[0], x / 640.0f, pixelTolerance / 400.0f);
        EXPECT_NEAR(normalized[1], y / 480.0f, pixelTolerance / 400.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Projections, ProjectionRoundTripTest,
                         testing::Values("Perspective", "Cylindrical", "Spherical", "Parallel"));

TEST(StandardCameraTest, LensProjectionInvertsFocusedLensRays)
{
    StandardCamera camera;
    Set(camera, "f-number", Variant::FromReal(2.0f));
    Set(camera, "Shift Y (mm)", Variant::FromReal(1.5f));
    camera.SetFocusDistance(4.0f);
    const Frame frame = SkewFrame();
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 100; ++i) {
        const float x = 5 + 630 * unit(random), y = 5 + 470 * unit(random);
        float lens[3];
        RaySegment ray;
        camera.GenerateFocusedLensRay(ray, x, y, unit(random), unit(random), frame, lens);
        const float t = 0.3f + 3 * unit(random);
        float point[3];
        for (int k = 0; k < 3; ++k) point[k] = float(ray.origin[k] + ray.further[k] * t);
        float pixel[2];
        ASSERT_TRUE(camera.ProjectPointThroughLens(point, frame, lens, pixel));
        EXPECT_NEAR(pixel[0], x, 0.02f);
        EXPECT_NEAR(pixel[1], y, 0.02f);
    }
}

TEST(StandardCameraTest, ProjectionEdgeCases)
{
    StandardCamera camera;
    float pixel[2];
    const float ahead[3] = {0, 0, 10};
    ASSERT_TRUE(camera.ProjectPointWithFrame(ahead, Frame::Identity, pixel));
    EXPECT_FLOAT_EQ(pixel[0], 320.0f);
    EXPECT_FLOAT_EQ(pixel[1], 240.0f);
    const float right[3] = {5, 0, 10};
    ASSERT_TRUE(camera.ProjectPointWithFrame(right, Frame::Identity, pixel));
    EXPECT_FLOAT_EQ(pixel[0], 560.0f);
    const float outside[3] = {7, 0, 10};
    EXPECT_FALSE(camera.ProjectPoint(outside, Frame::Identity));
    const float behind[3] = {0, 0, -10};
    EXPECT_FALSE(camera.ProjectPoint(behind, Frame::Identity));

    const float near[3] = {0, 0, 0.5f};
    EXPECT_TRUE(camera.ProjectPoint(near, Frame::Identity));
    Set(camera, "Z-Clipping Near", Variant::FromBoolean(true));
    EXPECT_FALSE(camera.ProjectPoint(near, Frame::Identity));
    Set(camera, "Z-Clipping Far", Variant::FromBoolean(true));
    Set(camera, "Z-Clipping Far Distance", Variant::FromReal(5.0f));
    EXPECT_FALSE(camera.ProjectPoint(ahead, Frame::Identity));

    StandardCamera parallel;
    SetProjection(parallel, "Parallel");
    const float behindFilm[3] = {0, 0, -1};
    EXPECT_FALSE(parallel.ProjectPoint(behindFilm, Frame::Identity));

    StandardCamera cylinder;
    SetProjection(cylinder, "Cylindrical");
    const float above[3] = {0, 3, 0};
    EXPECT_FALSE(cylinder.ProjectPoint(above, Frame::Identity));
    const float back[3] = {0.001f, 0, -5};
    ASSERT_TRUE(cylinder.ProjectPointWithFrame(back, Frame::Identity, pixel));
    EXPECT_NEAR(pixel[0], 640.0f, 0.1f);
    float normalized[2];
    const float unitAhead[3] = {0, 0, 1};
    ASSERT_TRUE(cylinder.ProjectPointInSection(unitAhead, Frame::Identity, normalized));
    EXPECT_FLOAT_EQ(normalized[0], 0.5f);
    EXPECT_FLOAT_EQ(normalized[1], 0.5f);

    StandardCamera sphere;
    SetProjection(sphere, "Spherical");
    const float backwards[3] = {0, 0, -1};
    ASSERT_TRUE(sphere.ProjectPointWithFrame(backwards, Frame::Identity, pixel));
    EXPECT_NEAR(std::fabs(pixel[0] - 320.0f), 320.0f, 1e-3f);
    EXPECT_FLOAT_EQ(pixel[1], 240.0f);
}

TEST(StandardCameraTest, LensProjectionOfPinholeAndParallelCameras)
{
    StandardCamera pinhole;
    const float point[3] = {1, 0.5f, 20};
    float lens[3] = {9, 9, 9};
    float through[2], direct[2];
    ASSERT_TRUE(pinhole.ProjectPointThroughLens(point, Frame::Identity, lens, through));
    ASSERT_TRUE(pinhole.ProjectPointWithFrame(point, Frame::Identity, direct));
    EXPECT_EQ(through[0], direct[0]);
    EXPECT_EQ(lens[0], 9.0f);

    StandardCamera parallel;
    SetProjection(parallel, "Parallel");
    const float nearAxis[3] = {0.01f, -0.005f, 3};
    ASSERT_TRUE(parallel.ProjectPointThroughLens(nearAxis, Frame::Identity, lens, through));
    EXPECT_FLOAT_EQ(lens[0], 0.01f);
    EXPECT_FLOAT_EQ(lens[1], -0.005f);
    EXPECT_FLOAT_EQ(lens[2], 0.0f);
}

TEST(StandardCameraTest, DensityDepthAndDefocus)
{
    StandardCamera camera;
    const float axis[3] = {0, 0, 3};
    const float behind[3] = {0, 1, -3};
    EXPECT_FLOAT_EQ(camera.ProjectToImage(axis, Frame::Identity), 0.75f);
    EXPECT_EQ(camera.ProjectToImage(behind, Frame::Identity), 0.0f);
    EXPECT_FLOAT_EQ(camera.PointDepth(behind, Frame::Identity), -3.0f);

    Set(camera, "f-number", Variant::FromReal(8.0f));
    camera.SetFocusDistance(2.0f);
    const float twice[3] = {0, 0, 4};
    const float focused[3] = {0.3f, 0, 2};
    EXPECT_FLOAT_EQ(camera.DefocusRadius(twice, Frame::Identity), camera.GetApertureRadius());
    EXPECT_FLOAT_EQ(camera.DefocusRadius(focused, Frame::Identity), 0.0f);

    SetProjection(camera, "Spherical");
    const float side[3] = {3, 0, 4};
    EXPECT_FLOAT_EQ(camera.PointDepth(side, Frame::Identity), 5.0f);
    EXPECT_FLOAT_EQ(camera.ProjectToImage(side, Frame::Identity), 1.0f / (2.0f * 3.1415927f * 3.1415927f));
    SetProjection(camera, "Parallel");
    EXPECT_FLOAT_EQ(camera.ProjectToImage(side, Frame::Identity), 1.0f / (0.032f * 0.024f));
    // Straight above the eye the cylinder's density stays finite.
    SetProjection(camera, "Cylindrical");
    const float above[3] = {0, 2, 0};
    EXPECT_TRUE(std::isfinite(camera.ProjectToImage(above, Frame::Identity)));
}

// --- render region and sections --------------------------------------------

struct RegionCase {
    const char* region;
    int32_t supersampling;
    int32_t x0, y0, x1, y1;
};
void PrintTo(const RegionCase& c, std::ostream* os) { *os << CaseText(c.region, "x", c.supersampling); }

class RenderRegionTest : public testing::TestWithParam<RegionCase> {};

TEST_P(RenderRegionTest, GivesTheSupersampledClampedRectangle)
{
    const RegionCase& c = GetParam();
    StandardCamera camera;
    camera.SetSupersampling(c.supersampling, c.supersampling);
    Set(camera, "Region", Variant::FromText(c.region));
    camera.SetRenderRegionEnabled(true);
    int32_t x0, y0, x1, y1;
    camera.GetRenderRectangle(x0, y0, x1, y1);
    EXPECT_EQ(x0, c.x0);
    EXPECT_EQ(y0, c.y0);
    EXPECT_EQ(x1, c.x1);
    EXPECT_EQ(y1, c.y1);
    EXPECT_EQ(camera.RenderWidth(), c.x1 - c.x0);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, RenderRegionTest,
    testing::Values(RegionCase{"(10,20)-(110,220)", 2, 20, 40, 220, 440},
                    RegionCase{"(110,220)-(10,20)", 2, 20, 40, 220, 440},
                    RegionCase{"Part (2,1):(3,2)", 1, 213, 0, 426, 240},
                    RegionCase{"Part (3,2):(3,2)", 1, 426, 240, 640, 480},
                    RegionCase{"(-50,-50)-(100,100)", 1, 0, 0, 100, 100},
                    RegionCase{"(700,0)-(800,100)", 1, 640, 0, 640, 100},
                    RegionCase{"", 2, 0, 0, 1280, 960}, RegionCase{"garbled", 1, 0, 0, 640, 480},
                    // A grid without columns, or part 0, is no part.
                    RegionCase{"Part (1,1):(0,0)", 1, 0, 0, 640, 480},
                    RegionCase{"Part (0,1):(3,3)", 1, 0, 0, 640, 480},
                    // Far-out corners clamp instead of overflowing.
                    RegionCase{"(-2000000000,0)-(2000000000,100)", 2, 0, 0, 1280, 200}));

TEST(StandardCameraTest, RegionDisabledCoversTheImageAndSetterWritesText)
{
    StandardCamera camera;
    camera.SetSupersampling(2, 2);
    camera.SetRenderRegion(1, 2, 3, 4);
    EXPECT_TRUE(camera.GetRegion() == "(1,2)-(3,4)");
    EXPECT_FALSE(camera.IsRenderRegionEnabled());
    int32_t x0, y0, x1, y1;
    camera.GetRenderRectangle(x0, y0, x1, y1);
    EXPECT_EQ(x1, 1280);
    EXPECT_EQ(y1, 960);
    // The parts of a row cover the resolution without gap or overlap.
    camera.SetRenderRegionEnabled(true);
    int32_t previous = 0;
    for (int c = 1; c <= 7; ++c) {
        char text[32];
        std::snprintf(text, sizeof text, "Part (%d,1):(7,1)", c);
        Set(camera, "Region", Variant::FromText(text));
        camera.GetRenderRectangle(x0, y0, x1, y1);
        EXPECT_EQ(x0, previous);
        previous = x1;
    }
    EXPECT_EQ(previous, 1280);
}

TEST(StandardCameraTest, SectionMessages)
{
    StandardCamera camera;
    EXPECT_TRUE(camera.Message(String("Remove All Sections"), nullptr));
    for (uint32_t i = 0; i < 3; ++i) {
        Frame frame = Frame::Identity;
        frame.origin[0] = float(i);
        String name("./Section #");
        name.AppendUnsigned(i).AppendText("/Frame");
        Set(camera, name.GetText(), Variant::FromTransform(frame));
    }
    EXPECT_FALSE(camera.Message(String("./Section #3/Remove"), nullptr));
    EXPECT_FALSE(camera.Message(String("./Section #1"), nullptr));
    EXPECT_FALSE(camera.Message(String("./Section #x/Remove"), nullptr));
    EXPECT_FALSE(camera.Message(String("Remove"), nullptr));
    EXPECT_TRUE(camera.Message(String("./Section #1/Remove"), nullptr));
    ASSERT_EQ(camera.GetSections()->Count(), 2u);
    EXPECT_EQ((*camera.GetSections())[1].frame.origin[0], 2.0f);
    EXPECT_TRUE(camera.Message(String("Remove All Sections"), nullptr));
    EXPECT_EQ(camera.GetSections()->Count(), 0u);
    EXPECT_EQ(camera.GetSections()->Capacity(), 0u);
}

// --- focus, depth of field, exposure ----------------------------------------

TEST(StandardCameraTest, ApertureFollowsFNumberAndTheDofLock)
{
    StandardCamera camera;
    Set(camera, "f-number", Variant::FromReal(8.0f));
    EXPECT_FLOAT_EQ(camera.GetApertureRadius(), 0.0015f);
    float near = camera.NearSharpDistance();
    float far = camera.FarSharpDistance();
    EXPECT_LT(near, 1.0f);
    EXPECT_GT(far, 1.0f);

    Set(camera, "DOF Lock", Variant::FromBoolean(true));
    const float expected = 0.024f * 0.024f * 0.25f / (0.00005f * 0.976f);
    EXPECT_NEAR(camera.FNumber(), expected, 1e-3f);
    EXPECT_NEAR(camera.FNumber(), 2.95f, 0.01f);
    EXPECT_FLOAT_EQ(camera.NearSharpDistance(), 0.8f);
    EXPECT_FLOAT_EQ(camera.GetApertureRadius(), 0.024f / camera.FNumber() * 0.5f);
    // Under the lock the depth of field moves the aperture.
    camera.SetDepthOfField(0.5f);
    EXPECT_FLOAT_EQ(camera.GetApertureRadius(), 0.024f / camera.FNumber() * 0.5f);
    camera.SetDepthOfField(0.0f);
    EXPECT_TRUE(std::isfinite(camera.FNumber()));
    EXPECT_GT(camera.FNumber(), 0.0f);
    // Focus closer than twice the focal length uses half the distance.
    camera.SetFocusDistance(0.03f);
    EXPECT_TRUE(std::isfinite(camera.FNumber()));

    StandardCamera unlocked;
    Set(unlocked, "f-number", Variant::FromReal(8.0f));
    const float radius = unlocked.GetApertureRadius();
    unlocked.SetDepthOfField(0.9f);
    EXPECT_EQ(unlocked.GetApertureRadius(), radius);

    // A pinhole is sharp only at the focus distance.
    StandardCamera pinhole;
    pinhole.SetFocusDistance(3.0f);
    EXPECT_FLOAT_EQ(pinhole.NearSharpDistance(), 3.0f);
    EXPECT_FLOAT_EQ(pinhole.FarSharpDistance(), 3.0f);
}

TEST(StandardCameraTest, ShutterShiftAndFilm)
{
    StandardCamera camera;
    camera.SetShutterTime(0.01f);
    EXPECT_FLOAT_EQ(camera.GetShutterSpeed(), 100.0f);
    EXPECT_FLOAT_EQ(camera.ShutterTime(), 0.01f);
    camera.SetShutterTime(0.0f);
    EXPECT_EQ(camera.GetShutterSpeed(), 250.0f);
    EXPECT_FLOAT_EQ(camera.ShutterTime(), 0.004f);

    float x = 7, y = 7;
    Set(camera, "Shift X (mm)", Variant::FromReal(2.0f));
    EXPECT_TRUE(camera.GetShift(x, y));
    EXPECT_FLOAT_EQ(x, 0.002f);
    SetProjection(camera, "Cylindrical");
    x = 7;
    EXPECT_FALSE(camera.GetShift(x, y));
    EXPECT_EQ(x, 7.0f);

    camera.SetFilmSize(0.036f, 0.024f, 0.05f);
    Set(camera, "f-number", Variant::FromReal(2.0f));
    float width, height, focal;
    camera.GetFilmSize(width, height, focal);
    EXPECT_EQ(width, 0.036f);
    EXPECT_FLOAT_EQ(camera.GetApertureRadius(), 0.0125f);
    camera.SetAutoFocus(false);
    EXPECT_FALSE(camera.AutoFocus());
}

TEST(StandardCameraTest, SharpnessAtATimeFollowsTheModifiers)
{
    StandardCamera camera;
    Set(camera, "f-number", Variant::FromReal(4.0f));
    camera.SetFocusDistance(2.0f);
    EXPECT_FLOAT_EQ(camera.NearSharpDistanceAtTime(5.0f), camera.NearSharpDistance());

    // A target 5 away from the moving eye.
    camera.MotionSlot().InitNew(new FixedMotion(1, 0, 0));
    camera.TargetMotionSlot().InitNew(new FixedMotion(4, 4, 0));
    EXPECT_FLOAT_EQ(camera.FocusDistanceAtTime(0.0f), 5.0f);
    StandardCamera reference;
    Set(reference, "f-number", Variant::FromReal(4.0f));
    reference.SetFocusDistance(5.0f);
    EXPECT_FLOAT_EQ(camera.NearSharpDistanceAtTime(0.0f), reference.NearSharpDistance());
    EXPECT_FLOAT_EQ(camera.FarSharpDistanceAtTime(0.0f), reference.FarSharpDistance());

    // The focus-distance modifier wins over the target.
    auto* focus = new InterpolatedValue();
    camera.FocusDistanceModifierSlot().InitNew(focus);
    focus->SetSmooth(false);
    focus->SetKey(0, 0.0f, 1.0f);
    focus->SetKey(1, 10.0f, 11.0f);
    EXPECT_FLOAT_EQ(camera.FocusDistanceAtTime(5.0f), 6.0f);

    // Under the lock the depth-of-field modifier gives k(t).
    Set(camera, "DOF Lock", Variant::FromBoolean(true));
    auto* depth = new InterpolatedValue();
    camera.DepthOfFieldModifierSlot().InitNew(depth);
    depth->SetKey(0, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(camera.NearSharpDistanceAtTime(5.0f), 3.0f);
    // With the lock on and a stored f-number of 0 the far limit is s(t).
    Set(camera, "f-number", Variant::FromText("Pinhole"));
    EXPECT_FLOAT_EQ(camera.FarSharpDistanceAtTime(5.0f), 6.0f);

    // The base update moves the stored values to the time.
    camera.UpdateMotion(10.0f);
    EXPECT_FLOAT_EQ(camera.FocusDistance(), 11.0f);
    EXPECT_FLOAT_EQ(camera.DepthOfField(), 0.5f);
}

TEST(StandardCameraTest, FrameAtTimeAimsAtTheTarget)
{
    // From (0, 0, 2) towards (3, 0, 6): Z = (0.6, 0, 0.8).
    struct Case {
        bool rollLock;
        float x[3], y[3];
    };
    const Case cases[] = {{false, {0.8f, 0, -0.6f}, {0, 1, 0}}, {true, {0, -1, 0}, {0.8f, 0, -0.6f}}};
    for (const Case& c : cases) {
        StandardCamera camera;
        Set(camera, "Roll Lock", Variant::FromBoolean(c.rollLock));
        camera.MotionSlot().InitNew(new FixedMotion(0, 0, 2));
        camera.TargetMotionSlot().InitNew(new FixedMotion(3, 0, 6));
        Frame frame;
        camera.GetFrameAtTime(frame, 0.0f);
        EXPECT_FLOAT_EQ(frame.origin[2], 2.0f);
        EXPECT_EQ(frame.mode, FrameMode::Orthonormal);
        const float z[3] = {0.6f, 0, 0.8f};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(frame.axisZ[i], z[i], 1e-6f);
            EXPECT_NEAR(frame.axisX[i], c.x[i], 1e-6f) << c.rollLock;
            EXPECT_NEAR(frame.axisY[i], c.y[i], 1e-6f) << c.rollLock;
        }
    }
}

}  // namespace
}  // namespace mireo
