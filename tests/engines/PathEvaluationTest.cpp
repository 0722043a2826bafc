#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/object/Appearance.h"
#include "core/object/Camera.h"
#include "core/object/Model.h"
#include "core/object/RayTracer.h"
#include "engines/HaltonSampler.h"
#include "engines/TracingContext.h"
#include "tests/engines/PathTestScenes.h"

namespace mireo {
namespace {

using pathtest::DensityMaterial;
using pathtest::LambertEmitter;
using pathtest::PathScene;
using pathtest::TestEmittance;

// An eye path over an emitting unit quad at z = 0 (Lambert, facing +z):
// straight from the camera to the quad, or after one diffuse vertex.
struct EyePath {
    PathScene world;
    ObjectRef surfaceModel;
    GatheredModelEntry surfaceEntry;
    ObjectRef lightObject;
    IntersectionArray eyeHits, lightHits;
    PathSegmentArray eyeSegments, lightSegments;

    EyePath()
    {
        world.AddEmittingQuad(0.0f);
        world.Build();
        surfaceModel = QuadModel(5.0f);
        AsModel(surfaceModel).AppearanceSlot().InitNew(new Appearance());
        static_cast<Appearance&>(*AsModel(surfaceModel).AppearanceSlot()).renderMaterial.InitNew(new DensityMaterial());
        surfaceEntry.model = surfaceModel;
        lightObject.InitNew(new Light());
    }
    TracingContext& C() { return world.context; }
    float Scale() { return world.Set().emissionScales[0]; }
    LambertEmitter& Emitter()
    {
        auto& appearance = static_cast<Appearance&>(*AsModel(world.models[0]).AppearanceSlot());
        return static_cast<TestEmittance<LambertEmitter>&>(*appearance.renderEmittance).emitter;
    }

