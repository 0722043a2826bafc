#include "engines/LightSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "engines/TracingContext.h"
#include "scene/Environment.h"
#include "scene/GlobalSettings.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "shading/MersenneSampler.h"
#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {
namespace {

constexpr float kPi = 3.1415927f;

// A point light of unit intensity in every band.
class UnitOmniEmitter : public Emitter {
public:
    bool EvaluateIntensity(const EmitterContext&, const float[3], float, Spectrum& out) const override
    {
        out.Fill(1.0f);
        return true;
    }
    uint32_t GetEmitterType() const override { return EmitterTypeOmni; }
    bool IsBlack() const override { return black; }
    bool black = false;
};

class UnitOmniEmittance : public Emittance {
public:
    const Emitter* GetEmitterConst() const override { return &emitter; }
    Emitter* GetEmitter() override { return &emitter; }
    UnitOmniEmitter emitter;
};

// An environment whose bounds are given.
class BoxEnvironment : public Environment {
public:
    bool GetBounds(float lo[3], float hi[3]) const override
    {
        for (int i = 0; i < 3; ++i) lo[i] = low[i], hi[i] = high[i];
        return known;
    }
    float low[3] = {-1, -1, 0};
    float high[3] = {1, 1, 1};
    bool known = true;
};

struct LightScene {
    ObjectRef scene;
    ObjectRef environment;
    std::vector<ObjectRef> lights;
    std::vector<ObjectRef> models;
    TracingContext context;

