// The scene's sun: finding it, placing it from the Global Settings and the
// animation clock, and the sky following a turned sun light.

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "scene/Light.h"
#include "scene/Scene.h"
#include "scene/SunGenerator.h"

namespace mireo {

namespace {

int32_t SunFromSettings(Scene& scene, KernelServices* kernel, const String& name, bool reposition, bool fromLocation,
                        bool createIfMissing)
{
    return scene.GenerateSunFromSettings(kernel, name, reposition, fromLocation, createIfMissing);
}

Object* FindSun(Scene& scene) { return scene.GetSun(); }

const bool kSunInstalled = (Scene::InstallSunOperations(), true);

}  // namespace

void Scene::InstallSunOperations()
{
    sunFromSettings = &SunFromSettings;
    findSun = &FindSun;
}

Light* Scene::GetSun()
{
    (void)kSunInstalled;
    Light* sun = FindSunLight(lights, false);
    return sun != nullptr ? sun : FindSunLight(lights, true);
}

int32_t Scene::GenerateSunFromSettings(KernelServices* kernel, const String& name, bool reposition, bool fromLocation,
                                       bool createIfMissing)
{
    const GlobalSettings& settings = OrDefault<GlobalSettings>(globalSettings);
    return GenerateSun(*this, kernel, settings.longitude, settings.latitude, settings.timeZone,
                       int32_t(settings.date[0]), int32_t(settings.date[1]), int32_t(settings.date[2]),
                       int32_t(settings.timeOfDay[0]), int32_t(settings.timeOfDay[1]),
                       int32_t(settings.timeOfDay[2]), name.GetText(), reposition, fromLocation, createIfMissing);
}

float Scene::ComputeBoundingSphere(float* centre)
{
    float minimum[3], maximum[3];
    if (!GetBoundingBox(minimum, maximum)) {
        return 1.0f;
    }
    float diagonal[3];
    for (int k = 0; k < 3; ++k) {
        if (centre != nullptr) {
            centre[k] = 0.5f * (minimum[k] + maximum[k]);
        }
        diagonal[k] = maximum[k] - minimum[k];
    }
    const float radius = 0.5f * std::sqrt(Frame::Dot(diagonal, diagonal));
    return radius >= FLT_MIN ? radius : 1.0f;
}

void Scene::SetSkySunDirection(const float direction[3])
{
    GlobalSettings& settings = EnsureGlobalSettings();
    float local[3];
    settings.frame.ToLocalDirection(local, direction);
    settings.physicalSky.SetSunDirection(local);
}

void Scene::SetCurrentFrame(uint32_t frame, KernelServices* kernel)
{
    time = float(frame);
    if (skyEnable == 0) {
        return;
    }
    const float start = float(clockStart[0] * 3600u + clockStart[1] * 60u + clockStart[2]);
    const float end = float(clockEnd[0] * 3600u + clockEnd[1] * 60u + clockEnd[2]);
    float t = start;
    if (endFrame > 0) {
        t = start + ((end - start) * float(frame)) / float(endFrame);
    }
    const uint32_t seconds = uint32_t(int64_t(t + 0.5f));
    GlobalSettings& settings = EnsureGlobalSettings();
    settings.timeOfDay[0] = seconds / 3600u;
    settings.timeOfDay[1] = (seconds % 3600u) / 60u;
    settings.timeOfDay[2] = seconds % 60u;
    if (kernel != nullptr) {
        GenerateSunFromSettings(kernel, SunLightName, true, true, true);
    }
}

}  // namespace mireo
