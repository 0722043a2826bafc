#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/object/Appearance.h"
#include "core/object/Model.h"
#include "engines/TracingContext.h"
#include "scene/GlobalSettings.h"
#include "shading/MersenneSampler.h"
#include "tests/engines/PathTestScenes.h"

namespace mireo {
namespace {

using pathtest::CosineLambert;
using pathtest::kPi;
using pathtest::LambertMaterial;
using pathtest::LambertModel;
using pathtest::PathScene;
using pathtest::SurfaceAt;

// A white-ish Lambert floor at the origin under a constant dome sky,
// seen by a camera straight above.
struct SkyFloor {
    PathScene world;
    ObjectRef floorModel = LambertModel();
    GatheredModelEntry floorEntry;
    IntersectionArray eyeHits, lightHits;
    PathSegmentArray eyeSegments, lightSegments;

    SkyFloor()
    {
        floorEntry.model = floorModel;
        GlobalSettings& settings = world.Settings();
        settings.illumination = GlobalSettings::IlluminationDome;
        const float colour[3] = {0.9f, 0.6f, 0.3f};
        settings.SetBackgroundColor(colour);
        world.Set().forceSkyLight = 1;
        world.Build();
        TracingContext& c = world.context;
        c.globalSettings = &settings;
        c.skyLighting = 1;
        c.unidirectionalWeights = 0;
        c.lightTracing = 0;
        c.maxDepth = 10;
    }
    TracingContext& Context() { return world.context; }
    CosineLambert& Bsdf()
    {
        auto& appearance = static_cast<Appearance&>(*AsModel(floorModel).AppearanceSlot());
        return static_cast<LambertMaterial&>(*appearance.renderMaterial).bsdf;
    }
    Spectrum Sky(const float d[3])
    {
        Spectrum s(0.0f, &Context().bandTable);
        world.Settings().EvaluateIllumination(d, s);
        s.basis = &Context().bandTable;
        return s;
    }
    PathSegment Segment(int16_t kind, float density, const Spectrum& throughput, const float* direction)
    {
        PathSegment segment;
        segment.kind = kind;
        segment.forwardDensity = segment.reverseDensity = density;
        segment.throughput = throughput;
        segment.weight = Spectrum(1.0f, &Context().bandTable);
        if (direction != nullptr) {
            for (int k = 0; k < 3; ++k) segment.direction[k] = direction[k];
        }
        return segment;
    }
    // The camera vertex and the floor hit; with escape, the floor's
    // cosine-sampled continuation that left the scene along w.
    void EyePath(bool escape, const float w[3])
    {
        eyeHits.SetCount(0), eyeSegments.SetCount(0);
        const Spectrum one(1.0f, &Context().bandTable);
        const float down[3] = {0.0f, 0.0f, -1.0f};
        eyeHits.Append(SurfaceAt(0, 0, 5, true, nullptr));
        eyeSegments.Append(Segment(PathSegment::kCameraVertex, 1.0f, one, nullptr));
        eyeHits.Append(SurfaceAt(0, 0, 0, false, &floorEntry));
        eyeSegments.Append(Segment(PathSegment::kCameraRay, 1.0f, one, down));
        if (escape) {
            const float albedo = Bsdf().albedo;
            PathSegment bounce = Segment(PathSegment::kContinuation, w[2] / kPi, Spectrum(albedo, &Context().bandTable), w);
            bounce.event = bounce.pathEvents = 0x02u;
            bounce.weight = Spectrum(albedo, &Context().bandTable);
            eyeSegments.Append(bounce);
        }
    }
    // A light path that is a sky direction sample.
    void SkySample(const float w[3])
    {
        lightHits.SetCount(0), lightSegments.SetCount(0);
        IntersectionRecord source;
        source.objectIndex = world.Set().entries.Count() - 1;
        lightHits.Append(source);
        const float h = world.Set().SkyDensity(w);
        Spectrum throughput = Sky(w);
        throughput *= 1.0f / h;
        PathSegment start = Segment(PathSegment::kSkyDirection, h, throughput, w);
        start.event = source.objectIndex;
        lightSegments.Append(start);
    }
    float Evaluate(Spectrum& result)
    {
        return Context().EvaluatePathPair(eyeHits, eyeSegments, lightHits, lightSegments, result);
    }
};

void UniformSphere(float u, float v, float out[3])
{
    const float z = 1.0f - 2.0f * v, r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    out[0] = r * std::cos(2.0f * kPi * u), out[1] = r * std::sin(2.0f * kPi * u), out[2] = z;
}

void CosineHemisphere(float u, float v, float out[3])
{
    const float r = std::sqrt(u), phi = 2.0f * kPi * v;
    out[0] = r * std::cos(phi), out[1] = r * std::sin(phi), out[2] = std::sqrt(std::fmax(1e-6f, 1.0f - u));
}

TEST(MR2Kernels, DiffuseFloorUnderAConstantSkyReflectsAlbedoTimesSky)
{
    // Each path pair offers two strategies for the floor's light: its own
    // bounce escaping to the sky and the connection to a sky sample.
    // Weighted together they must average to albedo x sky radiance.
    SkyFloor furnace;
    ASSERT_EQ(furnace.world.Set().skyLight, 1);
    const float up[3] = {0.0f, 0.0f, 1.0f};
    const Spectrum sky = furnace.Sky(up);
    MersenneSampler random;
    Spectrum sum(0.0f, &furnace.Context().bandTable), result;
    const int n = 20000;
    float escapedOnly = 0.0f, sampledOnly = 0.0f;
    for (int i = 0; i < n; ++i) {
        float w[3], l[3];
        CosineHemisphere(random.Next1D(), random.Next1D(), w);
        UniformSphere(random.Next1D(), random.Next1D(), l);
        furnace.EyePath(true, w);
        furnace.SkySample(l);
        const float importance = furnace.Evaluate(result);
        EXPECT_GE(importance, 0.0f);
        sum += result;
        // Neither strategy alone reaches the full value.
        Spectrum part;
        if (furnace.Context().EvaluateEscapedPath(furnace.eyeHits, furnace.eyeSegments, part)) {
            escapedOnly += part[0] * furnace.eyeSegments[2].throughput[0];
        }
        if (furnace.Context().ConnectVertices(1, furnace.eyeHits, furnace.eyeSegments, 0, furnace.lightHits,
                                              furnace.lightSegments, part, nullptr)) {
            sampledOnly += part[0];
        }
    }
    const float albedo = furnace.Bsdf().albedo;
    for (int k = 0; k < Spectrum::kBands; ++k) {
        const float expected = albedo * sky[k];
        EXPECT_NEAR(sum[k] / float(n), expected, 0.02f * expected) << k;
    }
    EXPECT_LT(escapedOnly / float(n), 0.95f * albedo * sky[0]);
    EXPECT_LT(sampledOnly / float(n), 0.95f * albedo * sky[0]);
    EXPECT_NEAR((escapedOnly + sampledOnly) / float(n), albedo * sky[0], 0.02f * albedo * sky[0]);
}

TEST(MR2Kernels, CameraRayToTheSkyAloneGivesTheEnvironment)
{
    SkyFloor scene;
    scene.Context().backgroundVisible = 0;
    // One eye vertex: the camera ray left the scene upward.
    const float up[3] = {0.0f, 0.0f, 1.0f};
    scene.eyeHits.SetCount(0), scene.eyeSegments.SetCount(0);
    const Spectrum two(2.0f, &scene.Context().bandTable);
    scene.eyeHits.Append(SurfaceAt(0, 0, 5, true, nullptr));
    scene.eyeSegments.Append(scene.Segment(PathSegment::kCameraVertex, 1.0f, two, nullptr));
    scene.eyeSegments.Append(scene.Segment(PathSegment::kCameraRay, 1.0f, two, up));
    scene.SkySample(up);
    Spectrum result;
    const float importance = scene.Evaluate(result);
    Spectrum expected = scene.Sky(up);
    expected *= 2.0f;
    float mean = 0.0f;
    for (int k = 0; k < Spectrum::kBands; ++k) {
        EXPECT_NEAR(result[k], expected[k], 1e-4f * expected[k]) << k;
        mean += expected[k] * 0.125f;
    }
    EXPECT_NEAR(importance, mean, 1e-4f * mean);
    EXPECT_EQ(result.basis, &scene.Context().bandTable);

    // Without evaluating escaped paths nothing remains.
    scene.Context().escapedPathsEvaluated = 0;
    EXPECT_EQ(scene.Evaluate(result), 0.0f);
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_EQ(result[k], 0.0f);
}

TEST(MR2Kernels, DepthLimitAndNonFiniteContributions)
{
    SkyFloor scene;
    const float w[3] = {0.0f, 0.6f, 0.8f};
    scene.EyePath(true, w);
    scene.SkySample(w);
    Spectrum full;
    ASSERT_GT(scene.Evaluate(full), 0.0f);

    // maxDepth 1 leaves two vertices: no connection, only the escaped path.
    scene.Context().maxDepth = 1;
    Spectrum limited;
    scene.Evaluate(limited);
    Spectrum escaped;
    ASSERT_TRUE(scene.Context().EvaluateEscapedPath(scene.eyeHits, scene.eyeSegments, escaped));
    for (int k = 0; k < Spectrum::kBands; ++k) {
        const float expected = escaped[k] * scene.eyeSegments[2].throughput[k];
        EXPECT_NEAR(limited[k], expected, 1e-5f * (1.0f + expected)) << k;
        EXPECT_GT(full[k], limited[k]) << k;
    }

    // A NaN throughput on the escaping segment is neither added nor counted.
    scene.eyeSegments[2].throughput[3] = std::numeric_limits<float>::quiet_NaN();
    Spectrum dropped;
    EXPECT_EQ(scene.Evaluate(dropped), 0.0f);
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_EQ(dropped[k], 0.0f) << k;
}

// An emitting floor seen straight from the camera.
struct LitFloor {
    PathScene world;
    IntersectionArray eyeHits, lightHits;
    PathSegmentArray eyeSegments, lightSegments;

