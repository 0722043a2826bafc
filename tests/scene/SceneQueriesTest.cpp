#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/Environment.h"
#include "core/object/Emittance.h"
#include "core/object/MaterialObject.h"
#include "scene/SceneQueries.h"
#include "scene/SkySettings.h"
#include "tests/scene/SceneTestObjects.h"

namespace mireo {
namespace {

class FileEmittance : public Emittance {
public:
    explicit FileEmittance(const char* file) : file_(file) {}
    StringArray GetReferencedFiles() const override
    {
        StringArray files;
        files.Append(String(file_));
        return files;
    }

private:
    const char* file_;
};

class FileMaterial : public MaterialObject {
public:
    explicit FileMaterial(const char* file) : file_(file) {}
    StringArray GetReferencedFiles() const override
    {
        StringArray files;
        files.Append(String(file_));
        return files;
    }

private:
    const char* file_;
};

std::vector<std::string> Texts(const StringArray& list)
{
    std::vector<std::string> out;
    for (const String& text : list) out.push_back(Text(text));
    return out;
}

ObjectRef SunLight(const char* name, bool enabled)
{
    ObjectRef light = MakeNamed<Light>(name);
    AsLight(light).sunFlags = Light::kSunBit;
    AsLight(light).enabled = enabled ? 1 : 0;
    return light;
}

TEST(SkyPreset, ApplyAppendsClonesAndCopiesTheSky)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    s.lights.Append(MakeNamed<Light>("Lamp"));
    s.EnsureCurrentLight();
    s.EnsureGlobalSettings().SetName(String("Scene sky"));

    ObjectRef preset;
    preset.InitNew(new SkySettings());
    auto& sky = static_cast<SkySettings&>(*preset);
    ObjectRef sun = SunLight("Sun", true);
    sky.SunLights().Append(sun);
    ObjectRef global;
    global.InitNew(new GlobalSettings());
    static_cast<GlobalSettings&>(*global).latitude = 48.5f;
    static_cast<GlobalSettings&>(*global).date[0] = 2030;
    sky.GlobalSettingsSlot() = global;

    s.ApplySkySettings(*preset);
    s.ApplySkySettings(*preset);  // twice: two more suns
    ASSERT_EQ(s.lights.Count(), 3u);
    EXPECT_EQ(Text(s.lights[1]->GetName()), "Sun");
    EXPECT_NE(s.lights[1].Get(), sun.Get());  // clones
    EXPECT_NE(s.lights[2].Get(), s.lights[1].Get());
    EXPECT_EQ(Text(s.activeLight->GetName()), "Lamp");
    const GlobalSettings& settings = static_cast<GlobalSettings&>(*s.globalSettings);
    EXPECT_EQ(settings.latitude, 48.5f);
    EXPECT_EQ(settings.date[0], 2030u);
    EXPECT_EQ(Text(settings.GetName()), "Scene sky");  // the label stays

    // Not a preset: nothing happens.
    s.ApplySkySettings(*global);
    EXPECT_EQ(s.lights.Count(), 3u);
}

TEST(SkyPreset, ApplyToAnEmptySceneMakesTheFirstSunCurrent)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    s.globalSettings.Release();
    ObjectRef preset;
    preset.InitNew(new SkySettings());
    static_cast<SkySettings&>(*preset).SunLights().Append(SunLight("Sun", false));
    static_cast<SkySettings&>(*preset).SunLights().Append(ObjectRef());
    s.ApplySkySettings(*preset);
    ASSERT_EQ(s.lights.Count(), 2u);
    EXPECT_EQ(s.activeLight, s.lights[0]);
    EXPECT_FALSE(s.lights[1]);
    EXPECT_TRUE(s.globalSettings);  // made with the defaults
}

