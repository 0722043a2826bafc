#include <gtest/gtest.h>

#include <cmath>

#include "core/object/Appearance.h"
#include "core/object/Model.h"
#include "engines/TracingContext.h"
#include "tests/engines/PathTestScenes.h"

namespace mireo {
namespace {

using pathtest::DensityMaterial;
using pathtest::kPi;
using pathtest::PathScene;

// Eye paths that end on an emitting unit quad at z = 0 (Lambert, radiance
// 1, facing +z): straight from the camera, or after one diffuse vertex.
struct EmitterHit {
    PathScene world;
    ObjectRef surfaceModel;
    GatheredModelEntry surfaceEntry;
    IntersectionArray eyeHits, lightHits;
    PathSegmentArray eyeSegments, lightSegments;

    EmitterHit()
    {
        world.AddEmittingQuad(0.0f);
        world.Build();
        surfaceModel = QuadModel(5.0f);
        AsModel(surfaceModel).AppearanceSlot().InitNew(new Appearance());
        static_cast<Appearance&>(*AsModel(surfaceModel).AppearanceSlot()).renderMaterial.InitNew(new DensityMaterial());
        surfaceEntry.model = surfaceModel;
    }
    TracingContext& Context() { return world.context; }
    Appearance& EmitterAppearance() { return static_cast<Appearance&>(*AsModel(world.models[0]).AppearanceSlot()); }