    LitFloor()
    {
        world.AddEmittingQuad(0.0f);
        world.Build();
        world.context.unidirectionalWeights = 0;
        world.Set().entries[0].channel = 3;
        world.Set().emissionScales[0] = 2.0f;
        IntersectionRecord camera = SurfaceAt(0.5, 0.5, 4, true, nullptr);
        eyeHits.Append(camera);
        PathSegment start;
        start.kind = PathSegment::kCameraVertex;
        start.throughput = Spectrum(1.0f, &world.context.bandTable);
        eyeSegments.Append(start);
        IntersectionRecord hit = SurfaceAt(0.5, 0.5, 0, false, &world.Set().emittingModels[0]);
        hit.objectIndex = 0;
        eyeHits.Append(hit);
        PathSegment ray = start;
        ray.kind = PathSegment::kCameraRay;
        ray.direction[2] = -1.0f;
        ray.forwardDensity = 1.0f;
        ray.throughput = Spectrum(0.5f, &world.context.bandTable);
        eyeSegments.Append(ray);
    }
};

TEST(MR2Kernels, EmitterSeenByTheCameraIsUnweightedOrPerLightChannel)
{
    LitFloor lit;
    Spectrum result;
    // Radiance 1 x emission scale 2 x throughput 0.5, no weight.
    const float importance =
        lit.world.context.EvaluatePathPair(lit.eyeHits, lit.eyeSegments, lit.lightHits, lit.lightSegments, result);
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_NEAR(result[k], 1.0f, 1e-5f) << k;
    EXPECT_NEAR(importance, 1.0f, 1e-5f);

    LightChannelSampleArray samples;
    const float relit = lit.world.context.EvaluatePathPairRelight(lit.eyeHits, lit.eyeSegments, lit.lightHits,
                                                                  lit.lightSegments, result, samples);
    EXPECT_NEAR(relit, 1.0f, 1e-5f);
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_EQ(result[k], 0.0f) << k;
    ASSERT_EQ(samples.Count(), 1u);
    EXPECT_EQ(samples[0].channel, 3);
    float xyz[3];
    Spectrum(1.0f, &lit.world.context.bandTable).ToXYZ(xyz);
    EXPECT_NEAR(samples[0].xyz[1], xyz[1], 1e-5f * (1.0f + xyz[1]));

    // Repaint spectra are sized to the identifiers and take the unweighted
    // direct emission.
    Array<uint32_t> ids;
    ids.Append(11u), ids.Append(12u);
    Array<Spectrum> spectra;
    lit.world.context.EvaluatePathPairRepaint(lit.eyeHits, lit.eyeSegments, lit.lightHits, lit.lightSegments, result,
                                              ids, spectra);
    ASSERT_EQ(spectra.Count(), 2u);
    for (const Spectrum& s : spectra) {
        EXPECT_EQ(s.basis, &lit.world.context.bandTable);
        for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_NEAR(s[k], 1.0f, 1e-5f) << k;
    }
    samples.SetCount(0);
    lit.world.context.EvaluatePathPairRepaintRelight(lit.eyeHits, lit.eyeSegments, lit.lightHits, lit.lightSegments,
                                                     result, ids, spectra, samples);
    EXPECT_EQ(samples.Count(), 1u);
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_NEAR(spectra[1][k], 1.0f, 1e-5f) << k;
}

}  // namespace
}  // namespace mireo
