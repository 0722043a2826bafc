#include <gtest/gtest.h>

#include <cmath>

#include "accel/RawEnvironment.h"
#include "core/object/Emitter.h"
#include "engines/PerceptualEstimatorState.h"
#include "shading/MersenneSampler.h"
#include "tests/engines/ReceiverFixtures.h"

namespace mireo {
namespace {

using namespace testing_receivers;

constexpr float kAlbedo = 0.6f;

// An emitter whose angular function answers a fixed value (or refuses) and
// counts its calls.
class CountingEmitter : public Emitter {
public:
    explicit CountingEmitter(float value) : value_(value) {}
    bool EvaluateFilter(const float[3], Spectrum& out) const override
    {
        ++calls;
        if (!(value_ > 0.0f)) return false;
        out.Fill(value_);
        return true;
    }
    mutable int calls = 0;

private:
    float value_;
};

LightPatch PointPatch(uint8_t kind, float x, float y, float z, uint8_t falloff = kFalloffInverseSquare)
{
    LightPatch patch;
    patch.kind = kind;
    patch.falloff = falloff;
    patch.geometry[0] = x, patch.geometry[1] = y, patch.geometry[2] = z;
    return patch;
}

// A receiver facing +z at the origin, seen from straight above.
struct Scene {
    MatteTestBsdf matte{kAlbedo};
    Receiver receiver{matte};
    PerceptualEstimatorState state;
    DirectLightQuery query;
    ReceiverSample sample;
    MersenneSampler random{7};

