#include <gtest/gtest.h>

#include "scene/Environment.h"
#include "core/object/MaterialObject.h"
#include "core/object/MediumObject.h"
#include "core/object/ShapeModifier.h"
#include "scene/Scene.h"
#include "core/object/BSDF.h"
#include "tests/scene/MeshTestMeshes.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {
namespace {

// Materials and media that copy themselves for a render.
// A BSDF that scatters (a render copy keeps it).
class ScatteringBsdf : public BSDF {
public:
    uint32_t GetType() const override { return 5; }
};
class CopiedMaterial : public MaterialObject {
public:
    const BSDF* GetBsdfSlotConst() const override { return &bsdf; }
    BSDF* GetBsdfSlot() override { return &bsdf; }
    void Clone(ObjectRef& out) const override { out.InitNew(new CopiedMaterial()); }
    ScatteringBsdf bsdf;
};
// A medium with an effect (a render copy keeps it).
class CopiedMedium : public MediumObject {
public:
    bool IsEmpty() const override { return false; }
    bool HasNoEffect() const override { return false; }
    void Clone(ObjectRef& out) const override { out.InitNew(new CopiedMedium()); }
};

// Records what the scene asks of it; its build holds the gathered models.
class RecordingEnvironment : public Environment {
public:
    bool Build(const ObjectRefArray& models, const ObjectRefArray* lights, bool convertEmitters, uint8_t option,
               bool displacement, bool areaFactors, uint32_t layerMask) override
    {
        (void)lights, (void)displacement, (void)areaFactors;
        if (initialised) {
            return false;
        }
        gathered = models;
        for (const ObjectRef& slot : models) {
            gatheredModels.Append(GatheredModelEntry{slot, &OrDefault<Model>(slot).GetFrame()});
        }
        builtMode = convertEmitters ? 1u : 0u;
        builtOption1 = option;
        builtLayerMask = int32_t(layerMask);
        ++builds;
        initialised = true;
        return true;
    }
    bool Shutdown() override
    {
        const bool wasBuilt = initialised;
        gathered.Destroy();
        gatheredModels.Destroy();
        initialised = false;
        return wasBuilt;
    }
    bool SetChangeFlags(uint32_t mask) override
    {
        flags = mask;
        return true;
    }
    uint32_t GetChangeFlags() const override { return flags; }
    bool GetBounds(float minimum[3], float maximum[3]) const override
    {
        for (int k = 0; k < 3; ++k) {
            minimum[k] = low[k];
            maximum[k] = high[k];
        }
        return true;
    }
    uint32_t PrepareLightEmitters() override
    {
        ++emitterPreparations;
        return 0;
    }

    ObjectRefArray gathered;
    uint32_t flags = 0;
    uint32_t builtMode = 0;
    uint32_t builtOption1 = 0;
    int32_t builtLayerMask = 0;
    int builds = 0;
    int emitterPreparations = 0;
    float low[3] = {0.0f, 0.0f, 0.0f};
    float high[3] = {0.0f, 0.0f, 0.0f};
};

// A material whose render copy answers BSDF flags.
class FlagsMaterial : public MaterialObject {
public:
    explicit FlagsMaterial(uint32_t flags) { bsdf.componentFlags = flags; }
    const BSDF* GetBsdfSlotConst() const override { return &bsdf; }
    void Clone(ObjectRef& out) const override { out.InitNew(new FlagsMaterial(bsdf.componentFlags)); }
    class Bsdf : public BSDF {
    public:
        uint32_t GetType() const override { return 5; }
        uint32_t GetFlags(uint32_t) const override { return componentFlags; }
    } bsdf;
};

// A shape modifier that asks for tangent frames (as smoothed displacement does).
class TangentShapeModifier : public ShapeModifier {
public:
    bool NeedsTangentFrames() const override { return true; }
};

struct SmallScene {
    ObjectRef reference = NewScene();
    ObjectRef wood = MakeNamed<Appearance>("Wood");
    ObjectRef own = MakeNamed<Appearance>(nullptr);
    ObjectRef sun = MakeNamed<Light>("Sun");