    explicit LightScene(bool bounds = true)
    {
        scene.InitNew(new Scene());
        auto* env = new BoxEnvironment();
        env->known = bounds;
        environment.InitNew(env);
    }
    Scene& GetScene() { return static_cast<Scene&>(*scene); }
    GlobalSettings& Settings() { return static_cast<GlobalSettings&>(*GetScene().globalSettings); }
    BoxEnvironment& Env() { return static_cast<BoxEnvironment&>(*environment); }
    Light& AddLight(float x, float y, float z, float softRadius = 0.0f, bool sun = false)
    {
        ObjectRef slot;
        auto* light = new Light();
        slot.InitNew(light);
        light->emittance.InitNew(new UnitOmniEmittance());
        light->frame.origin[0] = x, light->frame.origin[1] = y, light->frame.origin[2] = z;
        light->softShadow = softRadius > 0.0f ? 1 : 0;
        light->radius = softRadius;
        light->sunFlags = sun ? Light::kSunBit : 0;
        lights.push_back(slot);
        Env().lights.Append(light);
        GetScene().lights.Append(slot);
        return *light;
    }
    void AddEmittingModel(bool passive)
    {
        ObjectRef model = QuadModel(0.5f);
        MakeEmitting(model, passive);
        models.push_back(model);
        GatheredModelEntry entry;
        entry.model = model;
        entry.frame = &AsModel(model).GetFrame();
        Env().gatheredModels.Append(entry);
        Env().emitterCount += 1;
        Env().passiveEmitterCount += passive ? 1 : 0;
        GetScene().models.Append(model);
    }
    LightSet& Build(uint32_t options = 0, bool findSun = false)
    {
        if (!context.lightSet) context.lightSet.InitNew(new LightSet());
        context.lightSet->findSun = findSun ? 1 : 0;
        EXPECT_TRUE(context.lightSet->Build(context.lightQuery, scene, environment, true, options));
        return *context.lightSet;
    }
};

void UsePhysicalSky(GlobalSettings& settings)
{
    settings.illumination = GlobalSettings::IlluminationPhysicalSky;
    settings.physicalSky.SetDefaults();
    settings.physicalSky.sunPolarAngle = 0.9f;
    settings.physicalSky.sunAzimuth = 0.4f;
    settings.physicalSky.Update();
}

// The world direction at the centre of cell (r, c) of the sky table.
void CellDirection(const LightSet& set, float u, float v, float out[3])
{
    const float z = 2.0f * v - 1.0f;
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float local[3] = {s * std::cos(2.0f * kPi * u), s * std::sin(2.0f * kPi * u), z};
    set.skyFrame.TransformDirection(out, local);
}

TEST(LightSet, BuildRefusesMissingSceneOrEnvironment)
{
    LightScene world;
    LightSet set;
    TracingContext context;
    EXPECT_FALSE(set.Build(context.lightQuery, ObjectRef(), world.environment, false, 0));
    EXPECT_FALSE(set.Build(context.lightQuery, world.scene, ObjectRef(), false, 0));
    EXPECT_EQ(set.environment, nullptr);
}

TEST(LightSet, SkyTablePdfIntegratesToOneAndMatchesSampledDirections)
{
    LightScene world;
    UsePhysicalSky(world.Settings());
    world.context.lightSet.InitNew(new LightSet());
    world.context.lightSet->forceSkyLightAndTable = 1;
    const LightSet& set = world.Build(LightSet::kBuildSkyTable);

    ASSERT_EQ(set.skyTable.rows, 256);
    ASSERT_EQ(set.skyTable.columns, 512);
    EXPECT_EQ(set.skyTable.guide.Count(), 65536u);
    ASSERT_EQ(set.entries.Count(), 1u);
    EXPECT_EQ(set.activeCount, 1u);
    EXPECT_GT(set.skyPower, set.skyUpperPower);
    EXPECT_GT(set.skyUpperPower, 0.0f);

    // The density per steradian over the sphere sums to 1.
    const uint32_t rows = set.skyTable.rows, columns = set.skyTable.columns;
    const double cellSolidAngle = 4.0 * M_PI / double(rows * columns);
    double integral = 0.0;
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            float d[3];
            CellDirection(set, (c + 0.5f) / columns, (r + 0.5f) / rows, d);
            integral += set.SkyDensity(d) * cellSolidAngle;
        }
    }
    EXPECT_NEAR(integral, 1.0, 1e-3);

    // Directions drawn through the table fall into coarse zones as often
    // as the density says.
    constexpr int kZones = 8;
    double expected[kZones] = {}, counted[kZones] = {};
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            float d[3];
            CellDirection(set, (c + 0.5f) / columns, (r + 0.5f) / rows, d);
            expected[r * kZones / rows] += set.SkyDensity(d) * cellSolidAngle;
        }
    }
    std::mt19937 engine(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    constexpr int kSamples = 200000;
    for (int k = 0; k < kSamples; ++k) {
        const uint32_t cell = set.skyTable.Lookup(unit(engine));
        const float u = (float(cell % columns) + unit(engine)) / float(columns);
        const float v = (float(cell / columns) + unit(engine)) / float(rows);
        float d[3];
        CellDirection(set, u, v, d);
        uint32_t row = uint32_t((d[2] + 1.0f) * 0.5f * rows);
        row = row >= rows ? rows - 1 : row;
        counted[row * kZones / rows] += 1.0;
    }
    for (int z = 0; z < kZones; ++z) {
        const double share = counted[z] / kSamples;
        EXPECT_NEAR(share, expected[z], 4.0 * std::sqrt(expected[z] / kSamples) + 1e-3) << "zone " << z;
    }
    // The sky is not uniform: the table follows its brightness.
    float lowest = 1e30f, highest = 0.0f;
    for (uint32_t r = 0; r < rows; r += 16) {
        for (uint32_t c = 0; c < columns; c += 16) {
            float d[3];
            CellDirection(set, (c + 0.5f) / columns, (r + 0.5f) / rows, d);
            lowest = std::min(lowest, set.SkyDensity(d));
            highest = std::max(highest, set.SkyDensity(d));
        }
    }
    EXPECT_GT(highest, 2.0f * lowest);
}

TEST(LightSet, SkyTableResolutionFollowsTheMaps)
{
    LightScene world;
    UsePhysicalSky(world.Settings());
    world.context.lightSet.InitNew(new LightSet());
    LightSet& set = *world.context.lightSet;
    // Without the force options a physical sky makes no table.
    world.Build(LightSet::kBuildSkyTable);
    EXPECT_EQ(set.skyTable.CellCount(), 0u);
    EXPECT_EQ(set.skyPower, 0.0f);
    // Without the option bit the previous table stays.
    set.forceSkyTable = 1;
    world.Build(LightSet::kBuildSkyTable);
    const uint32_t cells = set.skyTable.CellCount();
    EXPECT_EQ(cells, 256u * 512u * 0u + (set.skyLight != 0 ? 131072u : 0u));
    set.forceSkyTable = 0;
    const float power = set.skyPower;
    world.Build(0);
    EXPECT_EQ(set.skyTable.CellCount(), cells);
    EXPECT_EQ(set.skyPower, power);
}

