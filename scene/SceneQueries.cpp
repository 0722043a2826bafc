// Sky presets applied to a scene, and the scene's file, layer and
// motion-blur queries.

#include "scene/SceneQueries.h"

#include "scene/Environment.h"
#include "core/object/Camera.h"
#include "core/object/Emittance.h"
#include "core/object/MaterialObject.h"
#include "core/object/MediumObject.h"
#include "core/object/Model.h"
#include "core/object/Appearance.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "scene/SkySettings.h"

namespace mireo {

namespace {

template <class T>
void AppendFilesOf(const ObjectRef& slot, StringArray& out)
{
    if (slot) {
        for (const String& file : static_cast<const T&>(*slot).GetReferencedFiles()) {
            out.Append(file);
        }
    }
}

void AppendLightFiles(const ObjectRefArray& lights, StringArray& out)
{
    for (const ObjectRef& slot : lights) {
        const Light& light = OrDefault<Light>(slot);
        AppendFilesOf<Emittance>(light.emittance, out);
        if (light.childLights.Count() != 0) {
            AppendLightFiles(light.childLights, out);
        }
    }
}

bool Moves(const ObjectRef& motion)
{
    return motion && !motion->IsEmpty();
}

}  // namespace

void Scene::ApplySkySettings(Object& sky)
{
    if (sky.GetKind() != KindSkySettings) {
        return;
    }
    SkySettings& preset = static_cast<SkySettings&>(sky);
    for (const ObjectRef& slot : preset.SunLights()) {
        ObjectRef clone;
        if (slot) {
            slot->Clone(clone);
        }
        lights.Append(clone);
        EnsureCurrentLight();
    }
    const GlobalSettings& source = OrDefault<GlobalSettings>(preset.GlobalSettingsSlot());
    EnsureGlobalSettings().Assign(source);
    if (preset.DisplaySlot() && preset.DisplaySlot()->GetKind() == KindDisplay) {
        if (!display) {
            display.InitNew(new Display());
        }
        static_cast<Display&>(*display).CopyFrom(static_cast<const Display&>(*preset.DisplaySlot()));
    }
}

StringArray& Scene::CollectFileNames(StringArray& out) const
{
    out = StringArray();
    for (const ObjectRef& slot : appearanceProxies) {
        const Appearance& appearance = OrDefault<Appearance>(slot);
        AppendFilesOf<MaterialObject>(appearance.material, out);
        AppendFilesOf<Emittance>(appearance.emittance, out);
        AppendFilesOf<MediumObject>(appearance.medium, out);
    }
    AppendLightFiles(lights, out);
    return out;
}

StringArray& CollectLightFileNames(Scene&, StringArray& out, const ObjectRefArray& lights)
{
    out = StringArray();
    AppendLightFiles(lights, out);
    return out;
}

int32_t CameraNeedsMotionBlur(uint32_t, const ObjectRef& cameraSlot, const Environment& environment)
{
    if (environment.buildOption == 0) {
        return 0;
    }
    const Camera& camera = OrDefault<Camera>(cameraSlot);
    if (!(camera.ShutterTime() > 0.0f)) {
        return 0;
    }
    return Moves(camera.MotionSlot()) || Moves(camera.TargetMotionSlot()) || environment.CountMovingModels() > 0 ||
                   environment.CountMovingLights() > 0
               ? 1
               : 0;
}

int32_t Scene::GetLayerMask() const
{
    uint32_t mask = 0;
    for (const ObjectRef& slot : models) {
        mask |= OrDefault<Model>(slot).GetLayerMask();
    }
    for (const ObjectRef& slot : lights) {
        mask |= OrDefault<Light>(slot).GetLayerMask();
    }
    return int32_t(mask);
}

}  // namespace mireo
