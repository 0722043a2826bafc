#include <gtest/gtest.h>

#include "core/object/Camera.h"
#include "core/object/Emittance.h"
#include "core/object/Emitter.h"
#include "engines/TracingContext.h"
#include "scene/Environment.h"
#include "scene/GlobalSettings.h"
#include "scene/Light.h"
#include "scene/Scene.h"

namespace mireo {
namespace {

// A camera with an image size, a render rectangle and a shutter.
class RegionCamera : public Camera {
public:
    int32_t ImageWidth() const override { return 400; }
    int32_t ImageHeight() const override { return 200; }
    void GetRenderRectangle(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const override
    {
        x0 = 100, y0 = 20, x1 = 200, y1 = 70;
    }
    float ShutterTime() const override { return 0.5f; }
    bool HasCentreOfProjection() const override { return false; }
};

class LitEmitter : public Emitter {
public:
    uint32_t GetEmitterType() const override { return EmitterTypeOmni; }
    bool IsBlack() const override { return false; }
};
class LitEmittance : public Emittance {
public:
    const Emitter* GetEmitterConst() const override { return &emitter; }
    LitEmitter emitter;
};

struct PreparedWorld {
    ObjectRef scene, camera, environment;
    ObjectRefArray lights;
    PreparedWorld()
    {
        scene.InitNew(new Scene());
        camera.InitNew(new RegionCamera());
        environment.InitNew(new Environment());
    }
    GlobalSettings& Settings() { return static_cast<GlobalSettings&>(*static_cast<Scene&>(*scene).globalSettings); }
    void AddLight(bool sun)
    {
        ObjectRef slot;
        auto* light = new Light();
        slot.InitNew(light);
        light->emittance.InitNew(new LitEmittance());
        light->softShadow = 1;
        light->radius = 0.5f;
        light->sunFlags = sun ? Light::kSunBit : 0;
        lights.Append(slot);
        static_cast<Environment&>(*environment).lights.Append(light);
    }
};

TEST(ContextPreparation, MissingPartsLeaveTheContextAlone)
{
    PreparedWorld world;
    TracingContext context;
    EXPECT_EQ(context.Prepare(ObjectRef(), world.camera, world.environment, 0, Environment::kEverythingChanged), 0);
    EXPECT_EQ(context.Prepare(world.scene, ObjectRef(), world.environment, 0, Environment::kEverythingChanged), 0);
    EXPECT_EQ(context.Prepare(world.scene, world.camera, ObjectRef(), 0, Environment::kEverythingChanged), 0);
    static_cast<Scene&>(*world.scene).globalSettings.Release();
    EXPECT_EQ(context.Prepare(world.scene, world.camera, world.environment, 0, Environment::kEverythingChanged), 0);
    EXPECT_EQ(context.environment, nullptr);
    EXPECT_EQ(context.camera, &SharedDefaultCamera());
    EXPECT_FALSE(context.lightSet);
}

TEST(ContextPreparation, BindsSceneCameraRegionTimesAndMedia)
{
    PreparedWorld world;
    static_cast<Scene&>(*world.scene).time = 2.5f;
    TracingContext context;
    for (uintptr_t i = 1; i <= 3; ++i) context.mediumStack.Push(i, nullptr);
    ASSERT_EQ(context.Prepare(world.scene, world.camera, world.environment, 0, Environment::kEverythingChanged), 1);

    EXPECT_EQ(context.environment, world.environment.Get());
    EXPECT_EQ(context.globalSettings, &world.Settings());
    EXPECT_EQ(context.camera, world.camera.Get());
    EXPECT_EQ(context.cameraObject, world.camera.Get());
    EXPECT_EQ(context.imageWidth, 400u);
    EXPECT_EQ(context.imageHeight, 200u);
    EXPECT_EQ(context.regionLeft, 100);
    EXPECT_EQ(context.regionBottom, 70);
    EXPECT_FLOAT_EQ(context.regionAreaRatio, 16.0f);
    EXPECT_EQ(context.perspectiveCamera, 0);
    EXPECT_FLOAT_EQ(context.sceneTime, 2.5f);
    EXPECT_FLOAT_EQ(context.rayTime, 2.5f);
    EXPECT_FLOAT_EQ(context.pathState.time, 2.5f);
    EXPECT_FLOAT_EQ(context.lightState.time, 2.5f);
    EXPECT_FLOAT_EQ(context.shutterInterval, 24.0f * 0.5f);
    // No medium anywhere: the media wish is dropped.
    EXPECT_EQ(context.mediaEnabled, 0);
    EXPECT_EQ(context.globalMediumEnabled, 0);
    // The stack holds only the global medium appearance.
    ASSERT_EQ(context.mediumStack.Count(), 1u);
    EXPECT_EQ(context.mediumStack[0].appearance, reinterpret_cast<uintptr_t>(world.Settings().mediumAppearance.Get()));
    ASSERT_TRUE(context.lightSet);
    EXPECT_EQ(context.lightSet->environment, world.environment.Get());
}

TEST(ContextPreparation, SunAndLightFlags)
{
    struct Case {
        bool sun;
        bool other;
        uint8_t hasSun;
        uint8_t hasNonSunLights;
    };
    const Case cases[] = {
        {true, false, 1, 0},
        {false, true, 0, 1},
        {true, true, 1, 1},
        {false, false, 0, 0},
    };
    for (const Case& c : cases) {
        PreparedWorld world;
        if (c.sun) world.AddLight(true);
        if (c.other) world.AddLight(false);
        TracingContext context;
        context.lightSet.InitNew(new LightSet());
        context.lightSet->findSun = 1;
        context.lightSet->redistributeSun = 1;
        ASSERT_EQ(context.Prepare(world.scene, world.camera, world.environment, 0, Environment::kEverythingChanged), 1);
        EXPECT_EQ(context.hasSun, c.hasSun);
        EXPECT_EQ(context.sunRedistribution, c.hasSun);
        EXPECT_EQ(context.hasNonSunLights, c.hasNonSunLights);
    }
}

TEST(ContextPreparation, SkyLightingFlags)
{
    struct Case {
        uint32_t illumination;
        float dome;
        uint8_t suppressed;
        uint8_t skyLighting;
    };
    const Case cases[] = {
        {GlobalSettings::IlluminationPhysicalSky, 0.0f, 0, 1},
        {GlobalSettings::IlluminationDome, 0.5f, 0, 1},
        {GlobalSettings::IlluminationDome, 0.0f, 0, 0},
        {GlobalSettings::IlluminationNone, 0.5f, 0, 0},
        {GlobalSettings::IlluminationPhysicalSky, 0.0f, 1, 0},
    };
    for (const Case& c : cases) {
        PreparedWorld world;
        GlobalSettings& settings = world.Settings();
        settings.illumination = c.illumination;
        const float colour[3] = {c.dome, c.dome, c.dome};
        settings.SetBackgroundColor(colour);
        settings.skyLightSuppressed = c.suppressed;
        TracingContext context;
        ASSERT_EQ(context.Prepare(world.scene, world.camera, world.environment, 0, Environment::kEverythingChanged), 1);
        EXPECT_EQ(context.skyLighting, c.skyLighting) << c.illumination << " " << c.dome;
        EXPECT_EQ(context.escapedPathsEvaluated, c.skyLighting);
        EXPECT_EQ(context.backgroundVisible, 0);
    }
}

}  // namespace
}  // namespace mireo
