#include <gtest/gtest.h>

#include <cmath>

#include "accel/RawEnvironment.h"
#include "core/object/Appearance.h"
#include "core/object/BSDF.h"
#include "core/object/MaterialObject.h"
#include "core/object/Model.h"
#include "engines/TracingContext.h"
#include "scene/Light.h"
#include "tests/engines/PathTestScenes.h"

namespace mireo {
namespace {

using pathtest::CosineLambert;
using pathtest::kPi;
using pathtest::LambertMaterial;
using pathtest::LambertModel;
using pathtest::SurfaceAt;
using pathtest::PointEmitter;
using pathtest::TestEmittance;

void Towards(const IntersectionRecord& from, const IntersectionRecord& to, float out[3])
{
    double d[3], l = 0.0;
    for (int k = 0; k < 3; ++k) d[k] = to.position[k] - from.position[k], l += d[k] * d[k];
    for (int k = 0; k < 3; ++k) out[k] = float(d[k] / std::sqrt(l));
}

// x0 camera (0, 0, 5), x1 floor at the origin (facing up), x2 ceiling at
// (0, 0, 2) (facing down), x3 a point light of intensity 1 at (0.5, 0, 1).
// The path x0 x1 x2 x3 is made by strategy (1, 1) and by (2, 0).
struct TwoSurfaces {
    ObjectRef model = LambertModel();
    GatheredModelEntry entry;
    ObjectRef light;
    TracingContext context;
    IntersectionArray eyeHits, lightHits;
    PathSegmentArray eyeSegments, lightSegments;