    Scene()
    {
        query.componentMask = 0x1E;
        query.sampler = &random;
        const float viewer[3] = {0.0f, 0.0f, 3.0f};
        EXPECT_TRUE(BuildReceiverSample(sample, viewer, receiver.hit, state.workspaces[0].state, query, 1.0f,
                                        nullptr));
    }
    PatchSample Evaluate(const LightPatch& patch)
    {
        PatchSample out;
        state.EvaluatePatchSample(receiver.hit, patch, out, sample, query, nullptr);
        EXPECT_EQ(out.evaluated, 1);
        return out;
    }
};

TEST(PatchSampleTest, PointLightOverADiffuseReceiverGivesCosineOverSquaredDistance)
{
    Scene scene;
    struct Case {
        const char* name;
        LightPatch patch;
        float expected;
    };
    const float d2 = 5.0f, cosine = 2.0f / std::sqrt(5.0f);
    const float nearest = 3e-5f;
    const Case cases[] = {
        {"inverse square", PointPatch(kPatchIsotropic, 1, 0, 2), kAlbedo / kPi * cosine / d2},
        {"inverse distance", PointPatch(kPatchIsotropic, 1, 0, 2, kFalloffInverseDistance),
         kAlbedo / kPi * cosine / std::sqrt(d2)},
        {"no falloff", PointPatch(kPatchIsotropic, 1, 0, 2, kFalloffNone), kAlbedo / kPi * cosine},
        {"an unknown code", PointPatch(kPatchIsotropic, 1, 0, 2, 7), kAlbedo / kPi * cosine},
        {"a light 1e-6 away", PointPatch(kPatchIsotropic, 0, 0, 1e-6f), kAlbedo / kPi / (nearest * nearest)},
        {"virtual point light facing down", PointPatch(kPatchVirtualPoint, 0, 0, 2), kAlbedo / kPi / 4.0f},
    };
    for (Case c : cases) {
        if (c.patch.kind == kPatchVirtualPoint) c.patch.normal[2] = -1.0f;
        const PatchSample sample = scene.Evaluate(c.patch);
        EXPECT_NEAR(sample.value[4], c.expected, 1e-5f * c.expected) << c.name;
        EXPECT_EQ(sample.u, 0.0f) << c.name;
    }
}

TEST(PatchSampleTest, OrientedPatchesLightOnlyTheSideTheyFace)
{
    Scene scene;
    struct Case {
        uint8_t kind;
        float normalZ;
        bool lit;
    };
    // The light at (0, 0, 2): facing down it lights the receiver; facing up
    // the receiver lies behind its plane. An isotropic patch never asks.
    const Case cases[] = {{kPatchOriented, -1.0f, true},
                          {kPatchOriented, 1.0f, false},
                          {kPatchIsotropic, 1.0f, true},
                          {kPatchTriangle, 1.0f, false}};
    for (const Case& c : cases) {
        LightPatch patch = PointPatch(c.kind, 0, 0, 2);
        patch.normal[2] = c.normalZ;
        if (c.kind == kPatchTriangle) {
            const float triangle[9] = {-1, -1, 2, 1, -1, 2, 0, 1, 2};
            for (int k = 0; k < 9; ++k) patch.geometry[k] = triangle[k];
        }
        EXPECT_EQ(!scene.Evaluate(patch).value.IsBlack(), c.lit) << int(c.kind) << " " << c.normalZ;
    }
}

TEST(PatchSampleTest, SkyCellSamplesAreUnitDirectionsWithoutFalloff)
{
    Scene scene;
    LightPatch cell = PointPatch(kPatchSkyCell, 0, 0, 0);
    Sampler fixed;
    fixed.replay.Push(0.25f);
    fixed.replay.Push(0.9f);
    scene.query.sampler = &fixed;
    const PatchSample sample = scene.Evaluate(cell);
    // phi = pi / 2, z = 0.8: the direction (0, 0.6, 0.8).
    EXPECT_FLOAT_EQ(sample.u, 0.25f);
    EXPECT_FLOAT_EQ(sample.v, 0.9f);
    EXPECT_NEAR(sample.value[0], kAlbedo / kPi * 0.8f, 1e-6f);
}

TEST(PatchSampleTest, SphereCentreValueIsCachedOncePerSlot)
{
    Scene scene;
    LightPatch sphere = PointPatch(kPatchIsotropic, 0, 0, 2);
    sphere.radius = 0.25f;
    sphere.flags = LightPatch::kDirectionalEmission;
    CountingEmitter refusing(0.0f), emitting(2.0f);

    sphere.emitter = &refusing;
    PatchSample slot;
    for (int i = 0; i < 3; ++i) {
        scene.state.EvaluatePatchSample(scene.receiver.hit, sphere, slot, scene.sample, scene.query, nullptr);
        EXPECT_TRUE(slot.value.IsBlack());
        EXPECT_EQ(slot.centreCached, 1);
    }
    EXPECT_EQ(refusing.calls, 1);  // later samples never ask the emitter again
    EXPECT_TRUE(slot.centreValue.IsBlack());

    sphere.emitter = &emitting;
    PatchSample lit;
    for (int i = 0; i < 4; ++i) {
        scene.state.EvaluatePatchSample(scene.receiver.hit, sphere, lit, scene.sample, scene.query, nullptr);
        EXPECT_NEAR(lit.value[1], 2.0f * kAlbedo / kPi / 4.0f, 1e-6f) << i;
        EXPECT_GE(lit.u, 0.0f);
        EXPECT_LE(lit.v, 1.0f);
    }
    EXPECT_EQ(emitting.calls, 1);
}

// Lambert's formula: the form factor from a point with normal n to a polygon.
float PointToPolygonFormFactor(const float p[3], const float n[3], const float* vertices, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const float* a = vertices + 3 * i;
        const float* b = vertices + 3 * ((i + 1) % count);
        double ra[3], rb[3];
        for (int k = 0; k < 3; ++k) ra[k] = a[k] - p[k], rb[k] = b[k] - p[k];
        const double la = std::sqrt(ra[0] * ra[0] + ra[1] * ra[1] + ra[2] * ra[2]);
        const double lb = std::sqrt(rb[0] * rb[0] + rb[1] * rb[1] + rb[2] * rb[2]);
        const double gamma = std::acos((ra[0] * rb[0] + ra[1] * rb[1] + ra[2] * rb[2]) / (la * lb));
        double c[3] = {ra[1] * rb[2] - ra[2] * rb[1], ra[2] * rb[0] - ra[0] * rb[2], ra[0] * rb[1] - ra[1] * rb[0]};
        const double lc = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        sum += gamma * (n[0] * c[0] + n[1] * c[1] + n[2] * c[2]) / lc;
    }
    return float(std::fabs(sum) / (2.0 * 3.14159265358979));
}

TEST(PatchSampleTest, TriangleSamplesAverageToTheAreaLightIntegral)
{
    Scene scene;
    const float triangle[9] = {-1.0f, -0.5f, 1.0f, 1.5f, 0.0f, 1.2f, 0.0f, 1.0f, 0.8f};
    LightPatch patch = PointPatch(kPatchTriangle, 0, 0, 0);
    for (int k = 0; k < 9; ++k) patch.geometry[k] = triangle[k];
    float e1[3], e2[3], normal[3];
    for (int k = 0; k < 3; ++k) e1[k] = triangle[3 + k] - triangle[k], e2[k] = triangle[6 + k] - triangle[k];
    Frame::Cross(normal, e2, e1);  // facing down, toward the receiver
    const float area = 0.5f * std::sqrt(Frame::Dot(normal, normal));
    Frame::Normalize(normal);
    for (int k = 0; k < 3; ++k) patch.normal[k] = normal[k];

    constexpr int kSamples = 40000;
    double sum = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        PatchSample sample;
        scene.state.EvaluatePatchSample(scene.receiver.hit, patch, sample, scene.sample, scene.query, nullptr);
        ASSERT_GE(sample.u + sample.v, 0.0f);
        ASSERT_LE(sample.u + sample.v, 1.0f + 1e-6f);
        sum += sample.value[0];
    }
    // The mean sample over the triangle's area: albedo x the form factor.
    const float origin[3] = {0.0f, 0.0f, 0.0f}, up[3] = {0.0f, 0.0f, 1.0f};
    const float expected = kAlbedo * PointToPolygonFormFactor(origin, up, triangle, 3);
    EXPECT_NEAR(float(sum / kSamples) * area, expected, 0.03f * expected);
}