    static IntersectionRecord At(double x, double y, double z)
    {
        IntersectionRecord hit;
        const double p[3] = {x, y, z};
        hit.SetSurfacePoint(p, Frame::Identity);
        return hit;
    }
    void Append(const IntersectionRecord& hit, uint32_t event, float density, float throughput)
    {
        PathSegment segment;
        segment.throughput = Spectrum(throughput, &C().bandTable);
        if (!eyeHits.IsEmpty()) {
            const IntersectionRecord& from = eyeHits[eyeHits.Count() - 1];
            double d[3], l = 0.0;
            for (int k = 0; k < 3; ++k) d[k] = hit.position[k] - from.position[k], l += d[k] * d[k];
            for (int k = 0; k < 3; ++k) segment.direction[k] = float(d[k] / std::sqrt(l));
            segment.kind = eyeHits.Count() == 1 ? PathSegment::kCameraRay : PathSegment::kContinuation;
            segment.pathEvents = eyeSegments[eyeSegments.Count() - 1].pathEvents | event;
        } else {
            segment.kind = PathSegment::kCameraVertex;
            for (int k = 0; k < 3; ++k) segment.direction[k] = float(hit.position[k]);
        }
        segment.event = event;
        if (eyeHits.Count() == 1) segment.SetImagePosition(3.5f, 7.25f);
        segment.forwardDensity = segment.reverseDensity = density;
        eyeHits.Append(hit);
        eyeSegments.Append(segment);
    }
    IntersectionRecord OnEmitter(bool withLight)
    {
        IntersectionRecord hit = At(0.4, 0.6, 0.0);
        hit.entry = &world.Set().emittingModels[0];
        hit.objectIndex = 0;
        hit.parameters = SurfaceParameters{0.2f, 0.2f, 0, 0};
        if (withLight) hit.light = lightObject.Get();
        return hit;
    }
    // camera (0.5, 0.5, 3) -> [diffuse vertex (0.2, 0.3, 1)] -> emitter (0.4, 0.6, 0);
    // the segment reaching the emitter carries the given throughput.
    void Path(bool bounce, float throughput, bool withLight = false)
    {
        eyeHits.SetCount(0), eyeSegments.SetCount(0);
        Append(At(0.5, 0.5, 3.0), 0, 1.0f, 1.0f);
        if (bounce) {
            IntersectionRecord hit = At(0.2, 0.3, 1.0);
            hit.entry = &surfaceEntry;
            hit.parameters.face = 0;
            Append(hit, 0, 2.0f, 1.0f);
            Append(OnEmitter(withLight), BsdfComponent::kDiffuseReflection, 0.7f, throughput);
        } else {
            Append(OnEmitter(withLight), 0, 2.0f, throughput);
        }
    }
    // The weighted emitter hit at the last vertex, as the emission service gives it.
    float HitWeight()
    {
        C().PrepareSubpathDensities(eyeHits, eyeSegments, lightHits, lightSegments, 0, 0);
        Spectrum out;
        EXPECT_TRUE(C().EvaluateEmissionHit(eyeHits.Count() - 1, eyeHits, eyeSegments, lightHits, lightSegments, out));
        return out[0];
    }
    Spectrum Evaluate(int32_t seed = -1)
    {
        return C().EvaluatePath(eyeHits, eyeSegments, lightHits, lightSegments, seed);
    }
};

void ExpectAll(const Spectrum& out, float value, const char* what)
{
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_NEAR(out[k], value, 1e-5f * (1.0f + value)) << what << " " << k;
}

TEST(PathEvaluation, EmitterHitsSeenDirectlyOrAfterBounces)
{
    struct Case {
        bool bounce;
        uint32_t maxDepth;
        float throughput;
        bool weighted;  // false: the direct view, unweighted
        bool contributes;
        const char* what;
    };
    const Case cases[] = {
        {false, 100, 2.0f, false, true, "direct"},
        {false, 1, 0.5f, false, true, "direct, maxDepth 1"},
        {true, 100, 0.5f, true, true, "after a bounce"},
        {true, 1, 0.5f, true, false, "after a bounce, maxDepth 1"},
    };
    for (const Case& c : cases) {
        EyePath path;
        path.C().maxDepth = c.maxDepth;
        path.Path(c.bounce, c.throughput);
        const float value = !c.contributes ? 0.0f
                            : c.weighted   ? path.HitWeight() * c.throughput
                                           : path.Scale() * c.throughput;
        const Spectrum out = path.Evaluate();
        EXPECT_EQ(out.basis, &path.C().bandTable) << c.what;
        ExpectAll(out, c.contributes ? value : 0.0f, c.what);
        if (c.weighted && c.contributes) {
            EXPECT_GT(value, 0.0f) << c.what;
            EXPECT_LT(value, path.Scale() * c.throughput) << c.what;
        }
    }
}

TEST(PathEvaluation, RelightMovesEmissionToLightChannels)
{
    struct Case {
        bool bounce;
        float radiance;
        bool recorded;
        const char* what;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {false, 1.0f, true, "direct"},
        {true, 1.0f, true, "after a bounce"},
        {false, 0.0f, false, "black"},
        {true, nan, false, "not a number"},
        {false, std::numeric_limits<float>::infinity(), false, "infinite"},
    };
    for (const Case& c : cases) {
        EyePath path;
        path.Path(c.bounce, 1.0f);
        const float weight = c.bounce ? path.HitWeight() / path.Scale() : 1.0f;
        path.Emitter().radiance = c.radiance;
        LightChannelSampleArray relight;
        const Spectrum out =
            path.C().EvaluatePathRelight(path.eyeHits, path.eyeSegments, path.lightHits, path.lightSegments, relight, -1);
        ExpectAll(out, 0.0f, c.what);
        ASSERT_EQ(relight.Count(), c.recorded ? 1u : 0u) << c.what;
        if (c.recorded) {
            Spectrum expected(c.radiance * path.Scale() * weight, &path.C().bandTable);
            float xyz[3];
            expected.ToXYZ(xyz);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(relight[0].xyz[k], xyz[k], 1e-5f) << c.what;
            EXPECT_EQ(relight[0].channel, path.world.Set().entries[0].channel) << c.what;
        }
    }
}

TEST(PathEvaluation, HeldBackEmitterHitsAreQueuedForOnePathOnly)
{
    EyePath path;
    path.C().sunRedistribution = 1;
    // An emitter hit with a light reference is held back, with its image position.
    path.Path(true, 1.0f, true);
    const float value = path.HitWeight();
    ExpectAll(path.Evaluate(), 0.0f, "held back");
    ASSERT_EQ(path.C().redistributionList.Count(), 1u);
    const RedistributionEntry& entry = path.C().redistributionList[0];
    EXPECT_EQ(entry.imageX, 3.5f);
    EXPECT_EQ(entry.imageY, 7.25f);
    EXPECT_EQ(entry.vertexIndex, 2);
    EXPECT_EQ(entry.reserved, -1);
    EXPECT_EQ(entry.channel, -1);
    ExpectAll(entry.contribution, value, "queued contribution");

    // The relight form queues it with the light's channel.
    LightChannelSampleArray relight;
    path.C().EvaluatePathRelight(path.eyeHits, path.eyeSegments, path.lightHits, path.lightSegments, relight, 7);
    EXPECT_EQ(relight.Count(), 0u);
    ASSERT_EQ(path.C().redistributionList.Count(), 1u);
    EXPECT_EQ(path.C().redistributionList[0].channel, path.world.Set().entries[0].channel);

    // The next path starts with an empty list; without a light reference the hit is added.
    path.Path(true, 1.0f, false);
    ExpectAll(path.Evaluate(), path.HitWeight(), "not held back");
    EXPECT_EQ(path.C().redistributionList.Count(), 0u);
    // Without the option nothing is held back.
    path.C().sunRedistribution = 0;
    path.Path(true, 1.0f, true);
    ExpectAll(path.Evaluate(), value, "option off");
    EXPECT_EQ(path.C().redistributionList.Count(), 0u);
}

TEST(PathEvaluation, MalformedOrEmptyPathsGiveNothing)
{
    EyePath path;
    path.Path(true, 1.0f);
    struct Case {
        uint32_t eyeHits, eyeSegments, lightHits, lightSegments;
        const char* what;
    };
    const Case cases[] = {
        {0, 0, 0, 0, "no camera vertex"},
        {3, 2, 0, 0, "fewer eye segments than vertices"},
        {2, 1, 0, 0, "eye segments missing"},
        {3, 3, 1, 0, "light vertex without its segment"},
        {3, 3, 0, 2, "light segments without vertices"},
    };
    PathSegment spare;
    spare.throughput = Spectrum(1.0f, &path.C().bandTable);
    for (const Case& c : cases) {
        IntersectionArray eyeHits, lightHits;
        PathSegmentArray eyeSegments, lightSegments;
        for (uint32_t i = 0; i < c.eyeHits; ++i) eyeHits.Append(path.eyeHits[i]);
        for (uint32_t i = 0; i < c.eyeSegments; ++i) eyeSegments.Append(path.eyeSegments[i]);
        for (uint32_t i = 0; i < c.lightHits; ++i) lightHits.Append(path.eyeHits[2]);
        for (uint32_t i = 0; i < c.lightSegments; ++i) lightSegments.Append(spare);
        TracingContext& context = path.C();
        ExpectAll(context.EvaluatePath(eyeHits, eyeSegments, lightHits, lightSegments, -1), 0.0f, c.what);
        LightChannelSampleArray relight;
        ExpectAll(context.EvaluatePathRelight(eyeHits, eyeSegments, lightHits, lightSegments, relight, -1), 0.0f,
                  c.what);
        EXPECT_EQ(relight.Count(), 0u) << c.what;
        Spectrum out(5.0f, nullptr);
        ExpectAll(context.EvaluateCachePath(out, eyeHits, eyeSegments, lightHits, lightSegments, 1), 0.0f, c.what);
        EXPECT_EQ(out.basis, &context.bandTable);
        ExpectAll(context.EvaluateCacheSky(out, eyeHits, eyeSegments), 0.0f, c.what);
        float x = -1.0f, y = -1.0f;
        EXPECT_FALSE(context.EvaluateStrategy(eyeHits, eyeSegments, lightHits, lightSegments, out, x, y)) << c.what;
        EXPECT_EQ(x, -1.0f);
    }
}

// Collects every splat of the redistribution.
class SplatRecorder : public RayTracer {
public:
    void AddSplat(float x, float y, int32_t row, int32_t column, const Spectrum& radiance) override
    {
        Record(x, y, row, column, radiance, 0);
    }
    void AddSplatToChannel(float x, float y, int32_t row, int32_t column, const Spectrum& radiance,
                           uint32_t code) override
    {
        Record(x, y, row, column, radiance, code);
    }
    void Record(float x, float y, int32_t row, int32_t column, const Spectrum& radiance, uint32_t code)
    {
        ++count;
        for (int k = 0; k < Spectrum::kBands; ++k) total[k] += double(radiance[k]);
        lastX = x, lastY = y, lastRow = row, lastColumn = column, lastCode = code;
    }
    uint32_t count = 0;
    double total[Spectrum::kBands] = {};
    float lastX = 0.0f, lastY = 0.0f;
    int32_t lastRow = 0, lastColumn = 0;
    uint32_t lastCode = 0;
};

// A camera that lands every point at one film position with a fixed
// importance (or nowhere).
class FixedCamera : public Camera {
public:
    bool ProjectPointThroughLens(const float[3], const Frame&, float[3], float out[2]) const override
    {
        out[0] = x, out[1] = y;
        return projects;
    }
    float ProjectToImage(const float[3], const Frame&) const override { return importance; }
    float x = 0.0f, y = 0.0f, importance = 3.0f;
    bool projects = true;
};

// A light path from a point light at (0.5, 0, 1) to the diffuse surface
// (0.2, 0.3, 0) facing up, and the eye paths of the camera above it.
struct PathPair : EyePath {
    ObjectRef pointLight;