TEST(SceneFiles, AppearancesThenLightsDuplicatesKept)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    for (const char* file : {"wood.png", "wood.png"}) {
        ObjectRef appearance = MakeNamed<Appearance>(nullptr);
        AsAppearance(appearance).material.InitNew(new FileMaterial(file));
        s.appearanceProxies.Append(appearance);
    }
    ObjectRef glowing = MakeNamed<Appearance>("Glow");
    AsAppearance(glowing).material.InitNew(new FileMaterial("glow.hdr"));
    AsAppearance(glowing).emittance.InitNew(new FileEmittance("glow.ies"));
    s.appearanceProxies.Append(glowing);
    s.appearanceProxies.Append(ObjectRef());
    ObjectRef lamp = MakeNamed<Light>("Lamp");
    AsLight(lamp).emittance.InitNew(new FileEmittance("lamp.ies"));
    ObjectRef child = MakeNamed<Light>("Child");
    AsLight(child).emittance.InitNew(new FileEmittance("child.ies"));
    AsLight(lamp).childLights.Append(child);
    s.lights.Append(lamp);
    s.lights.Append(MakeNamed<Light>("Dark"));

    StringArray files;
    files.Append(String("stale"));
    s.CollectFileNames(files);
    EXPECT_EQ(Texts(files), (std::vector<std::string>{"wood.png", "wood.png", "glow.hdr", "glow.ies", "lamp.ies",
                                                       "child.ies"}));
    CollectLightFileNames(s, files, AsLight(lamp).childLights);
    EXPECT_EQ(Texts(files), (std::vector<std::string>{"child.ies"}));
}

TEST(SceneLayers, ModelsAndLightsWithTheirChildren)
{
    ObjectRef scene = NewScene();
    Scene& s = AsScene(scene);
    EXPECT_EQ(s.GetLayerMask(), 0);
    ObjectRef model = MakeNamed<Model>("M");
    AsModel(model).SetLayer(3);
    s.models.Append(model);
    s.models.Append(ObjectRef());  // a default model: layer 0
    ObjectRef light = MakeNamed<Light>("L");
    AsLight(light).layer = 5;
    ObjectRef child = MakeNamed<Light>("C");
    AsLight(child).layer = 31 + 32;
    AsLight(light).childLights.Append(child);
    s.lights.Append(light);
    EXPECT_EQ(uint32_t(s.GetLayerMask()), (1u << 3) | 1u | (1u << 5) | (1u << 31));
}

class GatheringEnvironment : public Environment {
public:
    uint32_t CountMovingLights() const override { return movingLights; }
    void Add(const ObjectRef& model) { gatheredModels.Append(GatheredModelEntry{model, nullptr}); }
    uint32_t movingLights = 0;
};

class Shutter : public Camera {
public:
    float ShutterTime() const override { return shutter; }
    float shutter = 0.01f;
};

class Track : public Object {
public:
    explicit Track(bool empty) : empty_(empty) {}
    bool IsEmpty() const override { return empty_; }

private:
    bool empty_;
};

TEST(CameraNeedsMotionBlur, OnlyWhenSomethingMovesDuringAnOpenShutter)
{
    GatheringEnvironment environment;
    ObjectRef camera;
    camera.InitNew(new Shutter());
    environment.buildOption = 1;
    EXPECT_EQ(CameraNeedsMotionBlur(0, camera, environment), 0);  // nothing moves

    ObjectRef still = MakeNamed<Model>("Still");
    AsModel(still).MotionSlot().InitNew(new Track(true));
    environment.Add(still);
    EXPECT_EQ(CameraNeedsMotionBlur(0, camera, environment), 0);
    ObjectRef moving = MakeNamed<Model>("Moving");
    AsModel(moving).MotionSlot().InitNew(new Track(false));
    environment.Add(moving);
    EXPECT_EQ(environment.CountMovingModels(), 1u);
    EXPECT_EQ(CameraNeedsMotionBlur(0, camera, environment), 1);

    environment.buildOption = 0;
    EXPECT_EQ(CameraNeedsMotionBlur(0, camera, environment), 0);
    environment.buildOption = 1;
    static_cast<Shutter&>(*camera).shutter = 0.0f;
    EXPECT_EQ(CameraNeedsMotionBlur(0, camera, environment), 0);
    EXPECT_EQ(CameraNeedsMotionBlur(0, ObjectRef(), environment), 0);  // the camera base: shutter 0

    GatheringEnvironment lightsOnly;
    lightsOnly.buildOption = 1;
    static_cast<Shutter&>(*camera).shutter = 0.02f;
    lightsOnly.movingLights = 1;
    EXPECT_EQ(CameraNeedsMotionBlur(0, camera, lightsOnly), 1);
    lightsOnly.movingLights = 0;
    static_cast<Shutter&>(*camera).TargetMotionSlot().InitNew(new Track(false));
    EXPECT_EQ(CameraNeedsMotionBlur(0, camera, lightsOnly), 1);
}

}  // namespace
}  // namespace mireo