TEST(PatchSampleTest, ShadowsComeFromRaysUnlessTheLightOrTheReceiverTakesNone)
{
    // A quad at height 1 between the receiver (at (0.5, 0.5, 0)) and the light.
    ObjectRefArray models;
    models.Append(QuadModel(1.0f));
    ObjectRef environment;
    auto* raw = new RawEnvironment();
    environment.InitNew(raw);
    ASSERT_TRUE(raw->Build(models, nullptr, false, 1, true, false, 0xFFFFFFFFu));

    struct Case {
        const char* name;
        uint8_t shadowRays;
        uint8_t lightShadowFlags;
        bool receiverTakesShadows;
        bool lit;
    };
    const Case cases[] = {
        {"blocked", 1, 0, true, false},
        {"no shadow rays asked for", 0, 0, true, true},
        {"a light that casts no shadow", 1, LightPatch::kNoShadow, true, true},
        {"a receiver that is no shadow receiver", 1, 0, false, true},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.state.environment = raw;
        scene.receiver.hit.position[0] = scene.receiver.hit.position[1] = 0.5;
        if (!c.receiverTakesShadows) SetFlag(scene.receiver.model, 0x8u, false);
        scene.query.shadowRays = c.shadowRays;
        LightPatch patch = PointPatch(kPatchIsotropic, 0.5f, 0.5f, 2.0f);
        patch.shadowFlags = c.lightShadowFlags;
        EXPECT_EQ(!scene.Evaluate(patch).value.IsBlack(), c.lit) << c.name;
    }
}

TEST(PatchSampleTest, ClipOfTheEmittingSurfaceAppliesOnlyWithAFaceIndex)
{
    ObjectRefArray models;
    models.Append(QuadModel(5.0f));
    ClipAway(models[0]);
    ObjectRef environment;
    auto* raw = new RawEnvironment();
    environment.InitNew(raw);
    ASSERT_TRUE(raw->Build(models, nullptr, false, 1, true, false, 0xFFFFFFFFu));

    Scene scene;
    scene.state.environment = raw;
    LightPatch patch = PointPatch(kPatchTriangle, 0, 0, 0);
    const float triangle[9] = {-1, -1, 2, 0, 1, 2, 1, -1, 2};
    for (int k = 0; k < 9; ++k) patch.geometry[k] = triangle[k];
    patch.normal[2] = -1.0f;
    patch.objectIndex = 0;
    EXPECT_FALSE(scene.Evaluate(patch).value.IsBlack());
    patch.faceIndex = 0;
    EXPECT_TRUE(scene.Evaluate(patch).value.IsBlack());
}

}  // namespace
}  // namespace mireo