TEST(LightSet, SelectionProbabilitiesSumToOneAndDensitiesAgree)
{
    LightScene world;
    world.Settings().illumination = GlobalSettings::IlluminationPhysicalSky;
    world.AddEmittingModel(false);
    world.AddEmittingModel(false);
    world.AddEmittingModel(true);
    world.AddLight(0.0f, 0.0f, 0.5f);
    world.AddLight(0.5f, 0.5f, 0.5f, 0.1f);
    world.context.lightSet.InitNew(new LightSet());
    world.context.lightSet->forceSkyLight = 1;
    LightSet& set = world.Build();

    // 3 models (1 passive), 2 lights and the sky.
    ASSERT_EQ(set.entries.Count(), 6u);
    EXPECT_EQ(set.activeCount, 5u);
    EXPECT_FLOAT_EQ(set.uniformProbability, 0.2f);
    EXPECT_EQ(set.entries[2].probability, 0.0f);
    const auto sumOfProbabilities = [&] {
        double sum = 0.0;
        for (const LightEntry& entry : set.entries) sum += entry.probability;
        return sum;
    };
    EXPECT_NEAR(sumOfProbabilities(), 1.0, 1e-6);
    // The sky without a table: its density is its probability over 4 pi.
    const float up[3] = {0, 0, 1};
    EXPECT_FLOAT_EQ(set.SkyDensity(up), 0.2f / (4.0f * kPi));

    // Warm-up values: the passive model's value is dropped.
    const float values[6] = {1.0f, 3.0f, 100.0f, 2.0f, 0.0f, 4.0f};
    set.BuildImportance(values);
    EXPECT_EQ(set.uniformSelection, 0);
    EXPECT_NEAR(sumOfProbabilities(), 1.0, 1e-3);
    EXPECT_EQ(set.entries[2].probability, 0.0f);
    EXPECT_NEAR(set.entries[1].probability, 3.0f / 10.0f, 1e-3);
    EXPECT_NEAR(set.entries[5].probability, 4.0f / 10.0f, 1e-3);
    EXPECT_NEAR(set.SkyDensity(up), set.entries[5].probability / (4.0f * kPi), 1e-6);

    // Choosing entries through the table follows the probabilities.
    std::mt19937 engine(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    SamplingTable table;
    table.values = set.importanceCdf;
    std::vector<double> hits(5, 0.0);
    constexpr int kDraws = 100000;
    for (int k = 0; k < kDraws; ++k) hits[table.Lookup(unit(engine))] += 1.0;
    const uint32_t entryOfActive[5] = {0, 1, 3, 4, 5};
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(hits[k] / kDraws, set.entries[entryOfActive[k]].probability, 0.01) << k;
    }

    // Emitter hits: a point on a model's face, and on the soft light's sphere.
    IntersectionRecord onModel;
    onModel.objectIndex = 1;
    onModel.parameters.face = 0;
    const float faceArea = 0.5f;  // the quad has two triangles of area 0.5
    EXPECT_NEAR(set.EmitterHitDensity(onModel), set.entries[1].probability / (2.0f * faceArea), 1e-5);
    onModel.objectIndex = 2;
    EXPECT_EQ(set.EmitterHitDensity(onModel), 0.0f);
    IntersectionRecord onLight;
    onLight.light = world.lights[1].Get();
    onLight.objectIndex = 3 + 1;
    EXPECT_NEAR(set.EmitterHitDensity(onLight), set.entries[4].probability / (kPi * 0.01f), 1e-3);

    // Back to uniform.
    set.ResetSelection();
    EXPECT_EQ(set.uniformSelection, 1);
    EXPECT_EQ(set.importanceCdf.Count(), 0u);
}