    TwoSurfaces()
    {
        entry.model = model;
        light.InitNew(new Light());
        AsLight(light).emittance.InitNew(new TestEmittance<PointEmitter>());
        context.unidirectionalWeights = 0;
    }
    CosineLambert& Bsdf()
    {
        return static_cast<LambertMaterial&>(*static_cast<Appearance&>(*AsModel(model).AppearanceSlot()).renderMaterial)
            .bsdf;
    }
    IntersectionRecord Camera() const { return SurfaceAt(0, 0, 5, true, nullptr); }
    IntersectionRecord Floor() const { return SurfaceAt(0, 0, 0, false, &entry); }
    IntersectionRecord Ceiling() const { return SurfaceAt(0, 0, 2, true, &entry); }
    IntersectionRecord LightPoint() const
    {
        IntersectionRecord hit = SurfaceAt(0.5, 0, 1, false, nullptr);
        hit.light = &AsLight(light);
        return hit;
    }
    PathSegment Segment(int16_t kind, float density, float throughput, const float* direction = nullptr)
    {
        PathSegment segment;
        segment.kind = kind;
        segment.forwardDensity = segment.reverseDensity = density;
        segment.throughput = Spectrum(throughput, &context.bandTable);
        if (direction != nullptr) {
            for (int k = 0; k < 3; ++k) segment.direction[k] = direction[k];
        }
        return segment;
    }
    // eyeLength 2: camera, floor; 3: camera, floor, ceiling. The light path
    // holds the light point and, for an eye path of 2, the ceiling.
    void Build(uint32_t eyeLength)
    {
        eyeHits.SetCount(0), eyeSegments.SetCount(0), lightHits.SetCount(0), lightSegments.SetCount(0);
        const float down[3] = {0.0f, 0.0f, -1.0f}, up[3] = {0.0f, 0.0f, 1.0f};
        eyeHits.Append(Camera());
        eyeSegments.Append(Segment(PathSegment::kCameraVertex, 1.0f, 1.0f));
        eyeHits.Append(Floor());
        eyeSegments.Append(Segment(PathSegment::kCameraRay, 1.0f, 2.0f, down));
        eyeSegments[1].event = eyeSegments[1].pathEvents = 0;
        lightHits.Append(LightPoint());
        lightSegments.Append(Segment(PathSegment::kLightPoint, 1.0f, 3.0f));
        if (eyeLength == 3) {
            eyeHits.Append(Ceiling());
            PathSegment bounce = Segment(PathSegment::kContinuation, 1.0f / kPi, 2.0f * 0.5f, up);
            bounce.event = bounce.pathEvents = 0x02u;
            eyeSegments.Append(bounce);
        } else {
            lightHits.Append(Ceiling());
            float d[3];
            Towards(lightHits[0], lightHits[1], d);
            PathSegment ray = Segment(PathSegment::kLightRay, 1.0f / (4.0f * kPi), 3.0f * 4.0f * kPi, d);
            lightSegments.Append(ray);
        }
        context.PrepareSubpathDensities(eyeHits, eyeSegments, lightHits, lightSegments, 0, 0);
    }
    bool Connect(uint32_t s, uint32_t t, Spectrum& out, const Spectrum* reference = nullptr)
    {
        return context.ConnectVertices(s, eyeHits, eyeSegments, t, lightHits, lightSegments, out, reference);
    }
};

// Unweighted values of the two strategies (albedo a, throughputs as built).
float Unweighted11(float a)
{
    const float f = a / kPi;  // cosines 1 at both ends
    return f * f / 4.0f * 2.0f * (3.0f * 4.0f * kPi);
}
float Unweighted20(float a)
{
    const float c = 1.0f / std::sqrt(1.25f);
    return a / kPi * c * (1.0f / 1.25f) * 1.0f * 3.0f;
}

void ExpectAll(const Spectrum& out, float value, const char* what)
{
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_NEAR(out[k], value, 1e-4f * (1.0f + value)) << what << " " << k;
}

TEST(PathConnections, StrategiesOfOnePathShareItsContribution)
{
    TwoSurfaces path;
    Spectrum out;
    path.Build(2);
    ASSERT_TRUE(path.Connect(1, 1, out));
    EXPECT_EQ(out.basis, &path.context.bandTable);
    const float w11 = out[0] / Unweighted11(0.5f);
    path.Build(3);
    ASSERT_TRUE(path.Connect(2, 0, out));
    const float w20 = out[3] / Unweighted20(0.5f);
    // The point light cannot be hit and light tracing is off: the two
    // strategies are the only ones, their weights sum to one.
    EXPECT_GT(w11, 0.01f);
    EXPECT_GT(w20, 0.01f);
    EXPECT_NEAR(w11 + w20, 1.0f, 1e-4f);
    // Both connections leave the query at the light vertex as adjoint only
    // for the two-hit form.
    EXPECT_EQ(path.context.lightState.adjoint, 0);
}

TEST(PathConnections, LightPointWithUnidirectionalWeights)
{
    TwoSurfaces path;
    path.context.unidirectionalWeights = 1;
    path.Build(3);
    Spectrum out;
    // A point light gets weight 1; any light vertex beyond the source none.
    ASSERT_TRUE(path.Connect(2, 0, out));
    ExpectAll(out, Unweighted20(0.5f), "point light");
    path.Build(2);
    EXPECT_FALSE(path.Connect(1, 1, out));
    // A source ended by its keep probability behaves the same way.
    path.context.unidirectionalWeights = 0;
    path.lightSegments[0].sourceOnly = 1;
    EXPECT_FALSE(path.Connect(1, 1, out));
}

TEST(PathConnections, LevelTestAndRouletteAgainstAReference)
{
    TwoSurfaces path;
    path.context.unidirectionalWeights = 1;
    path.Build(3);
    const float value = Unweighted20(0.5f);
    Spectrum out;
    struct Case {
        float referenceMean;  // 2 % of it is the roulette level
        float draw;           // -1: no draw expected
        bool survives;
        float scale;
    };
    const Case cases[] = {
        {0.9f * value / 0.02f, -1.0f, true, 1.0f},    // above the level: never rouletted
        {4.0f * value / 0.02f, 0.2f, true, 4.0f},     // survives with 1/4, divided by it
        {4.0f * value / 0.02f, 0.25f, false, 0.0f},   // y <= u f
        {4.0f * value / 0.02f, 0.9f, false, 0.0f},
    };
    for (const Case& c : cases) {
        path.context.sampler->replay.Clear();
        path.context.sampler->replay.Push(c.draw < 0.0f ? 0.99f : c.draw);
        const Spectrum reference(c.referenceMean, &path.context.bandTable);
        EXPECT_EQ(path.Connect(2, 0, out, &reference), c.survives) << c.referenceMean << " " << c.draw;
        EXPECT_EQ(path.context.sampler->replay.Size(), c.draw < 0.0f ? 1u : 0u);
        if (c.survives) ExpectAll(out, value * c.scale, "survivor");
    }
    path.context.sampler->replay.Clear();

    // A black surface: nothing to connect, no draw.
    path.Bsdf().albedo = 0.0f;
    path.context.sampler->replay.Push(0.5f);
    const Spectrum reference(1.0f, &path.context.bandTable);
    EXPECT_FALSE(path.Connect(2, 0, out, &reference));
    EXPECT_EQ(path.context.sampler->replay.Size(), 1u);
}

TEST(PathConnections, BlockedConnectionGivesNothing)
{
    TwoSurfaces path;
    path.context.unidirectionalWeights = 1;
    path.Build(3);
    ObjectRefArray models;
    // A large plate between the ceiling (z = 2) and the light (z = 1).
    models.Append(NewModel(NewMesh({{-5, -5, 1.5f}, {5, -5, 1.5f}, {5, 5, 1.5f}, {-5, 5, 1.5f}},
                                   {0u, 1u, 2u, 0u, 2u, 3u})));
    ObjectRef environment;
    auto* raw = new RawEnvironment();
    environment.InitNew(raw);
    ASSERT_TRUE(raw->Build(models, nullptr, false, 1, true, false, 0xFFFFFFFFu));
    path.context.environment = raw;
    Spectrum out;
    EXPECT_FALSE(path.Connect(2, 0, out));
    path.context.noShadowRays = 1;
    EXPECT_TRUE(path.Connect(2, 0, out));
    ExpectAll(out, Unweighted20(0.5f), "no shadow rays");
}

TEST(PathConnections, LoweredRatioSumAndDispersion)
{
    TwoSurfaces path;
    path.Build(2);
    Spectrum out;
    ASSERT_TRUE(path.Connect(1, 1, out));
    const float w = out[0] / Unweighted11(0.5f);
    ASSERT_LT(w, 1.0f);
    // Ratio sum (1 - w) / w is below 3: lowered to 0, weight 1.
    ASSERT_LT((1.0f - w) / w, 3.0f);
    path.Bsdf().extraFlags = 0x40000u;
    ASSERT_TRUE(path.Connect(1, 1, out));
    ExpectAll(out, Unweighted11(0.5f), "lowered");

    // A dispersive evaluation keeps the traced band, divided by its weight.
    path.Bsdf().extraFlags = 0x100u;
    path.context.bandWeight = 0.125f;
    path.context.lightState.bandIndex = 5;
    ASSERT_TRUE(path.Connect(1, 1, out));
    for (int k = 0; k < Spectrum::kBands; ++k) {
        EXPECT_NEAR(out[k], k == 5 ? 8.0f * w * Unweighted11(0.5f) : 0.0f, 1e-4f) << k;
    }
}

TEST(PathConnections, ShadingNormalFactorFloorAndClamp)
{
    TwoSurfaces path;
    path.Build(2);
    Spectrum plain;
    ASSERT_TRUE(path.Connect(1, 1, plain));
    // Tilt the ceiling's shading normal: the light arrives nearly along it
    // (l near 1) while the eye lies at a grazing shading angle (m small).
    IntersectionRecord& ceiling = path.lightHits[1];
    const float n[3] = {0.9f, 0.0f, -std::sqrt(1.0f - 0.81f)};
    for (int k = 0; k < 3; ++k) ceiling.shadingNormal[k] = n[k];
    ceiling.tangent[0] = n[2], ceiling.tangent[1] = 0.0f, ceiling.tangent[2] = -n[0];
    const float* v = path.lightSegments[1].direction;
    // Both pairs negative: negated together.
    float h = -v[2], l = v[0] * n[0] + v[2] * n[2];
    ASSERT_GT(h * l, 0.0f);
    h = std::fabs(h), l = std::fabs(l);
    const float o = 1.0f, m = -n[2];
    const float g = std::fmax(0.04f, l) * std::fmax(0.04f, o) / (std::fmax(0.04f, h) * std::fmax(0.04f, m));
    ASSERT_GT(g, 1.5f);
    path.context.shadingNormalClamp = 1.5f;
    Spectrum out;
    ASSERT_TRUE(path.Connect(1, 1, out));
    // Same weight as the plain connection up to the light-side BSDF value at
    // the tilted frame; only the clamp's share is checked here.
    Spectrum unclamped;
    path.context.shadingNormalClamp = 100.0f;
    ASSERT_TRUE(path.Connect(1, 1, unclamped));
    EXPECT_NEAR(out[0] / unclamped[0], 1.5f / g, 1e-3f);

    // The eye on the other side of the shading normal: nothing.
    const float flipped[3] = {0.0f, 0.0f, 1.0f};
    for (int k = 0; k < 3; ++k) ceiling.shadingNormal[k] = flipped[k];
    EXPECT_FALSE(path.Connect(1, 1, out));
}

TEST(PathConnections, LightTracingRespectsBothNormals)
{
    TwoSurfaces path;
    path.context.lightTracing = 1;
    path.Build(2);
    Spectrum out;
    // The camera at (0, 0, 5) sees the ceiling (facing down) from behind.
    EXPECT_FALSE(path.Connect(0, 1, out));
    // Moved below the ceiling and shading normal matching: connected.
    path.eyeHits[0].position[2] = 1.5;
    ASSERT_TRUE(path.Connect(0, 1, out));
    EXPECT_EQ(path.context.lightState.adjoint, 1);
    // Behind the geometric normal but in front of the shading normal.
    path.eyeHits[0].position[2] = 5.0;
    for (float& c : path.lightHits[1].shadingNormal) c = -c;
    EXPECT_FALSE(path.Connect(0, 1, out));
}

TEST(PathConnections, SkySampleGetsItsTwoStrategyWeight)
{
    TwoSurfaces path;
    path.Build(2);
    PathSegment& sample = path.lightSegments[0];
    sample.kind = PathSegment::kSkyDirection;
    const float d[3] = {0.6f, 0.0f, 0.8f};
    for (int k = 0; k < 3; ++k) sample.direction[k] = d[k];
    sample.forwardDensity = 0.5f;
    sample.throughput = Spectrum(4.0f, &path.context.bandTable);
    Spectrum out;
    // Value a/pi cos, BSDF density cos/pi against the sky's 0.5.
    const float f = 0.5f / kPi * 0.8f, e = 0.8f / kPi;
    const float weight = 1.0f / (e / 0.5f + 1.0f);
    const uint32_t c = path.context.ConnectToSkySample(1, path.eyeHits, path.eyeSegments, sample, out);
    EXPECT_EQ(c, 0x02u);
    ExpectAll(out, f * weight, "sample");
    ASSERT_TRUE(path.Connect(1, 0, out));
    ExpectAll(out, f * weight * 2.0f * 4.0f, "with throughputs");
    // A direction below the floor scatters nothing.
    sample.direction[2] = -0.8f;
    EXPECT_FALSE(path.Connect(1, 0, out));
}

TEST(PathConnections, PreparedRecordsCarryVisibilityAndScales)
{
    TwoSurfaces path;
    path.Build(2);
    Spectrum full;
    ASSERT_TRUE(path.Connect(1, 1, full));
    const float w = full[0] / Unweighted11(0.5f);
    const float fewer = 0.0f, more = (1.0f - w) / w;  // light tracing off: all of it has more eye vertices
    (void)fewer;

    ConnectionRecord record;
    // Everything but the eye vertex's scattering and throughput.
    record.contribution = Spectrum(Unweighted11(0.5f) / (0.5f / kPi) / 2.0f, &path.context.bandTable);
    record.eyeSideScale = 1.0f;
    record.lightSideScale = 1.0f;
    Spectrum out;
    ASSERT_TRUE(path.context.ConnectVerticesPrepared(1, path.eyeHits, path.eyeSegments, 1, path.lightHits,
                                                     path.lightSegments, out, record));
    ExpectAll(out, full[0], "same as the full connection");

    // The eye-side scale multiplies the ratio sum; beyond the join the
    // record already holds the eye scattering.
    record.eyeSideScale = 0.5f;
    record.beyondJoin = 1;
    record.contribution = Spectrum(Unweighted11(0.5f) / 2.0f, &path.context.bandTable);
    ASSERT_TRUE(path.context.ConnectVerticesPrepared(1, path.eyeHits, path.eyeSegments, 1, path.lightHits,
                                                     path.lightSegments, out, record));
    ExpectAll(out, Unweighted11(0.5f) / (1.0f + 0.5f * more), "scaled");

    // An empty contribution fails the level test.
    record.contribution = Spectrum(0.0f, &path.context.bandTable);
    EXPECT_FALSE(path.context.ConnectVerticesPrepared(1, path.eyeHits, path.eyeSegments, 1, path.lightHits,
                                                      path.lightSegments, out, record));
}

}  // namespace
}  // namespace mireo