    PathPair()
    {
        pointLight.InitNew(new Light());
        AsLight(pointLight).emittance.InitNew(new TestEmittance<pathtest::PointEmitter>());
    }
    IntersectionRecord Surface(double x, double y, double z, bool facingDown)
    {
        IntersectionRecord hit = At(x, y, z);
        if (facingDown) {
            for (float* n : {hit.geometricNormal, hit.shadingNormal, hit.baseNormal}) n[2] = -1.0f;
            hit.bitangent[1] = -1.0f;
        }
        hit.entry = &surfaceEntry;
        hit.parameters.face = 0;
        hit.objectIndex = 9;
        return hit;
    }
    // Eye: camera (0.5, 0.5, 3), a floor vertex and a ceiling vertex; light:
    // the point light (0.5, 0, 1) and a ceiling vertex (or a floor vertex).
    void Build(uint32_t eyeLength, uint32_t lightLength, bool lightOnFloor = false)
    {
        eyeHits.SetCount(0), eyeSegments.SetCount(0), lightHits.SetCount(0), lightSegments.SetCount(0);
        Append(At(0.5, 0.5, 3.0), 0, 1.0f, 1.0f);
        const IntersectionRecord eyeVertices[] = {Surface(0.2, 0.3, 0.0, false), Surface(0.6, 0.1, 2.0, true)};
        for (uint32_t i = 1; i < eyeLength; ++i) Append(eyeVertices[i - 1], i == 1 ? 0 : 0x02u, 0.8f, 0.9f);
        IntersectionRecord source = At(0.5, 0.0, 1.0);
        source.light = pointLight.Get();
        lightHits.Append(source);
        PathSegment start;
        start.kind = PathSegment::kLightPoint;
        start.forwardDensity = start.reverseDensity = 1.0f;
        start.throughput = Spectrum(1.0f, &C().bandTable);
        lightSegments.Append(start);
        if (lightLength > 1) {
            lightHits.Append(lightOnFloor ? Surface(0.1, 0.7, 0.0, false) : Surface(0.1, 0.7, 2.0, true));
            PathSegment ray;
            ray.kind = PathSegment::kLightRay;
            double d[3], l = 0.0;
            for (int k = 0; k < 3; ++k) d[k] = lightHits[1].position[k] - source.position[k], l += d[k] * d[k];
            for (int k = 0; k < 3; ++k) ray.direction[k] = float(d[k] / std::sqrt(l));
            ray.forwardDensity = ray.reverseDensity = 1.0f / (4.0f * pathtest::kPi);
            ray.throughput = Spectrum(4.0f * pathtest::kPi, &C().bandTable);
            lightSegments.Append(ray);
        }
    }
    Spectrum Connection(uint32_t s, uint32_t t)
    {
        Spectrum out;
        C().PrepareSubpathDensities(eyeHits, eyeSegments, lightHits, lightSegments, 0, 0);
        if (!C().ConnectVertices(s, eyeHits, eyeSegments, t, lightHits, lightSegments, out, nullptr)) {
            out = Spectrum(&C().bandTable);
        }
        return out;
    }
};

TEST(PathEvaluation, ConnectionsOfEveryLengthAreSummed)
{
    struct Case {
        uint32_t eyeLength, lightLength, maxDepth;
        std::vector<std::pair<uint32_t, uint32_t>> strategies;
    };
    const Case cases[] = {
        {2, 1, 100, {{1, 0}}},
        {3, 1, 100, {{1, 0}, {2, 0}}},
        {2, 2, 100, {{1, 0}, {1, 1}}},
        {3, 2, 100, {{1, 0}, {1, 1}, {2, 0}, {2, 1}}},
        {3, 2, 2, {{1, 0}}},
        {3, 2, 1, {}},
        {1, 2, 100, {}},
    };
    for (const Case& c : cases) {
        PathPair pair;
        pair.C().maxDepth = c.maxDepth;
        pair.Build(c.eyeLength, c.lightLength);
        Spectrum expected(&pair.C().bandTable);
        for (const auto& [s, t] : c.strategies) expected += pair.Connection(s, t);
        const Spectrum out = pair.Evaluate();
        const std::string what = std::to_string(c.eyeLength) + "/" + std::to_string(c.lightLength) + " depth " +
                                 std::to_string(c.maxDepth);
        for (int k = 0; k < Spectrum::kBands; ++k) {
            EXPECT_NEAR(out[k], expected[k], 1e-5f * (1.0f + expected[k])) << what << " band " << k;
        }
        if (!c.strategies.empty()) {
            // Each listed strategy other than the two ceilings side by side contributes.
            for (const auto& [s, t] : c.strategies) {
                if (s != 2 || t != 1) {
                    EXPECT_GT(pair.Connection(s, t)[0], 0.0f) << what << " " << s << "," << t;
                }
            }
        }
    }
}

TEST(PassPathEvaluation, CachePathsLeaveTheFirstHitsDirectLightOut)
{
    // Complete paths of two edges (the gather point lit directly) belong to
    // the cache's own estimate; longer ones are summed as in the sample.
    PathPair pair;
    pair.Build(3, 2);
    Spectrum expected(&pair.C().bandTable);
    for (const auto& [s, t] : {std::pair{1u, 1u}, {2u, 0u}, {2u, 1u}}) expected += pair.Connection(s, t);
    ASSERT_GT(pair.Connection(1, 0)[0], 0.0f);
    Spectrum out;
    pair.C().EvaluateCachePath(out, pair.eyeHits, pair.eyeSegments, pair.lightHits, pair.lightSegments, 1);
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_NEAR(out[k], expected[k], 1e-5f * (1.0f + expected[k])) << k;
    EXPECT_GT(out[0], 0.0f);
    // With maxDepth 2 nothing but the environment could contribute.
    pair.C().maxDepth = 2;
    pair.C().EvaluateCachePath(out, pair.eyeHits, pair.eyeSegments, pair.lightHits, pair.lightSegments, 1);
    ExpectAll(out, 0.0f, "maxDepth 2");
}

TEST(PathEvaluation, LightVerticesSeenByTheCameraAreSplattedInsideTheRegion)
{
    struct Case {
        float x, y;
        bool projects, visible;
        bool splatted;
        const char* what;
    };
    // Region columns 10 .. 19, rows 20 .. 29.
    const Case cases[] = {
        {12.5f, 21.25f, true, true, true, "inside"},
        {10.0f, 29.9f, true, true, true, "first column, last row"},
        {20.0f, 25.0f, true, true, false, "column at the right edge"},
        {15.0f, 30.0f, true, true, false, "row at the bottom edge"},
        {9.5f, 25.0f, true, true, false, "left of the region"},
        {15.0f, 19.0f, true, true, false, "above the region"},
        {15.0f, 25.0f, false, true, false, "not projected"},
        {15.0f, 25.0f, true, false, false, "invisible model"},
    };
    for (const Case& c : cases) {
        PathPair pair;
        TracingContext& context = pair.C();
        ObjectRef view;
        auto* camera = new FixedCamera();
        view.InitNew(camera);
        camera->x = c.x, camera->y = c.y, camera->projects = c.projects;
        context.camera = camera;
        context.regionLeft = 10, context.regionTop = 20, context.regionRight = 20, context.regionBottom = 30;
        context.splatScale = 0.5f;
        context.regionAreaRatio = 2.0f;
        context.lightTracing = 1;
        SplatRecorder film;
        context.splatEngine = &film;
        AsModel(pair.surfaceModel).SetFlags(c.visible ? Model::kNewFlags : Model::kNewFlags & ~0x2u);
        pair.Build(1, 2, true);
        const Spectrum direct = pair.Connection(0, 1);
        const double r2 = 0.4 * 0.4 + 0.2 * 0.2 + 9.0;
        const float factor = 0.5f * 2.0f * float(1.0 / r2) * 3.0f;

        const Spectrum out = pair.Evaluate();
        ExpectAll(out, 0.0f, c.what);
        ASSERT_EQ(film.count, c.splatted ? 1u : 0u) << c.what;
        EXPECT_EQ(pair.eyeHits[0].position[2], 3.0) << c.what;
        if (c.splatted) {
            EXPECT_EQ(film.lastX, c.x - 10.0f) << c.what;
            EXPECT_EQ(film.lastY, c.y - 20.0f) << c.what;
            EXPECT_EQ(film.lastColumn, int32_t(c.x) - 10) << c.what;
            EXPECT_EQ(film.lastRow, int32_t(c.y) - 20) << c.what;
            EXPECT_GT(film.total[0], 0.0) << c.what;
            for (int k = 0; k < Spectrum::kBands; ++k) {
                EXPECT_NEAR(film.total[k], direct[k] * factor, 1e-5 * (1.0 + direct[k] * factor)) << c.what;
            }
        }
    }
}

TEST(PathEvaluation, RepaintSpectraCollectEveryTermWhenNoMaterialMatches)
{
    // No vertex carries the identifiers: every factor is 1, so each repaint
    // spectrum is the whole sample and the splats are repeated per identifier.
    PathPair pair;
    TracingContext& context = pair.C();
    ObjectRef view;
    auto* camera = new FixedCamera();
    view.InitNew(camera);
    camera->x = 12.5f, camera->y = 21.25f;
    context.camera = camera;
    context.regionLeft = 10, context.regionTop = 20, context.regionRight = 20, context.regionBottom = 30;
    context.lightTracing = 1;
    SplatRecorder film;
    context.splatEngine = &film;
    pair.Build(3, 2, true);
    Array<uint32_t> ids;
    ids.Append(0x5eed0001u);
    ids.Append(0x5eed0002u);
    Array<Spectrum> spectra;
    for (int k = 0; k < 5; ++k) spectra.Append(Spectrum(9.0f, nullptr));

    const Spectrum plain = pair.Evaluate();
    const uint32_t plainSplats = film.count;
    const double plainSplat = film.total[0];
    ASSERT_GT(plainSplats, 0u);
    ASSERT_GT(plain[0], 0.0f);
    film = SplatRecorder();
    const Spectrum out = context.EvaluatePathRepaint(pair.eyeHits, pair.eyeSegments, pair.lightHits,
                                                     pair.lightSegments, ids, spectra, -1);
    ASSERT_EQ(spectra.Count(), 2u);
    for (uint32_t k = 0; k < spectra.Count(); ++k) {
        EXPECT_EQ(spectra[k].basis, &context.bandTable);
        for (int b = 0; b < Spectrum::kBands; ++b) {
            EXPECT_NEAR(out[b], plain[b], 1e-6f * (1.0f + plain[b]));
            EXPECT_NEAR(spectra[k][b], plain[b], 1e-5f * (1.0f + plain[b])) << k << " " << b;
        }
    }
    EXPECT_EQ(film.count, 3 * plainSplats);
    EXPECT_NEAR(film.total[0], 3.0 * plainSplat, 1e-5 * (1.0 + plainSplat));
    EXPECT_EQ(film.lastCode, 1u | 0x2000000u);

    // With relight an emitter hit leaves the sample but still reaches the
    // repaint spectra.
    pair.Path(true, 1.0f);
    pair.lightHits.SetCount(0), pair.lightSegments.SetCount(0);
    LightChannelSampleArray relight;
    const Spectrum sample = context.EvaluatePathRepaintRelight(pair.eyeHits, pair.eyeSegments, pair.lightHits,
                                                               pair.lightSegments, ids, spectra, relight, -1);
    ExpectAll(sample, 0.0f, "relight sample");
    ASSERT_EQ(relight.Count(), 1u);
    float xyz[3];
    spectra[0].ToXYZ(xyz);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(xyz[k], relight[0].xyz[k], 1e-5f * (1.0f + xyz[k]));
}

// An eye path that left the scene under a physical sky: the camera vertex
// alone, or after one diffuse vertex.
struct Escape {
    PathScene world;
    IntersectionArray hits, lightHits;
    PathSegmentArray segments, lightSegments;

