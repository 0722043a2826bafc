#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/object/Appearance.h"
#include "core/object/Camera.h"
#include "core/object/Model.h"
#include "core/object/RayTracer.h"
#include "engines/TracingContext.h"
#include "scene/Light.h"
#include "tests/engines/PathTestScenes.h"

namespace mireo {
namespace {

using pathtest::kPi;
using pathtest::LambertModel;
using pathtest::PointEmitter;
using pathtest::SurfaceAt;
using pathtest::TestEmittance;

// Projects every point to a set image position, with a set importance.
class FixedCamera : public Camera {
public:
    bool ProjectPointThroughLens(const float[3], const Frame&, float[3], float out[2]) const override
    {
        if (!visible) return false;
        out[0] = x, out[1] = y;
        return true;
    }
    float ProjectToImage(const float[3], const Frame&) const override { return 3.0f; }
    float x = 15.5f, y = 25.25f;
    bool visible = true;
};

struct SplatRecord {
    float x, y;
    int32_t row, column;
    float value;
    uint32_t channel;
};

class SplatRecorder : public RayTracer {
public:
    void AddSplat(float x, float y, int32_t row, int32_t column, const Spectrum& radiance) override
    {
        splats.push_back({x, y, row, column, radiance[0], 0xFFFFFFFFu});
    }
    void AddSplatToChannel(float x, float y, int32_t row, int32_t column, const Spectrum& radiance,
                           uint32_t channelCode) override
    {
        splats.push_back({x, y, row, column, radiance[0], channelCode});
    }
    std::vector<SplatRecord> splats;
};

// Camera at (0, 0, 5) looking at a Lambert floor lit by a point light at
// (0.5, 0, 1); light vertex 1 is the floor point at the origin.
struct LightTraced {
    ObjectRef floorModel = LambertModel();
    GatheredModelEntry floorEntry;
    ObjectRef light, engine;
    FixedCamera camera;
    TracingContext context;
    IntersectionArray eyeHits, lightHits;
    PathSegmentArray eyeSegments, lightSegments;

