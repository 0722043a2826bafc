#include "scene/SkyPortalEmitter.h"

#include <atomic>
#include <cmath>
#include <mutex>

#include "core/runtime/KernelServices.h"
#include "scene/GlobalSettings.h"
#include "scene/Scene.h"
#include "shading/Sampler.h"

namespace mireo {

namespace {

std::atomic<KernelServices*> portalKernel{nullptr};
// Guards the making of a missing scene or missing settings.
std::mutex environmentCreation;

// The scene's settings when the slots hold them, else null; reads only.
GlobalSettings* SettingsInSlot(ObjectRef& sceneSlot)
{
    if (!sceneSlot || sceneSlot->GetKind() != KindScene) {
        return nullptr;
    }
    ObjectRef& settings = static_cast<Scene&>(*sceneSlot).globalSettings;
    if (!settings || settings->GetKind() != KindGlobalSettings) {
        return nullptr;
    }
    return static_cast<GlobalSettings*>(settings.Get());
}

bool AnyNonZero(const float rgb[3])
{
    // NaN counts as not 0.
    return !(rgb[0] == 0.0f) || !(rgb[1] == 0.0f) || !(rgb[2] == 0.0f);
}

}  // namespace

bool SkyPortalEmitter::SetKernel(KernelServices* kernel)
{
    portalKernel.store(kernel, std::memory_order_release);
    return kernel != nullptr;
}

const GlobalSettings& SkyPortalEmitter::CurrentEnvironment()
{
    KernelServices* kernel = portalKernel.load(std::memory_order_acquire);
    if (kernel == nullptr) {
        return SharedDefaultGlobalSettings();
    }
    if (GlobalSettings* settings = SettingsInSlot(kernel->GetCurrentSceneSlot())) {
        return *settings;
    }
    const std::lock_guard<std::mutex> lock(environmentCreation);
    Object& scene = kernel->EnsureCurrentScene();
    if (scene.GetKind() != KindScene) {
        return SharedDefaultGlobalSettings();
    }
    ObjectRef& slot = static_cast<Scene&>(scene).globalSettings;
    if (!slot) {
        auto* made = new GlobalSettings();
        made->Reset();
        slot.InitNew(made);
    }
    if (slot->GetKind() != KindGlobalSettings) {
        return SharedDefaultGlobalSettings();
    }
    return static_cast<const GlobalSettings&>(*slot);
}

void SkyPortalEmitter::EnvironmentRadiance(const GlobalSettings& environment, const float worldDirection[3],
                                           Spectrum& out)
{
    if (environment.mapEnabled[GlobalSettings::Reflection] || environment.mapEnabled[GlobalSettings::Refraction]) {
        out.Fill(1.0f);
        return;
    }
    const float back[3] = {-worldDirection[0], -worldDirection[1], -worldDirection[2]};
    environment.EvaluateIllumination(back, out);
}

bool SkyPortalEmitter::EnvironmentIsBlack(const GlobalSettings& environment)
{
    switch (environment.illumination) {
    case GlobalSettings::IlluminationDome:
        if (AnyNonZero(environment.backgroundColor)) {
            return false;
        }
        break;
    case GlobalSettings::IlluminationPhysicalSky: return false;
    case GlobalSettings::IlluminationImageBased:
        if (environment.intensity[GlobalSettings::Illumination] > 0.0f &&
            AnyNonZero(environment.illuminationAverage)) {
            return false;
        }
        break;
    default: break;
    }
    for (const GlobalSettings::ImageMap map : {GlobalSettings::Reflection, GlobalSettings::Refraction}) {
        if (!environment.mapEnabled[map] || !(environment.intensity[map] > 0.0f)) {
            continue;
        }
        float average[3];
        environment.GetMapAverage(map, average);
        if (AnyNonZero(average)) {
            return false;
        }
    }
    return true;
}

void SkyPortalEmitter::RadianceToward(const EmitterContext& context, const float direction[3], Spectrum& out)
{
    float world[3];
    for (int k = 0; k < 3; ++k) {
        world[k] = direction[0] * context.axisX[k] + direction[1] * context.axisY[k] + direction[2] * context.axisZ[k];
    }
    EnvironmentRadiance(CurrentEnvironment(), world, out);
}

bool SkyPortalEmitter::EvaluateIntensity(const EmitterContext& context, const float direction[3], float distance,
                                         Spectrum& out) const
{
    if (!(direction[2] > 0.0f)) {
        return false;
    }
    RadianceToward(context, direction, out);
    out *= direction[2] / (distance * distance);
    return true;
}

bool SkyPortalEmitter::EvaluateWithCosine(const EmitterContext& context, const float direction[3], float,
                                          Spectrum& out) const
{
    if (!(direction[2] > 0.0f)) {
        return false;
    }
    RadianceToward(context, direction, out);
    return true;
}

bool SkyPortalEmitter::EvaluatePower(const EmitterContext&, Spectrum& out) const
{
    float rgb[3];
    CurrentEnvironment().GetEnvironmentColor(rgb);
    out.SetRgb(rgb[0], rgb[1], rgb[2]);
    return true;
}

bool SkyPortalEmitter::EvaluateFilter(const float[3], Spectrum&) const
{
    return false;
}

bool SkyPortalEmitter::SampleDirection(const EmitterContext& context, EmitterSampleRecord& sample, float direction[3],
                                       Spectrum& weight) const
{
    float s1 = 0.0f, s2 = 0.0f;
    sample.sampler->Next2D(s1, s2);
    // Concentric mapping of the square onto the unit disk, then lifted to
    // the hemisphere with equal areas.
    const float a = 2.0f * s1 - 1.0f;
    const float b = 2.0f * s2 - 1.0f;
    constexpr float kQuarterPi = 0.78539816f;
    float r = 0.0f, phi = 0.0f;
    if (a > -b) {
        if (a > b) {
            r = a, phi = kQuarterPi * (b / a);
        } else {
            r = b, phi = kQuarterPi * (2.0f - a / b);
        }
    } else if (a < b) {
        r = -a, phi = kQuarterPi * (4.0f + b / a);
    } else if (b != 0.0f) {
        r = -b, phi = kQuarterPi * (6.0f - a / b);
    }
    const float lift = r * std::sqrt(std::fmax(0.0f, 2.0f - r * r));
    direction[0] = std::cos(phi) * lift;
    direction[1] = std::sin(phi) * lift;
    direction[2] = std::fmax(1e-7f, 1.0f - r * r);
    sample.pdf = kInverseTwoPi;
    RadianceToward(context, direction, weight);
    weight *= kTwoPi;
    return true;
}

float SkyPortalEmitter::Pdf(const EmitterContext&, const void*, const float direction[3], const void*) const
{
    return direction[2] > 0.0f ? kInverseTwoPi : 0.0f;
}

bool SkyPortalEmitter::IsBlack() const
{
    return EnvironmentIsBlack(CurrentEnvironment());
}

}  // namespace mireo