TEST(LightSet, PrimitiveImportanceGivesEachFaceItsShare)
{
    LightScene world;
    world.AddEmittingModel(false);
    world.AddEmittingModel(true);
    world.AddLight(0.0f, 0.0f, 0.5f);
    LightSet& set = world.Build();
    ASSERT_EQ(set.activeCount, 2u);

    Array<uint32_t> offsets;
    Array<PrimitiveEntry> items;
    // Passive included: 2 + 2 faces and the light.
    EXPECT_EQ(set.EnumeratePrimitiveEntries(offsets, &items, true), 5u);
    EXPECT_EQ(set.EnumeratePrimitiveEntries(offsets, &items, false), 3u);
    EXPECT_EQ(items[2].source, 2u);

    const float values[5] = {1.0f, 3.0f, 50.0f, 50.0f, 4.0f};
    set.BuildPrimitiveImportance(values);
    EXPECT_EQ(set.primitiveSelection, 1);
    ASSERT_EQ(set.importanceCdf.Count(), 3u);
    EXPECT_NEAR(set.ImportanceWidth(1), 3.0f / 8.0f, 1e-4);
    EXPECT_NEAR(set.entries[2].probability, 0.5f, 1e-4);
    IntersectionRecord hit;
    GatheredModelEntry entry = set.emittingModels[0];
    hit.entry = &entry;
    hit.objectIndex = 0;
    hit.parameters.face = 1;
    EXPECT_NEAR(set.EmitterHitDensity(hit), (3.0f / 8.0f) / 0.5f, 1e-4);
}

TEST(LightSet, DistantLightsGetSamplingShapes)
{
    struct Case {
        const char* name;
        float position[3];
        float softRadius;
        uint32_t kind;
        bool sun;
    };
    // The scene box is [-1, 1] x [-1, 1] x [0, 1].
    const Case cases[] = {
        {"inside", {0, 0, 0.5f}, 0.0f, 0, false},
        {"inside soft", {0, 0, 0.5f}, 0.2f, LightSet::kSphere, false},
        {"just outside within the margin", {1.0009f, 0, 0.5f}, 0.0f, 0, false},
        {"far above: disc", {0, 0, 1000.0f}, 0.3f, LightSet::kDisc | LightSet::kSphere | LightSet::kSphereAsDisc, true},
        {"above: cone", {0, 0, 15.0f}, 0.3f, LightSet::kCone | LightSet::kSphere | LightSet::kSphereAsDisc, true},
        {"near: wide cone", {0, 0, 3.0f}, 0.3f, LightSet::kCone | LightSet::kSphere, false},
        {"far, hard", {0, 0, 1000.0f}, 0.0f, LightSet::kDisc, false},
    };
    for (const Case& c : cases) {
        LightScene world;
        world.AddLight(c.position[0], c.position[1], c.position[2], c.softRadius, true);
        LightSet& set = world.Build(0, true);
        ASSERT_EQ(set.LightCount(), 1u) << c.name;
        EXPECT_EQ(set.lightCodes[0] & 31u, c.kind) << c.name;
        EXPECT_EQ(set.sunIndex, c.sun ? 0 : -1) << c.name;
        if (c.sun) {
            ASSERT_EQ(set.emissionScales.Count(), 1u) << c.name;
            EXPECT_NEAR(set.emissionScales[0], 1.0f / (kPi * 0.09f), 1e-3) << c.name;
            EXPECT_EQ(set.sunModelEntry.model.Get(), set.sunModel.Get());
        }
        if ((c.kind & 7) == LightSet::kCone) {
            const LightShape& shape = set.lightShapes[set.lightCodes[0] >> LightSet::kShapeShift];
            // Constant density over the cone's solid angle.
            IntersectionRecord vertex;
            vertex.light = world.lights[0].Get();
            vertex.objectIndex = 0;
            const float down[3] = {0, 0, -1};
            EXPECT_FLOAT_EQ(set.EmissionDirectionDensity(vertex, down, world.context.lightQuery),
                            1.0f / shape.shapeParams[0]) << c.name;
        }
    }
}

