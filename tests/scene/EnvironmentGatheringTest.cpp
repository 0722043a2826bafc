#include <gtest/gtest.h>

#include "scene/Environment.h"
#include "scene/EnvironmentServices.h"
#include "core/object/Emitter.h"
#include "tests/scene/EnvironmentTestScenes.h"

namespace mireo {
namespace {

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

bool BuildFrom(Environment& environment, const ObjectRefArray& models, const ObjectRefArray* lights = nullptr,
               bool convert = true, uint32_t layers = kAllLayers)
{
    return environment.Build(models, lights, convert, 1, true, false, layers);
}

TEST(EnvironmentGathering, OneMeshModelGivesOneEntryOnItsOwnFrame)
{
    Environment environment;
    ObjectRefArray models;
    models.Append(QuadModel(0.0f));
    models.Append(QuadModel(1.0f));
    ASSERT_TRUE(BuildFrom(environment, models));
    ASSERT_EQ(environment.gatheredModels.Count(), 2u);
    EXPECT_EQ(environment.gatheredModels[0].model.Get(), models[0].Get());
    EXPECT_EQ(environment.gatheredModels[0].frame, &AsModel(models[0]).GetFrame());
    EXPECT_EQ(environment.sourceModels[0], &AsModel(models[0]));
    ASSERT_EQ(environment.primitiveOffsets.Count(), 2u);
    EXPECT_EQ(environment.primitiveOffsets[0], 0u);
    EXPECT_EQ(environment.primitiveOffsets[1], 2u);  // two faces per quad
    EXPECT_TRUE(Environment::motionEnabled);
    EXPECT_EQ(Environment::displacedFlagMask, 0x40000u);
}

TEST(EnvironmentGathering, PackagesPointAtInstanceFramesOrComposedOnes)
{
    for (const bool movedTarget : {false, true}) {
        Environment environment;
        ObjectRef target = QuadModel(0.0f);
        if (movedTarget) {
            AsModel(target).SetFrame(Moved(0, 0, 5));
        }
        ObjectRefArray models;
        models.Append(PackageOf(target, {Moved(1, 0, 0), Moved(2, 0, 0), Moved(3, 0, 0)}));
        ASSERT_TRUE(BuildFrom(environment, models));
        auto& package = static_cast<ModelPackage&>(*models[0]);
        ASSERT_EQ(environment.gatheredModels.Count(), 3u);
        EXPECT_EQ(environment.instanceTransformSets.Count(), movedTarget ? 1u : 0u);
        for (uint32_t i = 0; i < 3; ++i) {
            const GatheredModelEntry& entry = environment.gatheredModels[i];
            EXPECT_EQ(entry.model.Get(), target.Get());
            EXPECT_EQ(environment.sourceModels[i], &package);
            EXPECT_EQ(entry.frame->origin[0], float(i + 1));
            EXPECT_EQ(entry.frame->origin[2], movedTarget ? 5.0f : 0.0f);
            Model* located = nullptr;
            EXPECT_EQ(environment.LocateTransformRecord(entry, &located), movedTarget ? int32_t(i) : -1);
            EXPECT_EQ(located, movedTarget ? &package : nullptr);
            if (!movedTarget) {
                EXPECT_EQ(entry.frame, package.GetInstanceTransform(i));
            }
        }
    }
}

TEST(EnvironmentGathering, DisabledModelsAndLayersDecideWhatIsGathered)
{
    ObjectRef child = QuadModel(1.0f);
    ObjectRef parent = QuadModel(0.0f);
    AsModel(parent).ChildModels().Append(child);
    // The parent on layer 3, the child on layer 0.
    AsModel(parent).SetFlags((AsModel(parent).GetFlags() & ~Model::kLayerMask) | (3u << 24));
    ObjectRefArray models;
    models.Append(parent);
    struct Case {
        bool parentEnabled;
        uint32_t layers;
        uint32_t gathered;
    };
    for (const Case c : {Case{true, kAllLayers, 2}, Case{false, kAllLayers, 0}, Case{true, 1u, 1}}) {
        SetFlag(parent, Environment::kEnabled, c.parentEnabled);
        Environment environment;
        ASSERT_TRUE(BuildFrom(environment, models, nullptr, true, c.layers));
        EXPECT_EQ(environment.gatheredModels.Count(), c.gathered);
        if (c.gathered == 1) {
            EXPECT_EQ(environment.gatheredModels[0].model.Get(), child.Get());
            EXPECT_EQ(environment.sourceModels[0], &AsModel(parent));  // the top model
        }
    }
}

TEST(EnvironmentGathering, EmittersComeFirstActiveBeforePassive)
{
    ObjectRef a = QuadModel(0.0f), b = QuadModel(1.0f), c = QuadModel(2.0f), d = QuadModel(3.0f);
    MakeEmitting(a);
    MakeEmitting(b, true);
    MakeEmitting(c);
    ObjectRefArray models;
    models.Append(a), models.Append(b), models.Append(c), models.Append(d);
    // The appearances named so say they are passive emitters.
    const EnvironmentServices::PassiveEmitterQuery saved = EnvironmentServices::passiveEmitterQuery;
    EnvironmentServices::passiveEmitterQuery = [](const Object& appearance) {
        return appearance.GetName() == String("Passive Emitter");
    };
    Environment environment;
    const bool built = BuildFrom(environment, models);
    EnvironmentServices::passiveEmitterQuery = saved;
    ASSERT_TRUE(built);
    ASSERT_EQ(environment.gatheredModels.Count(), 4u);
    const Object* expected[4] = {a.Get(), c.Get(), b.Get(), d.Get()};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(environment.gatheredModels[i].model.Get(), expected[i]) << i;
        EXPECT_EQ(environment.sourceModels[i], expected[i]) << i;
    }
    EXPECT_EQ(environment.emitterCount, 3u);
    EXPECT_EQ(environment.passiveEmitterCount, 1u);
}

TEST(EnvironmentGathering, EmittersWithoutGeometryBecomeLightsAheadOfTheScenesLights)
{
    ObjectRef glow = NewModel(nullptr);
    MakeEmitting(glow);
    AsModel(glow).SetFrame(Moved(0, 0, 9));
    ObjectRef packaged = NewModel(nullptr);
    MakeEmitting(packaged);
    ObjectRefArray models;
    models.Append(glow);
    models.Append(PackageOf(packaged, {Moved(1, 0, 0), Moved(2, 0, 0)}));

    ObjectRef lamp;
    lamp.InitNew(new Light());
    AsLight(lamp).emittance.InitNew(new GlowingEmittance());
    ObjectRef dark;  // no emittance: not collected
    dark.InitNew(new Light());
    ObjectRef group;  // disabled group: its child is hidden
    group.InitNew(new Light());
    AsLight(group).enabled = 0;
    AsLight(group).childLights.Append(lamp);
    ObjectRefArray lights;
    lights.Append(lamp), lights.Append(dark), lights.Append(group);

    for (const bool convert : {false, true}) {
        Environment environment;
        ASSERT_TRUE(BuildFrom(environment, models, &lights, convert));
        EXPECT_EQ(environment.gatheredModels.Count(), 0u);
        ASSERT_EQ(environment.lights.Count(), convert ? 4u : 1u);
        EXPECT_EQ(environment.generatedLights.Count(), convert ? 3u : 0u);
        EXPECT_EQ(environment.lights[environment.lights.Count() - 1], &AsLight(lamp));
        if (convert) {
            EXPECT_EQ(environment.lights[0]->frame.origin[2], 9.0f);
            EXPECT_EQ(environment.lights[2]->frame.origin[0], 2.0f);
            EXPECT_EQ(environment.lights[0]->shadow, 0);
        }
    }
}

// An emittance whose emitter gives no light.
class BlackEmittance : public Emittance {
public:
    const Emitter* GetEmitterConst() const override { return &black; }
    Emitter* GetEmitter() override { return &black; }
    mutable Emitter black;
    BlackEmittance() { black.intensity = 0.0f; }
};

TEST(EnvironmentGathering, PrepareLightEmittersDropsBlackLightsInOrder)
{
    ObjectRef first, black, bare;
    first.InitNew(new Light());
    AsLight(first).emittance.InitNew(new GlowingEmittance());
    black.InitNew(new Light());
    AsLight(black).emittance.InitNew(new BlackEmittance());
    bare.InitNew(new Light());
    ObjectRef last;
    last.InitNew(new Light());
    AsLight(last).emittance.InitNew(new GlowingEmittance());
    Environment environment;
    environment.lights.Append(&AsLight(first));
    environment.lights.Append(&AsLight(black));
    environment.lights.Append(&AsLight(bare));
    environment.lights.Append(&AsLight(last));
    EXPECT_EQ(environment.PrepareLightEmitters(), 2u);
    EXPECT_EQ(environment.lights[0], &AsLight(first));
    EXPECT_EQ(environment.lights[1], &AsLight(last));
    // A light without one was given a default emittance, which emits nothing.
    EXPECT_TRUE(AsLight(bare).emittance);
}

TEST(EnvironmentGathering, FixingMovingModelsWithoutMotionOnlyClearsTheSwitch)
{
    Environment environment;
    ObjectRefArray models;
    models.Append(QuadModel(0.0f));
    ASSERT_TRUE(BuildFrom(environment, models));
    EXPECT_TRUE(Environment::motionEnabled);
    environment.PrepareModelTransforms(0.5f);
    EXPECT_FALSE(Environment::motionEnabled);
    EXPECT_EQ(environment.instanceTransformSets.Count(), 0u);
}

TEST(EnvironmentGathering, MovingModelsAreFixedAtOneTime)
{
    ObjectRef moving = QuadModel(0.0f);
    AsModel(moving).MotionSlot().InitNew(new Slide());
    ObjectRefArray models;
    models.Append(QuadModel(1.0f));
    models.Append(moving);
    Environment environment;
    ASSERT_TRUE(BuildFrom(environment, models));
    EXPECT_EQ(environment.CountGatheredMovingModels(), 1u);
    environment.PrepareModelTransforms(2.0f);
    EXPECT_FALSE(Environment::motionEnabled);
    ASSERT_EQ(environment.instanceTransformSets.Count(), 1u);
    EXPECT_EQ(environment.instanceTransformSets[0].package, nullptr);
    EXPECT_EQ(environment.gatheredModels[0].frame, &AsModel(models[0]).GetFrame());
    EXPECT_EQ(environment.gatheredModels[1].frame, environment.instanceTransformSets[0].frames);
    EXPECT_EQ(environment.gatheredModels[1].frame->origin[0], 2.0f);
    environment.ReleaseLists();
    EXPECT_EQ(environment.instanceTransformSets.Count(), 0u);
}

}  // namespace
}  // namespace mireo