    Escape()
    {
        GlobalSettings& settings = world.Settings();
        settings.illumination = GlobalSettings::IlluminationPhysicalSky;
        settings.physicalSky.SetDefaults();
        settings.physicalSky.Update();
        world.context.globalSettings = &settings;
        world.context.skyLighting = 1;
        world.context.escapedPathsEvaluated = 1;
    }
    TracingContext& C() { return world.context; }
    void Path(uint32_t vertices, float throughput)
    {
        hits.SetCount(0), segments.SetCount(0);
        for (uint32_t i = 0; i < vertices; ++i) {
            IntersectionRecord hit;
            hit.position[2] = double(i);
            hits.Append(hit);
            PathSegment segment;
            segment.kind = i == 0 ? PathSegment::kCameraVertex : PathSegment::kCameraRay;
            segment.direction[2] = 1.0f;
            segment.event = i == 0 ? 0u : uint32_t(BsdfComponent::kDiffuseReflection);
            segment.pathEvents = segment.event;
            segment.forwardDensity = 0.5f;
            segment.throughput = Spectrum(1.0f, &C().bandTable);
            segments.Append(segment);
        }
        PathSegment away;
        away.kind = vertices == 1 ? PathSegment::kCameraRay : PathSegment::kContinuation;
        away.direction[0] = 0.6f, away.direction[2] = 0.8f;
        away.event = vertices == 1 ? 0u : uint32_t(BsdfComponent::kDiffuseReflection);
        away.pathEvents = away.event;
        away.forwardDensity = 0.5f;
        away.throughput = Spectrum(throughput, &C().bandTable);
        segments.Append(away);
    }
    Spectrum Sky()
    {
        Spectrum sky(&C().bandTable);
        EXPECT_TRUE(C().EvaluateEscapedPath(hits, segments, sky));
        return sky;
    }
};

TEST(PathEvaluation, EscapedPathsSeeTheEnvironment)
{
    Escape path;
    TracingContext& c = path.C();
    path.Path(1, 0.5f);
    const Spectrum sky = path.Sky();
    ASSERT_GT(sky[3], 0.0f);
    Spectrum out = c.EvaluatePath(path.hits, path.segments, path.lightHits, path.lightSegments, -1);
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_NEAR(out[k], 0.5f * sky[k], 1e-5f) << k;

    // Relight: the sky's channel is the last one.
    LightChannelSampleArray relight;
    out = c.EvaluatePathRelight(path.hits, path.segments, path.lightHits, path.lightSegments, relight, -1);
    ExpectAll(out, 0.0f, "relight sample");
    ASSERT_EQ(relight.Count(), 1u);
    EXPECT_EQ(relight[0].channel, int32_t(c.GetLightSet().channelCount) - 1);

    // The cache forms: the environment term alone, also with maxDepth 2.
    path.Path(2, 0.25f);
    const Spectrum bounced = path.Sky();
    Spectrum cache;
    c.maxDepth = 2;
    c.EvaluateCachePath(cache, path.hits, path.segments, path.lightHits, path.lightSegments, 1);
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_NEAR(cache[k], 0.25f * bounced[k], 1e-5f) << k;
    c.EvaluateCacheSky(cache, path.hits, path.segments);
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_NEAR(cache[k], 0.25f * bounced[k], 1e-5f) << k;

    // Switched off, or a path that ended at a vertex: nothing.
    path.segments.SetCount(path.hits.Count());
    ExpectAll(c.EvaluateCacheSky(cache, path.hits, path.segments), 0.0f, "ended at a vertex");
    path.Path(2, 0.25f);
    c.escapedPathsEvaluated = 0;
    ExpectAll(c.EvaluateCacheSky(cache, path.hits, path.segments), 0.0f, "off");
    ExpectAll(c.EvaluatePath(path.hits, path.segments, path.lightHits, path.lightSegments, -1), 0.0f, "off");
}

TEST(PassPathEvaluation, OneStrategyPerPrefix)
{
    EyePath path;
    TracingContext& c = path.C();
    path.Path(true, 0.5f);
    const float hit = path.HitWeight() * 0.5f;
    Spectrum out;
    float x = -1.0f, y = -1.0f;
    // The eye prefix reaching the emitter: the emission strategy.
    ASSERT_TRUE(c.EvaluateStrategy(path.eyeHits, path.eyeSegments, path.lightHits, path.lightSegments, out, x, y));
    ExpectAll(out, hit, "emitter hit");
    EXPECT_EQ(x, -1.0f);

    // The camera vertex alone, without light vertices, never contributes.
    IntersectionArray cameraOnly = IntersectionArray::View(&path.eyeHits[0], 1);
    PathSegmentArray cameraSegment = PathSegmentArray::View(&path.eyeSegments[0], 1);
    EXPECT_FALSE(c.EvaluateStrategy(cameraOnly, cameraSegment, path.lightHits, path.lightSegments, out, x, y));

    // An escaped eye prefix with any light vertex gives nothing.
    Escape sky;
    sky.Path(1, 0.5f);
    const Spectrum radiance = sky.Sky();
    Spectrum value;
    ASSERT_TRUE(sky.C().EvaluateStrategy(sky.hits, sky.segments, sky.lightHits, sky.lightSegments, value, x, y));
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_NEAR(value[k], 0.5f * radiance[k], 1e-5f) << k;
    sky.lightHits.Append(IntersectionRecord());
    sky.lightSegments.Append(PathSegment());
    EXPECT_FALSE(sky.C().EvaluateStrategy(sky.hits, sky.segments, sky.lightHits, sky.lightSegments, value, x, y));
}

TEST(PassPathEvaluation, SkyPhotonsTakeTheRadianceOfTheirFirstBounce)
{
    Escape scene;
    TracingContext& c = scene.C();
    const GlobalSettings& settings = *c.globalSettings;
    PathSegmentArray light;
    PathSegment start;
    start.kind = PathSegment::kSkyDirection;
    start.direction[0] = 0.0f, start.direction[1] = 0.6f, start.direction[2] = -0.8f;
    light.Append(start);
    light.Append(PathSegment());
    PathSegment bounce;
    bounce.event = BsdfComponent::kGlossyReflection;
    bounce.roughness = 0.02f;
    light.Append(bounce);
    IntersectionArray hits;
    struct Case {
        uint32_t i;
        uint32_t kind;
        float blend;
    };
    // At the first hit always the diffuse kind with blend 1, whatever the bounce was.
    const Case cases[] = {{0, 0x02u, 1.0f}, {1, 0x02u, 1.0f}, {2, BsdfComponent::kGlossyReflection, 0.02f}};
    for (const Case& k : cases) {
        Spectrum power(2.0f, &c.bandTable);
        c.ApplySkyRadianceToPhoton(k.i, hits, light, power);
        Spectrum sky(&c.bandTable);
        settings.EvaluateForRay(start.direction, k.kind, k.blend, sky);
        for (int b = 0; b < Spectrum::kBands; ++b) EXPECT_NEAR(power[b], 2.0f * sky[b], 1e-5f) << k.i << " " << b;
    }
    // No sky direction: no power.
    PathSegmentArray none;
    Spectrum power(2.0f, &c.bandTable);
    c.ApplySkyRadianceToPhoton(1, hits, none, power);
    ExpectAll(power, 0.0f, "no segments");
}

struct Redistribution {
    TracingContext context;
    SplatRecorder film;
    IntersectionArray hits;
    PathSegmentArray segments;