    LightTraced()
    {
        floorEntry.model = floorModel;
        light.InitNew(new Light());
        AsLight(light).emittance.InitNew(new TestEmittance<PointEmitter>());
        engine.InitNew(new SplatRecorder());
        context.camera = &camera;
        context.lightTracing = 1;
        context.unidirectionalWeights = 0;
        context.regionLeft = 10, context.regionTop = 20, context.regionRight = 30, context.regionBottom = 40;
        context.splatScale = 0.5f;
        context.regionAreaRatio = 2.0f;

        eyeHits.Append(SurfaceAt(0, 0, 5, true, nullptr));
        PathSegment start;
        start.kind = PathSegment::kCameraVertex;
        start.forwardDensity = 1.0f;
        start.throughput = Spectrum(1.0f, &context.bandTable);
        start.direction[2] = 5.0f;  // the lens point
        eyeSegments.Append(start);

        IntersectionRecord source = SurfaceAt(0.5, 0, 1, false, nullptr);
        source.light = &AsLight(light);
        lightHits.Append(source);
        PathSegment origin;
        origin.kind = PathSegment::kLightPoint;
        origin.forwardDensity = 1.0f;
        origin.throughput = Spectrum(1.0f, &context.bandTable);
        lightSegments.Append(origin);
        lightHits.Append(SurfaceAt(0, 0, 0, false, &floorEntry));
        PathSegment ray = origin;
        ray.kind = PathSegment::kLightRay;
        const float l = std::sqrt(1.25f);
        ray.direction[0] = -0.5f / l, ray.direction[2] = -1.0f / l;
        ray.forwardDensity = 1.0f / (4.0f * kPi);
        ray.throughput = Spectrum(4.0f * kPi / 1.25f, &context.bandTable);
        lightSegments.Append(ray);
        context.PrepareSubpathDensities(eyeHits, eyeSegments, lightHits, lightSegments, 0, 0);
    }
    SplatRecorder& Engine() { return static_cast<SplatRecorder&>(*engine); }
    bool Splat(Spectrum& scratch)
    {
        return context.SplatLightVertexToCamera(eyeHits, eyeSegments, 1, lightHits, lightSegments, scratch);
    }
};

TEST(CameraSplats, LightVertexIsConnectedScaledAndSplatted)
{
    LightTraced traced;
    Spectrum connection;
    ASSERT_TRUE(traced.context.ConnectVertices(0, traced.eyeHits, traced.eyeSegments, 1, traced.lightHits,
                                               traced.lightSegments, connection, nullptr));
    // Splat scale x region ratio x 1 / 25 x importance 3.
    const float factor = 0.5f * 2.0f / 25.0f * 3.0f;

    Spectrum scratch;
    // Without an engine or a film nothing is splatted, but the connection holds.
    ASSERT_TRUE(traced.Splat(scratch));
    EXPECT_NEAR(scratch[0], connection[0] * factor, 1e-5f * connection[0]);

    traced.context.splatEngine = &traced.Engine();
    ASSERT_TRUE(traced.Splat(scratch));
    ASSERT_EQ(traced.Engine().splats.size(), 1u);
    const SplatRecord& s = traced.Engine().splats[0];
    EXPECT_FLOAT_EQ(s.x, 5.5f);
    EXPECT_FLOAT_EQ(s.y, 5.25f);
    EXPECT_EQ(s.column, 5);
    EXPECT_EQ(s.row, 5);
    EXPECT_NEAR(s.value, connection[0] * factor, 1e-5f * connection[0]);

    // A parallel camera has no distance falloff (its densities differ too).
    traced.context.perspectiveCamera = 0;
    traced.context.PrepareSubpathDensities(traced.eyeHits, traced.eyeSegments, traced.lightHits,
                                           traced.lightSegments, 0, 0);
    ASSERT_TRUE(traced.context.ConnectVertices(0, traced.eyeHits, traced.eyeSegments, 1, traced.lightHits,
                                               traced.lightSegments, connection, nullptr));
    ASSERT_TRUE(traced.Splat(scratch));
    EXPECT_NEAR(scratch[0], connection[0] * factor * 25.0f, 1e-4f * connection[0]);
}

TEST(CameraSplats, OutsideTheRegionOrInvisibleIsNotSplatted)
{
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {15.5f, 25.0f, true},  {10.0f, 20.0f, true},  {29.9f, 39.9f, true},
        {9.5f, 25.0f, false},  {15.0f, 19.5f, false}, {30.0f, 25.0f, false},
        {15.0f, 40.0f, false},
    };
    for (const Case& c : cases) {
        LightTraced traced;
        traced.context.splatEngine = &traced.Engine();
        traced.camera.x = c.x, traced.camera.y = c.y;
        Spectrum scratch;
        EXPECT_EQ(traced.Splat(scratch), c.inside) << c.x << " " << c.y;
        EXPECT_EQ(traced.Engine().splats.size(), c.inside ? 1u : 0u);
    }
    LightTraced hidden;
    hidden.context.splatEngine = &hidden.Engine();
    Model& floor = AsModel(hidden.floorModel);
    floor.SetFlags(floor.GetFlags() & ~0x2u);
    Spectrum scratch;
    EXPECT_FALSE(hidden.Splat(scratch));
    // Not in view at all.
    LightTraced away;
    away.camera.visible = false;
    EXPECT_FALSE(away.Splat(scratch));
    // The point on the light itself is never connected.
    float position[2];
    uint32_t pixel[2];
    EXPECT_FALSE(away.context.ConnectLightVertexToCamera(away.eyeHits, away.eyeSegments, 0, away.lightHits,
                                                         away.lightSegments, scratch, position, pixel));
}

TEST(CameraSplats, KernelSplatsLightVerticesPlainAndPerRepaintIdentifier)
{
    LightTraced traced;
    traced.context.splatEngine = &traced.Engine();
    auto& appearance = static_cast<Appearance&>(*AsModel(traced.floorModel).AppearanceSlot());
    appearance.repaintId = 5;
    static_cast<pathtest::LambertMaterial&>(*appearance.renderMaterial).bsdf.componentFlags = 0x02u;
    Spectrum expected;
    ASSERT_TRUE(traced.Splat(expected));
    traced.Engine().splats.clear();

    Array<uint32_t> ids;
    ids.Append(4u), ids.Append(5u);
    Array<Spectrum> spectra;
    Spectrum result;
    // The eye path is the camera alone: only light tracing contributes.
    const float importance = traced.context.EvaluatePathPairRepaint(
        traced.eyeHits, traced.eyeSegments, traced.lightHits, traced.lightSegments, result, ids, spectra);
    EXPECT_NEAR(importance, expected[0], 1e-5f * expected[0]);
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_EQ(result[k], 0.0f);
    const auto& splats = traced.Engine().splats;
    ASSERT_EQ(splats.size(), 3u);
    EXPECT_EQ(splats[0].channel, 0xFFFFFFFFu);
    EXPECT_NEAR(splats[0].value, expected[0], 1e-5f * expected[0]);
    EXPECT_EQ(splats[1].channel, RayTracer::ChannelCode(RayTracer::kOutputChannelList, 0));
    EXPECT_NEAR(splats[1].value, expected[0], 1e-5f * expected[0]);
    EXPECT_EQ(splats[2].channel, RayTracer::ChannelCode(RayTracer::kOutputChannelList, 1));
    EXPECT_NEAR(splats[2].value, expected[0] * TracingContext::kRepaintResidual, 1e-5f * expected[0]);

    // Light tracing off: nothing.
    traced.context.lightTracing = 0;
    traced.Engine().splats.clear();
    EXPECT_EQ(traced.context.EvaluatePathPair(traced.eyeHits, traced.eyeSegments, traced.lightHits,
                                              traced.lightSegments, result),
              0.0f);
    EXPECT_TRUE(traced.Engine().splats.empty());
}

}  // namespace
}  // namespace mireo
