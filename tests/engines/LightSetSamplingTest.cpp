#include <gtest/gtest.h>

#include <cmath>

#include "engines/LightSet.h"
#include "engines/PathSegment.h"
#include "engines/SamplingTable.h"
#include "engines/TracingContext.h"
#include "shading/MersenneSampler.h"
#include "tests/engines/PathTestScenes.h"

namespace mireo {
namespace {

using pathtest::kPi;
using pathtest::PathScene;

struct Start {
    IntersectionRecord vertex;
    PathSegment start;
    PathSegment next;
    double origin[3] = {0, 0, 0};
    uint32_t result = 0;

    uint32_t Sample(PathScene& world, bool withNext = true, float time = 0.0f)
    {
        result = world.Set().SamplePathStart(world.context.lightQuery, vertex, start, withNext ? &next : nullptr,
                                             origin, time);
        return result;
    }
};

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

TEST(SamplingTable, LookupGivesTheCellProbabilityWithAFloor)
{
    struct Case {
        std::vector<float> values;
        float u;
        uint32_t cell;
        float probability;
    };
    const Case cases[] = {
        {{0.25f, 0.5f, 1.0f}, 0.1f, 0, 0.25f},     // below the first value
        {{0.25f, 0.5f, 1.0f}, 0.25f, 1, 0.25f},    // on a boundary: the next cell
        {{0.5f, 0.5f, 1.0f}, 0.5f, 2, 0.5f},       // an empty cell is skipped
        {{1e-9f, 1.0f}, 0.0f, 0, 1e-7f},           // never below 1e-7
        {{0.5f, 0.5f, 1.0f}, 0.25f, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SamplingTable table;
        for (float v : c.values) table.values.Append(v);
        float p = -1.0f;
        EXPECT_EQ(table.Lookup(c.u, p), c.cell) << c.u;
        EXPECT_NEAR(p, c.probability, 1e-7f) << c.u;
    }
}

TEST(LightSetSampling, ConcentricMappingKeepsEdgesOnTheCircle)
{
    struct Case {
        float a, b, x, y;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {{0, 0, 0, 0},   {1, 0, 1, 0},   {0, 1, 0, 1}, {-1, 0, -1, 0},
                          {0, -1, 0, -1}, {1, 1, h, h}, {-1, -1, -h, -h}, {0.5f, 0, 0.5f, 0}};
    for (const Case& c : cases) {
        float x = 9.0f, y = 9.0f;
        ConcentricDisc(c.a, c.b, x, y);
        EXPECT_NEAR(x, c.x, 1e-6f) << c.a << "," << c.b;
        EXPECT_NEAR(y, c.y, 1e-6f) << c.a << "," << c.b;
    }
}

TEST(LightSetSampling, NothingToSampleGivesZero)
{
    PathScene world;
    world.Build();
    Start s;
    EXPECT_EQ(s.Sample(world), 0u);
}

TEST(LightSetSampling, UniformChoiceStaysInRangeAndRescalesTheRemainder)
{
    PathScene world;
    for (int i = 0; i < 4; ++i) world.AddPointLight(0.2f * float(i), 0.0f, 0.5f);
    LightSet& set = world.Build();
    ASSERT_EQ(set.activeCount, 4u);
    // u = 0.99: the last entry, remainder 0.96 (seen through the keep test).
    for (const auto& [keep, result] : {std::pair{0.97f, 2u}, std::pair{0.95f, 1u}}) {
        const float keeps[4] = {1.0f, 1.0f, 1.0f, keep};
        set.SetKeepProbabilities(keeps);
        world.Queue({0.99f, 0.5f, 0.5f});
        Start s;
        EXPECT_EQ(s.Sample(world), result) << keep;
        EXPECT_EQ(s.start.event, 3u);
        EXPECT_EQ(s.vertex.objectIndex, 3u);
        EXPECT_EQ(s.vertex.light, world.lights[3].Get());
        EXPECT_EQ(s.start.kind, PathSegment::kLightPoint);
        EXPECT_FLOAT_EQ(s.start.forwardDensity, 0.25f);
        EXPECT_FLOAT_EQ(s.start.weight[0], 4.0f);
        EXPECT_EQ(s.start.thinned, 1);
        EXPECT_EQ(s.start.sourceOnly, result == 1 ? 1 : 0);
        EXPECT_FLOAT_EQ(s.start.endSelection, keep);
        world.context.sampler->replay.Clear();
    }
}

TEST(LightSetSampling, KeepProbabilityThinsTheSource)
{
    PathScene world;
    world.AddPointLight(0.0f, 0.0f, 0.5f);
    LightSet& set = world.Build();
    const float keep = 0.25f;
    set.SetKeepProbabilities(&keep);
    struct Case {
        float e;
        uint32_t result;
        uint8_t sourceOnly;
    };
    for (const Case& c : {Case{0.3f, 1u, 1}, Case{0.1f, 2u, 0}}) {
        world.context.sampler->replay.Clear();
        world.Queue({c.e, 0.25f, 0.5f});
        Start s;
        EXPECT_EQ(s.Sample(world), c.result) << c.e;
        EXPECT_EQ(s.start.thinned, 1);
        EXPECT_EQ(s.start.sourceOnly, c.sourceOnly);
        EXPECT_FLOAT_EQ(s.start.endSelection, 0.25f);
    }
    // Without a next segment nothing is thinned.
    world.Queue({0.3f});
    Start s;
    EXPECT_EQ(s.Sample(world, false), 1u);
    EXPECT_EQ(s.start.thinned, 0);
    EXPECT_FLOAT_EQ(s.start.endSelection, 1.0f);
}

TEST(LightSetSampling, PassiveEmittersAreSkippedByTheChoice)
{
    PathScene world;
    world.AddEmittingQuad(0.5f);
    world.AddEmittingQuad(0.7f, true);
    world.AddPointLight(0.0f, 0.0f, 0.5f);
    LightSet& set = world.Build();
    ASSERT_EQ(set.activeCount, 2u);
    ASSERT_EQ(set.passiveCount, 1u);
    world.Queue({0.75f});
    Start s;
    EXPECT_EQ(s.Sample(world, false), 1u);
    EXPECT_EQ(s.start.event, 2u);
    EXPECT_EQ(s.vertex.light, world.lights[0].Get());
    EXPECT_EQ(s.vertex.entry, nullptr);
}

TEST(LightSetSampling, EmittingMeshPicksAFaceAndSamplesALambertDirection)
{
    PathScene world;
    world.AddEmittingQuad(0.5f);
    LightSet& set = world.Build();
    // u = 0.75 of two faces: face 1 (the triangle y >= x), remainder 0.5.
    world.Queue({0.75f, 0.3f, 0.6f, 0.25f, 0.0f});
    Start s;
    ASSERT_EQ(s.Sample(world), 2u);
    EXPECT_EQ(s.start.kind, PathSegment::kEmitterSurface);
    EXPECT_EQ(s.vertex.parameters.face, 1u);
    EXPECT_EQ(s.vertex.entry, &set.emittingModels[0]);
    EXPECT_EQ(s.vertex.light, nullptr);
    const float q = set.emissionScales[0];
    EXPECT_FLOAT_EQ(s.start.forwardDensity, 1.0f / (2.0f * 0.5f));
    EXPECT_FLOAT_EQ(s.start.reverseDensity, s.start.forwardDensity);
    EXPECT_FLOAT_EQ(s.start.weight[7], 2.0f * 0.5f * q);
    EXPECT_NEAR(set.EmitterHitDensity(s.vertex), s.start.forwardDensity, 1e-5f);
    EXPECT_NEAR(s.vertex.position[2], 0.5, 1e-6);
    EXPECT_GE(s.vertex.position[1] + 1e-6, s.vertex.position[0]);
    EXPECT_NEAR(s.vertex.geometricNormal[2], 1.0f, 1e-6f);
    // The first direction: cosine-distributed about +z, leaving the point.
    EXPECT_EQ(s.next.kind, PathSegment::kLightRay);
    EXPECT_NEAR(s.next.direction[2], std::sqrt(0.75f), 1e-5f);
    EXPECT_NEAR(s.next.forwardDensity, std::sqrt(0.75f) / kPi, 1e-5f);
    EXPECT_NEAR(set.EmissionDirectionDensity(s.vertex, s.next.direction, world.context.lightQuery),
                s.next.forwardDensity, 1e-5f);
    for (int a = 0; a < 3; ++a) EXPECT_EQ(s.origin[a], s.vertex.position[a]);
}

TEST(LightSetSampling, ClippedOrZeroScaledEmittersGiveNothing)
{
    PathScene world;
    world.AddEmittingQuad(0.5f);
    LightSet& set = world.Build();
    set.emissionScales[0] = 0.0f;
    Start s;
    EXPECT_EQ(s.Sample(world), 0u);
    set.emissionScales[0] = 1.0f;
    ClipAway(world.models[0]);
    EXPECT_EQ(s.Sample(world), 0u);
}

// Every sampled start's density agrees with the density the kernels ask
// for, and 1 / density averages to the measure of each kind of source:
// the area of the quads, one per light, 4 pi for the sky.
TEST(LightSetSampling, StartDensitiesMatchTheSampledDistribution)
{
    PathScene world;
    world.AddEmittingQuad(0.2f);
    world.AddEmittingQuad(0.9f, false, 2.0f);
    world.AddPointLight(0.0f, 0.0f, 0.5f, 0.1f);
    world.Settings().illumination = GlobalSettings::IlluminationPhysicalSky;
    world.Settings().physicalSky.SetDefaults();
    world.Settings().physicalSky.Update();
    world.Set().forceSkyLight = 1;
    world.Set().forceSkyTable = 1;
    LightSet& set = world.Build(LightSet::kBuildSkyTable);
    ASSERT_EQ(set.activeCount, 4u);
    ASSERT_NE(set.skyTable.CellCount(), 0u);
    // A skewed importance choice as after the warm-up.
    const float values[4] = {1.0f, 3.0f, 2.0f, 4.0f};
    set.BuildImportance(values);

    world.context.SetSampler(AdoptNew<Sampler>(new MersenneSampler(11)));
    double measure[4] = {0, 0, 0, 0};
    constexpr int kDraws = 40000;
    for (int i = 0; i < kDraws; ++i) {
        Start s;
        ASSERT_GE(s.Sample(world, false), 1u);
        const uint32_t k = s.start.event;
        ASSERT_LT(k, 4u);
        ASSERT_GT(s.start.forwardDensity, 0.0f);
        measure[k] += 1.0 / s.start.forwardDensity;
        if (k < 2) {
            ASSERT_NEAR(set.EmitterHitDensity(s.vertex) / s.start.forwardDensity, 1.0f, 1e-4f);
        } else if (k == 2) {
            const double* p = s.vertex.position;
            ASSERT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + (p[2] - 0.5) * (p[2] - 0.5)), 0.1, 1e-5);
        } else {
            ASSERT_EQ(s.start.kind, PathSegment::kSkyDirection);
            ASSERT_NEAR(set.SkyDensity(s.start.direction) / s.start.forwardDensity, 1.0f, 1e-3f);
        }
    }
    const double expected[4] = {1.0, 1.0, 1.0, 4.0 * kPi};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(measure[k] / kDraws / expected[k], 1.0, 0.05) << k;
}

TEST(LightSetSampling, DistantLightsSampleTheirShapes)
{
    // A cone towards the scene box from nearby, a disc from far away.
    struct Case {
        float x;
        uint32_t kind;
    };
    for (const Case& c : {Case{3.0f, LightSet::kCone}, Case{200.0f, LightSet::kDisc}}) {
        PathScene world;
        world.AddPointLight(c.x, 0.0f, 0.5f);
        LightSet& set = world.Build();
        ASSERT_EQ(set.lightCodes[0] & 7u, c.kind) << c.x;
        const LightShape& shape = set.lightShapes[set.lightCodes[0] >> LightSet::kShapeShift];
        world.context.SetSampler(AdoptNew<Sampler>(new MersenneSampler(3)));
        for (int i = 0; i < 200; ++i) {
            Start s;
            ASSERT_EQ(s.Sample(world), 2u);
            EXPECT_NEAR(Dot(s.next.direction, s.next.direction), 1.0f, 1e-4f);
            EXPECT_NEAR(set.EmissionDirectionDensity(s.vertex, s.next.direction, world.context.lightQuery) /
                            s.next.forwardDensity,
                        1.0f, 2e-3f);
            // Power over density.
            EXPECT_NEAR(s.next.weight[0] * s.next.forwardDensity, 1.0f, 1e-4f);
            if (c.kind == LightSet::kDisc) {
                // The ray starts ahead of the disc and crosses it.
                const float n = Dot(s.next.direction, shape.frame.axisZ);
                EXPECT_GT(n, 0.99f);
            }
        }
    }
}

TEST(LightSetSampling, ConeDirectionsFollowTheSixBands)
{
    PathScene world;
    world.AddPointLight(3.0f, 0.0f, 0.5f);
    LightSet& set = world.Build();
    ASSERT_EQ(set.lightCodes[0] & 7u, LightSet::kCone);
    const LightShape& shape = set.lightShapes[set.lightCodes[0] >> LightSet::kShapeShift];
    const float extent = shape.shapeParams[2];
    struct Case {
        float t;
        float tPrime;
        float phi;
    };
    // 6t in [3, 4): odd band with bit 2, half a turn; [0, 1): 1 - 6t.
    for (const Case& c : {Case{3.5f / 6.0f, 0.5f, kPi}, Case{0.25f / 6.0f, 0.75f, 0.0f},
                          Case{1.5f / 6.0f, 0.5f, 0.0f}}) {
        world.Queue({0.5f, 0.0f, c.t});
        Start s;
        ASSERT_EQ(s.Sample(world), 2u);
        const float cosTheta = 1.0f - extent * c.tPrime;
        const float sinTheta = std::sqrt(1.0f - cosTheta * cosTheta);
        for (int a = 0; a < 3; ++a) {
            const float expected = sinTheta * std::cos(c.phi) * shape.frame.axisX[a] +
                                   sinTheta * std::sin(c.phi) * shape.frame.axisY[a] + cosTheta * shape.frame.axisZ[a];
            EXPECT_NEAR(s.next.direction[a], expected, 1e-5f) << c.t;
        }
        EXPECT_FLOAT_EQ(s.next.forwardDensity, 1.0f / shape.shapeParams[0]);
    }
}

TEST(LightSetSampling, SkyStartsWithAndWithoutTheRayDisc)
{
    PathScene world;
    world.Settings().illumination = GlobalSettings::IlluminationPhysicalSky;
    world.Settings().physicalSky.SetDefaults();
    world.Settings().physicalSky.Update();
    world.Set().forceSkyLight = 1;
    LightSet& set = world.Build();
    ASSERT_EQ(set.activeCount, 1u);
    Start s;
    world.Queue({0.5f, 0.25f, 0.75f});
    ASSERT_EQ(s.Sample(world), 1u);
    EXPECT_EQ(s.start.kind, PathSegment::kSkyDirection);
    // Without a table: the equal-area direction of (s, t) itself.
    EXPECT_NEAR(s.start.direction[2], 0.5f, 1e-6f);
    EXPECT_NEAR(s.start.direction[1], std::sqrt(0.75f), 1e-5f);
    EXPECT_FLOAT_EQ(s.start.forwardDensity, set.skyPdfScale);
    Spectrum sky;
    world.Settings().EvaluateIllumination(s.start.direction, sky);
    EXPECT_NEAR(s.start.weight[3], sky[3] / set.skyPdfScale, 1e-3f * (1.0f + std::fabs(sky[3] / set.skyPdfScale)));

    set.forceSkyLightAndTable = 1;
    world.Queue({0.5f, 0.25f, 0.75f, 0.5f, 0.5f});
    ASSERT_EQ(s.Sample(world), 2u);
    // The disc of the scene's bounding sphere: centre, radius sqrt(9)/2.
    const float radius = 1.5f;
    EXPECT_FLOAT_EQ(s.next.forwardDensity, 1.0f / (kPi * radius * radius));
    EXPECT_FLOAT_EQ(s.next.weight[0], kPi * radius * radius);
    for (int a = 0; a < 3; ++a) EXPECT_FLOAT_EQ(s.next.direction[a], -s.start.direction[a]);
    const double centre[3] = {0.0, 0.0, 0.5};
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(s.origin[a], centre[a] + 2.0 * radius * s.start.direction[a], 1e-5);
        EXPECT_NEAR(s.vertex.position[a], centre[a] + 300.0 * radius * s.start.direction[a], 1e-3);
    }
    EXPECT_EQ(s.vertex.objectIndex, 0u);
}

TEST(LightSetSampling, TheSunIsHitOnItsDiscAndSampledAsASurface)
{
    PathScene world;
    world.AddPointLight(0.0f, 0.0f, 100.0f, 5.0f, true);
    LightSet& set = world.Build(0, true);
    ASSERT_EQ(set.sunIndex, 0);
    ASSERT_NE(set.lightCodes[0] & LightSet::kSphereAsDisc, 0u);

    const double origin[3] = {0.0, 0.0, 0.5};
    struct Case {
        float direction[3];
        bool hit;
    };
    const float off = 1.0f / std::sqrt(1.0f + 0.01f);
    for (const Case& c : {Case{{0, 0, 1}, true}, Case{{0.03f, 0, 0.99955f}, true}, Case{{0.1f * off, 0, off}, false},
                          Case{{1, 0, 0}, false}, Case{{0, 0, -1}, false}}) {
        IntersectionRecord hit;
        EXPECT_EQ(set.HitSun(origin, c.direction, hit), c.hit) << c.direction[0] << "," << c.direction[2];
        if (c.hit) {
            EXPECT_EQ(hit.light, world.lights[0].Get());
            EXPECT_EQ(hit.entry, &set.sunModelEntry);
            EXPECT_EQ(hit.objectIndex, 0u);
            EXPECT_NEAR(hit.position[2], 100.0, 1e-3);
            EXPECT_LT(Dot(hit.geometricNormal, c.direction), -0.5f);
            EXPECT_FLOAT_EQ(hit.baseNormal[2], hit.shadingNormal[2]);
        }
    }

    // Samples of the sun with the sun model are points on an emitting surface.
    world.Queue({0.2f, 0.5f, 0.5f});
    Start s;
    ASSERT_GE(s.Sample(world), 1u);
    EXPECT_EQ(s.start.kind, PathSegment::kEmitterSurface);
    EXPECT_EQ(s.vertex.entry, &set.sunModelEntry);
    EXPECT_NEAR(s.start.forwardDensity, 1.0f / (kPi * 25.0f), 1e-7f);
    EXPECT_NEAR(s.vertex.position[2], 100.0, 1e-3);
}

}  // namespace
}  // namespace mireo