TEST(LightSet, LightsThatCannotBeSampledAreDropped)
{
    LightScene world;
    world.AddLight(0, 0, 0.5f).enabled = 0;
    world.AddLight(0, 0, 0.5f).negativeLight = 1;
    world.AddLight(0, 0, 0.5f).emittance.Release();
    static_cast<UnitOmniEmittance&>(*world.AddLight(0, 0, 0.5f).emittance).emitter.black = true;
    world.AddLight(0, 0, 0.7f);
    const LightSet& set = world.Build();
    ASSERT_EQ(set.LightCount(), 1u);
    EXPECT_EQ(set.lights[0]->frame.origin[2], 0.7f);
    EXPECT_EQ(set.lightCodes.Count(), 1u);
}

TEST(LightSet, EmptySceneGivesUnitBoundsAndSunTowardsTheOrigin)
{
    LightScene world(false);
    world.AddLight(0, 0, 10.0f, 0.5f, true);
    const LightSet& set = world.Build(0, true);
    EXPECT_EQ(set.sceneMin[0], -1.0f);
    EXPECT_EQ(set.sceneMax[2], 1.0f);
    ASSERT_EQ(set.lightCodes[0] & 31u, LightSet::kSphere);
    EXPECT_EQ(set.sunIndex, 0);
    const LightShape& shape = set.lightShapes[0];
    EXPECT_NEAR(shape.frame.axisZ[2], -1.0f, 1e-6);
}

TEST(LightSet, ChannelsAndPowers)
{
    LightScene world;
    world.AddEmittingModel(false);
    world.AddLight(0, 0, 2.0f);
    world.AddLight(0, 0, -2.0f);
    const LightSet& set = world.Build();
    EXPECT_EQ(set.channelCount, 3u);
    EXPECT_EQ(set.modelChannelCount, 1u);
    EXPECT_EQ(set.entries[1].channel, 1);
    EXPECT_EQ(set.entries[2].channel, 2);
    // A light above the ground: (z / |p|) x mean of the bands; below: 0.
    EXPECT_FLOAT_EQ(set.entries[1].power, 1.0f);
    EXPECT_EQ(set.entries[2].power, 0.0f);
    EXPECT_FLOAT_EQ(set.inverseTotalPower, 1.0f);
}

TEST(LightSet, BoundingConeOfABox)
{
    const double p[3] = {0, 0, 10};
    const double lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
    double axis[3];
    const double cosine = ComputeBoundingCone(p, lo, hi, axis);
    EXPECT_NEAR(axis[2], -1.0, 1e-9);
    // Two opposite near corners bound the cone: cos = 9 / sqrt(9^2 + 2).
    EXPECT_NEAR(cosine, 9.0 / std::sqrt(83.0), 1e-9);
    // From inside the box no cone encloses it.
    const double centre[3] = {0, 0, 0};
    EXPECT_EQ(ComputeBoundingCone(centre, lo, hi, axis), -1.0);
}

TEST(LightSet, WarmUpSampleQueuesTheCell)
{
    LightScene world;
    world.AddEmittingModel(false);
    world.AddEmittingModel(false);
    world.AddLight(0, 0, 0.5f);
    world.AddLight(0, 0, 0.6f);
    world.AddLight(0, 0, 0.7f);
    const LightSet& set = world.Build();
    ASSERT_EQ(set.activeCount, 5u);
    MersenneSampler sampler(1);
    set.QueueWarmUpSample(0, 1, 2, 4, 4, sampler);
    EXPECT_FLOAT_EQ(sampler.Next1D(), 0.48125f);
    const float x = sampler.Next1D(), y = sampler.Next1D();
    EXPECT_GE(x, 0.5f);
    EXPECT_LT(x, 0.75f);
    EXPECT_GE(y, 0.25f);
    EXPECT_LT(y, 0.5f);
    EXPECT_FALSE(set.IsDiscLight(0));
    SamplingTable table;
    EXPECT_FALSE(const_cast<LightSet&>(set).SetDiscTable(0, table));
}

}  // namespace
}  // namespace mireo
