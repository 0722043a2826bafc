// Binding a tracing context to the scene about to be rendered.

#include "core/object/Appearance.h"
#include "core/object/Camera.h"
#include "core/object/MediumObject.h"
#include "engines/TracingContext.h"
#include "scene/Environment.h"
#include "scene/GlobalSettings.h"
#include "scene/HitRecords.h"
#include "scene/Scene.h"
#include "scene/SceneQueries.h"

namespace mireo {

namespace {

// Interaction flags of the global medium (bit 0 interacts, bit 1
// scatters); 0 without one.
uint32_t GlobalMediumFlags(const GlobalSettings& settings)
{
    if (!settings.mediumAppearance) {
        return 0;
    }
    const Appearance& appearance = static_cast<const Appearance&>(*settings.mediumAppearance);
    const ObjectRef& medium = appearance.renderMedium ? appearance.renderMedium : appearance.medium;
    if (!medium) {
        return 0;
    }
    return static_cast<const MediumObject&>(*medium).GetInteractionFlags();
}

}  // namespace

uint8_t TracingContext::Prepare(const ObjectRef& sceneSlot, const ObjectRef& cameraSlot,
                                const ObjectRef& environmentSlot, uint8_t lightSetOptions, uint32_t changeMask)
{
    if (!sceneSlot || !cameraSlot || !environmentSlot) {
        return 0;
    }
    const Scene& scene = static_cast<const Scene&>(*sceneSlot);
    if (!scene.globalSettings) {
        return 0;
    }
    const Environment& env = static_cast<const Environment&>(*environmentSlot);
    const GlobalSettings& settings = static_cast<const GlobalSettings&>(*scene.globalSettings);
    environment = &env;
    globalSettings = &settings;

    // Media: the engine's wishes are only ever lowered here.
    globalMediumEnabled = 0;
    if (mediaEnabled != 0 || volumetricScattering != 0) {
        if ((changeMask & kMediaChanges) != 0) {
            sceneMediaFlags = CollectMediumFlags(0, env.GetGatheredModels());
        }
        const uint32_t global = GlobalMediumFlags(settings);
        const uint32_t flags = sceneMediaFlags | global;
        mediaEnabled = (mediaEnabled != 0 && (flags & 1u) != 0) ? 1 : 0;
        volumetricScattering = (volumetricScattering != 0 && (flags & 2u) != 0) ? 1 : 0;
        globalMediumEnabled = (mediaEnabled != 0 && (global & 1u) != 0) ? 1 : 0;
    }

    // Times and camera.
    sceneTime = scene.time;
    const Camera& renderCamera = static_cast<const Camera&>(*cameraSlot);
    cameraObject = camera = &renderCamera;
    shutterInterval = float(scene.frameRate) * renderCamera.ShutterTime();
    rayTime = sceneTime;
    pathState.time = lightState.time = sceneTime;
    if ((changeMask & kMotionChanges) != 0) {
        motionBlur = CameraNeedsMotionBlur(0, cameraSlot, env) != 0 ? 1 : 0;
    }

    // Lights.
    if (!lightSet) {
        lightSet.InitNew(new LightSet());
    }
    if ((changeMask & kLightChanges) != 0 && buildLightSet != 0) {
        if (!lightSet->Build(lightQuery, sceneSlot, environmentSlot, lightSetOptions != 0, changeMask)) {
            return 0;
        }
    }
    const LightSet& lights = *lightSet;
    hasSun = lights.sunIndex != -1 ? 1 : 0;
    if (hasSun != 0) {
        sunRedistribution = lights.redistributeSun != 0 ? 1 : 0;
        const uint32_t sun = uint32_t(lights.sunIndex);
        sunThroughPortals = sun < lights.lightCodes.Count() && (lights.lightCodes[sun] & LightSet::kPortal) != 0;
    } else {
        sunRedistribution = sunThroughPortals = 0;
    }
    hasNonSunLights = lights.LightCount() > (hasSun != 0 ? 1u : 0u) ? 1 : 0;

    // Image and region.
    imageWidth = uint32_t(renderCamera.ImageWidth());
    imageHeight = uint32_t(renderCamera.ImageHeight());
    renderCamera.GetRenderRectangle(regionLeft, regionTop, regionRight, regionBottom);
    const double regionArea = double(uint32_t(regionRight - regionLeft)) * double(uint32_t(regionBottom - regionTop));
    regionAreaRatio = float(double(imageWidth) * double(imageHeight) / regionArea);
    perspectiveCamera = renderCamera.HasCentreOfProjection() ? 1 : 0;

    // Environment light.
    skyMapsForRays =
        (settings.mapEnabled[GlobalSettings::Reflection] || settings.mapEnabled[GlobalSettings::Refraction]) ? 1 : 0;
    skyLighting = settings.SkyLighting() ? 1 : 0;
    backgroundVisible = settings.BackgroundGivesLight() ? 1 : 0;
    escapedPathsEvaluated = (skyLighting != 0 || backgroundVisible != 0) ? 1 : 0;

    auxCount = 0;
    auxValue = 0.0f;
    mediumStack.SetCount(0);
    spareStack.SetCount(0);
    mediumStack.Push(reinterpret_cast<uintptr_t>(settings.mediumAppearance.Get()), nullptr);
    return 1;
}

}  // namespace mireo