    explicit Redistribution(bool replaying = true)
    {
        if (replaying) context.SetSampler(MakeRef<HaltonSampler>());
        context.splatEngine = &film;
        context.splatScale = 1.0f;
    }
    // Spreads a grey contribution of the given band mean at (4.5, 2.5).
    void Spread(float mean, float brightness, int32_t seed = -1, int32_t channel = -1)
    {
        Spectrum c(mean, &context.bandTable);
        context.RedistributePath(4.5f, 2.5f, hits, segments, c, brightness, seed, channel);
    }
};

TEST(EnergyRedistribution, NeedsASamplerThatReplays)
{
    Redistribution base(false);
    base.Spread(2000.0f, 1.0f);
    EXPECT_EQ(base.film.count, 0u);
}

TEST(EnergyRedistribution, ChainsDepositTheContributionsEnergy)
{
    // A deferred path without segments: every mutation is rejected and each
    // chain deposits the unchanged contribution at its own pixel.
    struct Case {
        float mean;
        float brightness;
        int runs;
        double tolerance;  // relative
        const char* what;
    };
    const Case cases[] = {
        {2000.0f, 1.0f, 1, 1e-4, "one chain exactly"},
        {4000.0f, 2.0f, 1, 1e-4, "one chain at twice the brightness"},
        {600.0f, 1.0f, 300, 0.3, "a chain with probability 0.3"},
        {2.0e9f, 1.0f, 1, 1e-3, "a firefly: few chains of more energy"},
    };
    for (const Case& c : cases) {
        Redistribution r;
        for (int i = 0; i < c.runs; ++i) r.Spread(c.mean, c.brightness, i);
        const double expected = double(c.mean) * c.runs;
        for (int k = 0; k < Spectrum::kBands; ++k) {
            EXPECT_NEAR(r.film.total[k], expected, c.tolerance * expected) << c.what << " band " << k;
        }
        EXPECT_GT(r.film.count, 0u) << c.what;
        EXPECT_EQ(r.film.lastX, 4.5f) << c.what;
        EXPECT_EQ(r.film.lastY, 2.5f) << c.what;
        EXPECT_EQ(r.film.lastRow, 2) << c.what;
        EXPECT_EQ(r.film.lastColumn, 4) << c.what;
        EXPECT_EQ(r.film.lastCode, 0u) << c.what;
    }

    // Nothing to spread, or no energy per deposit: no chain starts.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case none[] = {{0.0f, 1.0f, 1, 0.0, "black"},
                         {2000.0f, 0.0f, 1, 0.0, "zero brightness"},
                         {nan, 1.0f, 1, 0.0, "not a number"},
                         {inf, 1.0f, 1, 0.0, "infinite"},
                         {-2000.0f, 1.0f, 1, 0.0, "negative"}};
    for (const Case& c : none) {
        Redistribution r;
        r.Spread(c.mean, c.brightness);
        EXPECT_EQ(r.film.count, 0u) << c.what;
    }
}

TEST(EnergyRedistribution, RelightChannelsAndSamplerState)
{
    Redistribution r;
    // The sample of the path being evaluated keeps its wavelengths and hero band.
    TracingContext& c = r.context;
    WavelengthSample::FromRandom(c.bandTable, 0.3f);
    const WavelengthSample table = c.bandTable;
    c.bandWeight = 0.125f;
    c.pathState.bandIndex = c.lightState.bandIndex = c.lightQuery.band = 6;
    r.Spread(2000.0f, 1.0f, 3, 5);
    EXPECT_EQ(r.film.lastCode, 5u | 0x1000000u);
    for (int k = 0; k < WavelengthSample::kBands; ++k) EXPECT_EQ(c.bandTable.wavelength[k], table.wavelength[k]);
    EXPECT_EQ(c.pathState.bandIndex, 6);
    EXPECT_EQ(c.lightQuery.band, 6);
    Sampler& s = *c.sampler;
    EXPECT_TRUE(s.replay.IsEmpty());
    EXPECT_EQ(s.GetRecorder(), nullptr);
    EXPECT_EQ(c.maxDepth, TracingContext().maxDepth);

    // The last proposal: every value a small step from the recorded one, wrapped into [0, 1].
    const SampleQueue& recorded = r.context.replayQueues[0];
    const SampleQueue& proposed = r.context.replayQueues[2];
    ASSERT_EQ(recorded.Size(), 20u);
    ASSERT_EQ(proposed.Size(), recorded.Size());
    for (uint32_t k = 0; k < proposed.Size(); ++k) {
        const float v = proposed.At(k);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        const float step = std::fabs(v - recorded.At(k));
        EXPECT_LE(std::fmin(step, 1.0f - step), 1.0f / 64.0f + 1e-6f) << k;
        EXPECT_GE(std::fmin(step, 1.0f - step), 1.0f / 1024.0f - 1e-6f) << k;
    }

    // The same seed reproduces the same recorded samples.
    std::vector<float> first;
    for (uint32_t k = 0; k < recorded.Size(); ++k) first.push_back(recorded.At(k));
    r.Spread(2000.0f, 1.0f, 3);
    for (uint32_t k = 0; k < recorded.Size(); ++k) EXPECT_EQ(recorded.At(k), first[k]) << k;
}

}  // namespace
}  // namespace mireo