    SmallScene()
    {
        Scene& scene = AsScene(reference);
        AsAppearance(wood).material.InitNew(new CopiedMaterial());
        AsAppearance(wood).medium.InitNew(new CopiedMedium());
        scene.appearanceProxies.Append(wood);
        scene.appearanceProxies.Append(ObjectRef());  // skipped
        const ObjectRef plane = MakeNamed<Model>("Floor");
        MakePlane(AsModel(plane).SurfaceSlot());
        AsModel(plane).AppearanceSlot() = wood;
        scene.models.Append(plane);
        const ObjectRef mesh = MakeNamed<Model>("Mesh");
        AsModel(mesh).SurfaceSlot().InitNew(new TriangularMesh());
        AsModel(mesh).AppearanceSlot() = own;
        AsModel(mesh).ChildModels().Append(ObjectRef());
        scene.models.Append(mesh);
        AsLight(sun).sunFlags = Light::kSunBit;
        AsLight(sun).frame.mode = FrameMode::General;
        AsLight(sun).frame.axisZ[2] = 2.0f;
        scene.lights.Append(sun);
        scene.cameras.Append(MakeNamed<Camera>("Camera"));
    }
    Scene& scene() { return AsScene(reference); }
};

TEST(ScenePreparationTest, PrepareBuildsTheEnvironmentAndPlacesTheSun)
{
    SmallScene small;
    Scene& scene = small.scene();
    RecordingEnvironment environment;
    environment.low[0] = -1.0f;
    environment.high[0] = 1.0f;
    scene.layerMask = 3;
    EXPECT_TRUE(scene.PrepareEnvironment(nullptr, nullptr, environment, 7, 1, 0.0f, 0x4080, 0, nullptr));
    EXPECT_EQ(environment.flags, 0xFFFFF800u);
    EXPECT_EQ(environment.builtMode, 1u);
    EXPECT_EQ(environment.builtOption1, 7u);
    EXPECT_EQ(environment.builtLayerMask, 3);
    EXPECT_EQ(environment.emitterPreparations, 1);
    const Appearance& wood = AsAppearance(small.wood);
    EXPECT_EQ(wood.prepared, 1);
    EXPECT_TRUE(wood.renderMaterial);
    EXPECT_NE(wood.renderMaterial, wood.material);
    EXPECT_TRUE(wood.renderMedium);
    EXPECT_EQ(AsAppearance(small.own).prepared, 1);
    EXPECT_TRUE(AsModel(scene.models[1]).ChildModels()[0]);  // an empty child slot became a model
    // Centre 0, radius sqrt(3)/2 x 2; placed along z as stored, then the
    // frame is made orthonormal about z.
    const Frame& frame = AsLight(small.sun).frame;
    const float distance = 300.0f * 0.8660254f * 2.0f;
    EXPECT_FLOAT_EQ(frame.origin[2], -2.0f * distance);
    EXPECT_EQ(frame.mode, FrameMode::Orthonormal);
    EXPECT_FLOAT_EQ(frame.axisZ[2], 1.0f);
    EXPECT_FLOAT_EQ(AsLight(small.sun).radius, 0.009328085f * distance);
    EXPECT_EQ(AsScene(small.reference).globalSettings->GetKind(), KindGlobalSettings);
    // A second preparation without a release finds the environment built.
    EXPECT_FALSE(scene.PrepareEnvironment(nullptr, nullptr, environment, 1, 1, 0.0f, 0x80, 0, nullptr));
    EXPECT_TRUE(scene.ReleaseRenderData(environment));
}

TEST(ScenePreparationTest, ChangeMaskSelectsTheSteps)
{
    SmallScene small;
    Scene& scene = small.scene();
    RecordingEnvironment environment;
    uint32_t mask = 0x1000;
    EXPECT_TRUE(scene.PrepareEnvironment(nullptr, nullptr, environment, 1, 1, 0.0f, 0x80, 0, &mask));
    // The models' appearances were prepared, the proxies as such were not
    // numbered, and the sun was placed.
    EXPECT_EQ(AsAppearance(small.wood).prepared, 1);
    EXPECT_EQ(mask, 0x1000u | 0x100000u);
    EXPECT_EQ(environment.emitterPreparations, 0);
    EXPECT_FALSE(AsScene(small.reference).EnsureGlobalSettings().mediumAppearance);
    // An empty scene box places the sun around the sky frame's origin.
    EXPECT_FLOAT_EQ(AsLight(small.sun).frame.origin[2], -2.0f * 300.0f);
    scene.ReleaseRenderData(environment);
}

TEST(ScenePreparationTest, ReleaseDropsTheRenderCopiesAndTheClayOverride)
{
    SmallScene small;
    Scene& scene = small.scene();
    RecordingEnvironment environment;
    scene.clay.Set(0.5f, 0.0f, false);
    scene.PrepareEnvironment(nullptr, nullptr, environment, 1, 1, 0.0f, 0x80, 0, nullptr);
    EXPECT_EQ(scene.clay.appliedCount, 1);  // the mesh's appearance has no material

    // Without the full-release bit only the build goes.
    environment.flags = 0;
    EXPECT_TRUE(scene.ReleaseRenderData(environment));
    EXPECT_TRUE(AsAppearance(small.wood).renderMedium);
    EXPECT_TRUE(scene.clay.active);
    EXPECT_FALSE(scene.ReleaseRenderData(environment));

    environment.SetChangeFlags(0x1000000);
    scene.ReleaseRenderData(environment);
    EXPECT_FALSE(AsAppearance(small.wood).renderMedium);
    EXPECT_FALSE(AsAppearance(small.wood).renderMaterial);
    EXPECT_FALSE(scene.clay.active);
    const Appearance& medium = AsAppearance(scene.EnsureGlobalSettings().mediumAppearance);
    EXPECT_FALSE(medium.renderMedium);
    EXPECT_FALSE(medium.renderMaterial);

    // A plain object: true, and the full release runs.
    Object plain;
    EXPECT_TRUE(scene.ReleaseRenderData(plain));
}

TEST(ScenePreparationTest, RepeatedPrepareAndReleaseCyclesKeepCountsSteady)
{
    SmallScene small;
    Scene& scene = small.scene();
    RecordingEnvironment environment;
    const uint32_t woodHolders = Holders(small.wood);
    for (int cycle = 0; cycle < 4; ++cycle) {
        scene.clay.Set(cycle % 2 == 0 ? 0.5f : 0.25f, 0.0f, cycle == 3);
        uint32_t mask = 0xFFFFF800u;
        ASSERT_TRUE(scene.PrepareEnvironment(nullptr, nullptr, environment, 1, 1, float(cycle), 0x4080, 0, &mask));
        EXPECT_EQ(environment.gathered.Count(), 2u);
        environment.SetChangeFlags(0x1000000);
        EXPECT_TRUE(scene.ReleaseRenderData(environment));
        EXPECT_EQ(Holders(small.wood), woodHolders);
    }
    EXPECT_EQ(environment.builds, 4);
}

TEST(ScenePreparationTest, RefreshAppearancePreparesOnlyThatAppearance)
{
    SmallScene small;
    Scene& scene = small.scene();
    ObjectRef empty;
    scene.RefreshAppearance(empty, 0.0f, 0x80);
    EXPECT_FALSE(empty);
    ObjectRef slot = small.wood;
    scene.RefreshAppearance(slot, 0.0f, 0x80);
    EXPECT_EQ(AsAppearance(small.wood).prepared, 1);
    EXPECT_EQ(AsAppearance(small.own).prepared, 0);
    // With the clay override on, the refreshed render copy is the clay material.
    ObjectRef clayMaterial;
    clayMaterial.InitNew(new CopiedMaterial());  // scatters, as the clay material does
    scene.clay.active = 1;
    scene.clay.material = clayMaterial;
    scene.RefreshAppearance(slot, 0.0f, 0x80);
    EXPECT_EQ(AsAppearance(small.wood).renderMaterial, clayMaterial);
}

// The render bits of every model follow its appearance through preparation,
// and through the refresh of that appearance after an edit, down the tree.
TEST(ScenePreparationTest, RenderFlagsFollowTheAppearance)
{
    constexpr uint32_t kTransmissiveBsdf = 0x14, kReflectiveBsdf = 0x0A;
    SmallScene small;
    Scene& scene = small.scene();
    ObjectRef glass = MakeNamed<Appearance>("Glass");
    AsAppearance(glass).material.InitNew(new FlagsMaterial(kTransmissiveBsdf));
    const ObjectRef deep = MakeNamed<Model>("Deep");
    AsModel(deep).AppearanceSlot() = glass;
    ObjectRef parent = MakeNamed<Model>("Parent");
    ObjectRef middle = MakeNamed<Model>("Middle");
    AsModel(middle).ChildModels().Append(deep);
    AsModel(parent).ChildModels().Append(middle);
    scene.models.Append(parent);

    RecordingEnvironment environment;
    ASSERT_TRUE(scene.PrepareEnvironment(nullptr, nullptr, environment, 1, 1, 0.0f, 0x4080, 0, nullptr));
    EXPECT_NE(AsModel(deep).GetFlags() & Model::kTransmissive, 0u);
    EXPECT_EQ(AsModel(deep).GetFlags() & Model::kReflective, 0u);
    EXPECT_EQ(AsModel(parent).GetFlags() & Model::kTransmissive, 0u);

    AsAppearance(glass).material.ResetNew(new FlagsMaterial(kReflectiveBsdf));
    scene.RefreshAppearance(glass, 0.0f, 0x80);
    EXPECT_EQ(AsModel(deep).GetFlags() & Model::kTransmissive, 0u);
    EXPECT_NE(AsModel(deep).GetFlags() & Model::kReflective, 0u);
    scene.ReleaseRenderData(environment);
}

// The render shape of a mapped mesh gets tangent frames when the shape
// modifier asks for them, and only then.
TEST(ScenePreparationTest, ShapeModifierAsksForTangentFrames)
{
    for (const bool asks : {false, true}) {
        SCOPED_TRACE(asks);
        SmallScene small;
        Scene& scene = small.scene();
        Model& model = AsModel(scene.models[1]);
        auto& mesh = static_cast<TriangularMesh&>(*model.SurfaceSlot());
        Fill(mesh.vertexList, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        Fill(mesh.indexList, {0u, 1u, 2u, 0u, 2u, 3u});
        mesh.mapChannels.Append(Point2DList());
        Fill(mesh.mapChannels[0], {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        if (asks) AsAppearance(small.own).shapeModifier.InitNew(new TangentShapeModifier());
        else AsAppearance(small.own).shapeModifier.InitNew(new ShapeModifier());
        RecordingEnvironment environment;
        scene.PrepareEnvironment(nullptr, nullptr, environment, 1, 1, 0.0f, 0x80, 0, nullptr);
        EXPECT_EQ(mesh.HasTangents(), asks);
        scene.ReleaseRenderData(environment);
    }
}

}  // namespace
}  // namespace mireo
