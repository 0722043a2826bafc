// Whether and how the environment gives light, as the light set and the
// tracing contexts ask it.

#include "scene/GlobalSettings.h"

namespace mireo {

namespace {

// Light in a colour: any component other than 0 (a NaN counts).
bool HasLight(const float c[3])
{
    return !(c[0] == 0.0f) || !(c[1] == 0.0f) || !(c[2] == 0.0f);
}

}  // namespace

bool GlobalSettings::EnvironmentEmitsLight(bool rayMaps) const
{
    float average[3];
    if (illumination == IlluminationImageBased && intensity[Illumination] > 0.0f) {
        GetMapAverage(Illumination, average);
        if (HasLight(average)) {
            return true;
        }
    }
    if (!rayMaps) {
        return false;
    }
    for (ImageMap map : {Reflection, Refraction}) {
        if (mapEnabled[map] && intensity[map] > 0.0f) {
            GetMapAverage(map, average);
            if (HasLight(average)) {
                return true;
            }
        }
    }
    return false;
}

bool GlobalSettings::GivesAnyLight() const
{
    if (illumination == IlluminationDome && HasLight(WorkflowBackgroundColor())) {
        return true;
    }
    if (illumination == IlluminationPhysicalSky) {
        return true;
    }
    return EnvironmentEmitsLight(true);
}

bool GlobalSettings::SkyLighting() const
{
    if (skyLightSuppressed != 0) {
        return false;
    }
    if (illumination == IlluminationPhysicalSky) {
        return true;
    }
    if (illumination == IlluminationDome && HasLight(WorkflowBackgroundColor())) {
        return true;
    }
    return EnvironmentEmitsLight(true);
}

bool GlobalSettings::BackgroundGivesLight() const
{
    if (!mapEnabled[Background]) {
        return false;
    }
    float average[3];
    GetMapAverage(Background, average);
    if (intensity[Background] > 0.0f && HasLight(average)) {
        return true;
    }
    return SkyLighting();
}

float GlobalSettings::GetSkyPowerScale() const
{
    return illumination == IlluminationImageBased ? kImageMapScale * intensity[Illumination] : 1.0f;
}

}  // namespace mireo