    static IntersectionRecord At(double x, double y, double z)
    {
        IntersectionRecord hit;
        const double p[3] = {x, y, z};
        hit.SetSurfacePoint(p, Frame::Identity);
        return hit;
    }
    void Append(const IntersectionRecord& hit, uint32_t event, float density)
    {
        PathSegment segment;
        segment.throughput = Spectrum(1.0f, &Context().bandTable);
        if (!eyeHits.IsEmpty()) {
            const IntersectionRecord& from = eyeHits[eyeHits.Count() - 1];
            double d[3], l = 0.0;
            for (int k = 0; k < 3; ++k) d[k] = hit.position[k] - from.position[k], l += d[k] * d[k];
            for (int k = 0; k < 3; ++k) segment.direction[k] = float(d[k] / std::sqrt(l));
            segment.kind = eyeHits.Count() == 1 ? PathSegment::kCameraRay : PathSegment::kContinuation;
            segment.pathEvents = eyeSegments[eyeSegments.Count() - 1].pathEvents | event;
        } else {
            segment.kind = PathSegment::kCameraVertex;
        }
        segment.event = event;
        segment.forwardDensity = segment.reverseDensity = density;
        eyeHits.Append(hit);
        eyeSegments.Append(segment);
    }
    IntersectionRecord OnEmitter(double x, double y)
    {
        IntersectionRecord hit = At(x, y, 0.0);
        hit.entry = &world.Set().emittingModels[0];
        hit.objectIndex = 0;
        hit.parameters = SurfaceParameters{0.2f, 0.2f, 0, 0};
        return hit;
    }
    // camera (0.5, 0.5, cameraZ) -> [diffuse vertex (0.2, 0.3, 1)] -> emitter (0.4, 0.6, 0).
    void Path(double cameraZ, bool bounce, uint32_t event = BsdfComponent::kDiffuseReflection)
    {
        eyeHits.SetCount(0), eyeSegments.SetCount(0);
        Append(At(0.5, 0.5, cameraZ), 0, 1.0f);
        if (bounce) {
            IntersectionRecord hit = At(0.2, 0.3, 1.0);
            hit.entry = &surfaceEntry;
            hit.parameters.face = 0;
            Append(hit, 0, 2.0f);
            Append(OnEmitter(0.4, 0.6), event, 0.7f);
        } else {
            Append(OnEmitter(0.4, 0.6), 0, 2.0f);
        }
        Context().PrepareSubpathDensities(eyeHits, eyeSegments, lightHits, lightSegments, 0, 0);
    }
    bool Evaluate(Spectrum& out)
    {
        return Context().EvaluateEmissionHit(eyeHits.Count() - 1, eyeHits, eyeSegments, lightHits, lightSegments,
                                             out);
    }
    float UnidirectionalWeight()
    {
        // G between the emitter point and the diffuse vertex, the emitter's density.
        const double dx = 0.2 - 0.4, dy = 0.3 - 0.6, dz = 1.0;
        const double r2 = dx * dx + dy * dy + dz * dz;
        const float g = float(dz / std::sqrt(r2) / r2);
        const float p = world.Set().EmitterHitDensity(eyeHits[2]);
        return 1.0f / (p / (g * 0.7f) + 1.0f);
    }
};

void ExpectAll(const Spectrum& out, float value, const char* what)
{
    for (int k = 0; k < Spectrum::kBands; ++k) EXPECT_NEAR(out[k], value, 1e-5f * (1.0f + value)) << what << " " << k;
}

TEST(PathEmission, EmitterSeenFromTheCameraGivesItsRadiance)
{
    EmitterHit path;
    const float scale = path.world.Set().emissionScales[0];
    path.Path(3.0, false);
    Spectrum out;
    ASSERT_TRUE(path.Evaluate(out));
    EXPECT_EQ(out.basis, &path.Context().bandTable);
    ExpectAll(out, scale, "front");
    // From below the quad nothing is emitted.
    path.Path(-3.0, false);
    EXPECT_FALSE(path.Evaluate(out));
}

TEST(PathEmission, EmitterHitsAfterABounceAreWeighted)
{
    EmitterHit path;
    const float scale = path.world.Set().emissionScales[0];
    TracingContext& c = path.Context();

    // Against the light-sampling strategy only.
    c.unidirectionalWeights = 1;
    path.Path(3.0, true);
    Spectrum out;
    ASSERT_TRUE(path.Evaluate(out));
    const float unidirectional = path.UnidirectionalWeight();
    EXPECT_GT(unidirectional, 0.0f);
    EXPECT_LT(unidirectional, 1.0f);
    ExpectAll(out, scale * unidirectional, "unidirectional");
    // A specular bounce leaves no other strategy.
    path.Path(3.0, true, BsdfComponent::kSpecularReflection);
    ASSERT_TRUE(path.Evaluate(out));
    ExpectAll(out, scale, "specular");

    // Against every bidirectional strategy.
    c.unidirectionalWeights = 0;
    c.lightTracing = 1;
    path.Path(3.0, true);
    ASSERT_TRUE(path.Evaluate(out));
    const float bidirectional =
        c.EmissionHitMisWeight(2, path.eyeHits, path.eyeSegments, path.lightHits, path.lightSegments);
    EXPECT_GT(bidirectional, 0.0f);
    EXPECT_LT(bidirectional, 1.0f);
    ExpectAll(out, scale * bidirectional, "bidirectional");

    // A thinned emitter mixes in the unidirectional weight by its keep probability.
    const float keep = 0.25f;
    path.world.Set().SetKeepProbabilities(&keep);
    ASSERT_TRUE(path.Evaluate(out));
    ExpectAll(out, scale * (0.25f * bidirectional + 0.75f * unidirectional), "thinned");
    path.world.Set().SetKeepProbabilities(nullptr);

    // Dispersive paths keep the traced band.
    c.bandWeight = 0.125f;
    c.lightState.bandIndex = 2;
    path.Path(3.0, true, BsdfComponent::kSpecularTransmission | 0x100u);
    ASSERT_TRUE(path.Evaluate(out));
    const float dispersive =
        c.EmissionHitMisWeight(2, path.eyeHits, path.eyeSegments, path.lightHits, path.lightSegments);
    for (int k = 0; k < Spectrum::kBands; ++k) {
        EXPECT_NEAR(out[k], k == 2 ? 8.0f * scale * dispersive : 0.0f, 1e-4f) << k;
    }
}

TEST(PathEmission, PassiveEmittersAndShadowCatchersHideEmission)
{
    EmitterHit path;
    Spectrum out;
    path.EmitterAppearance().passiveEmitter = 1;
    path.Path(3.0, false);
    EXPECT_TRUE(path.Evaluate(out)) << "seen directly";
    path.Path(3.0, true);
    EXPECT_FALSE(path.Evaluate(out)) << "after a diffuse bounce";
    path.EmitterAppearance().passiveEmitter = 0;

    // The diffuse vertex on a shadow catcher: nothing scattered after it.
    AsModel(path.surfaceModel).SetFlags(AsModel(path.surfaceModel).GetFlags() | Model::kShadowCatcher);
    path.Path(3.0, true);
    EXPECT_FALSE(path.Evaluate(out));
}

TEST(PathEmission, DirectLightRatioComparesLightAndBsdfSampling)
{
    EmitterHit path;
    path.Path(3.0, true);
    // The emitter point as a light sample with its own density.
    PathSegment start;
    start.kind = PathSegment::kEmitterSurface;
    start.forwardDensity = path.world.Set().EmitterHitDensity(path.eyeHits[2]);
    const float ratio =
        path.Context().DirectLightPdfRatio(1, path.eyeHits, path.eyeSegments, path.eyeHits[2], start);
    // BSDF density of the direction at the diffuse vertex (|cos| / pi, the
    // vertex normal +z) times G over the light density.
    const double dx = 0.4 - 0.2, dy = 0.6 - 0.3, dz = -1.0;
    const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float expected = float(std::fabs(dz / r) / kPi * (std::fabs(dz) / r) / (r * r)) / start.forwardDensity;
    EXPECT_NEAR(ratio / expected, 1.0f, 1e-4f);
}

TEST(PathEmission, BsdfAtHitUsesTheShadingFrameWithSideCorrection)
{
    EmitterHit path;
    IntersectionRecord hit = EmitterHit::At(0.0, 0.0, 1.0);
    hit.entry = &path.surfaceEntry;
    RayState query;
    const float back[3] = {0.0f, 0.0f, 1.0f};
    struct Case {
        float direction[3];
        bool value;
    };
    // Above the surface, and below it: the geometric side decides, the
    // surface model being Shadow Tight keeps the lower direction below.
    for (const Case& c : {Case{{0.6f, 0.0f, 0.8f}, true}, Case{{0.6f, 0.0f, -0.8f}, false}}) {
        Spectrum out(0.0f, &path.Context().bandTable);
        const uint32_t bits = path.Context().EvaluateBsdfAtHit(back, hit, c.direction, query, out, 0xFFu);
        EXPECT_EQ(bits != 0, c.value);
        if (c.value) ExpectAll(out, 0.5f / kPi, "bsdf");
    }
}

TEST(VertexServices, EmitterHitWeightsAndReceivedEmission)
{
    EmitterHit path;
    TracingContext& c = path.Context();
    c.lightTracing = 1;
    path.Path(3.0, true);
    EXPECT_NEAR(c.EmissionHitWeightUniform(2, path.eyeHits, path.eyeSegments), path.UnidirectionalWeight(), 1e-6f);
    EXPECT_EQ(c.EmissionHitWeightUniform(1, path.eyeHits, path.eyeSegments), 1.0f);
    const float bidirectional =
        c.EmissionHitMisWeight(2, path.eyeHits, path.eyeSegments, path.lightHits, path.lightSegments);
    EXPECT_EQ(c.EmissionHitWeight(2, path.eyeHits, path.eyeSegments, path.lightHits, path.lightSegments),
              bidirectional);
    const float keep = 0.25f;
    path.world.Set().SetKeepProbabilities(&keep);
    EXPECT_NEAR(c.EmissionHitWeight(2, path.eyeHits, path.eyeSegments, path.lightHits, path.lightSegments),
                0.25f * bidirectional + 0.75f * path.UnidirectionalWeight(), 1e-6f);
    path.Path(3.0, true, BsdfComponent::kSpecularReflection);
    EXPECT_EQ(c.EmissionHitWeightUniform(2, path.eyeHits, path.eyeSegments), 1.0f);

    // The diffuse vertex receives the emitter's radiance from the front only.
    Spectrum out(0.0f, &c.bandTable);
    EXPECT_TRUE(ReceiveEmission(path.eyeHits[1], path.eyeHits[2], out, 0));
    ExpectAll(out, 1.0f, "received");
    IntersectionRecord below = EmitterHit::At(0.2, 0.3, -1.0);
    EXPECT_FALSE(ReceiveEmission(below, path.eyeHits[2], out, 0));
    path.EmitterAppearance().passiveEmitter = 1;
    EXPECT_TRUE(ReceiveEmission(path.eyeHits[1], path.eyeHits[2], out, 0));
    EXPECT_FALSE(ReceiveEmission(path.eyeHits[1], path.eyeHits[2], out, BsdfComponent::kDiffuseReflection));
    EXPECT_EQ(EmitterHitScale(path.world.Set(), path.eyeHits[2]), path.world.Set().emissionScales[0]);
}

TEST(VertexServices, GeometryFactorFloorsCosineAndDistance)
{
    IntersectionRecord hit = EmitterHit::At(0.0, 0.0, 0.0);
    struct Case {
        double point[3];
        float direction[3];
        float expected;
    };
    const float s = std::sqrt(0.5f);
    for (const Case& c : {Case{{0, 0, 2}, {0, 0, -1}, 0.25f}, Case{{-1, 0, 1}, {s, 0, -s}, s / 2.0f},
                          Case{{-2, 0, 0}, {1, 0, 0}, 0.002f / 4.0f}, Case{{0, 0, 0}, {0, 0, 1}, 1.0f / 1e-8f}}) {
        EXPECT_NEAR(GeometryFactor(c.point, c.direction, hit) / c.expected, 1.0f, 1e-5f) << c.point[0];
    }
}

}  // namespace
}  // namespace mireo
