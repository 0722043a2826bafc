#include "scene/SunGenerator.h"

#include <cmath>

#include "core/runtime/KernelServices.h"
#include "core/runtime/LogStream.h"
#include "core/runtime/ModuleRegistry.h"
#include "core/object/Emittance.h"
#include "core/object/Frame.h"
#include "core/object/StaticDefault.h"
#include "core/object/Variant.h"
#include "scene/GlobalSettings.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "scene/SunPositionInput.h"
#include "core/object/SpectralCurve.h"

namespace mireo {

namespace {

constexpr float kSunDistanceFactor = 300.0f;
constexpr float kSunSizeFactor = 0.009328085f;
constexpr uint32_t kKindEmittance = 19;
constexpr uint32_t kKindTexture = 18;
constexpr uint32_t kPowerUnitWattsPerNanometreSteradian = 10;

void WritePositionLine(LogStream& log, const Frame& r)
{
    log.WriteText("GenerateSun: Position [");
    const float* columns[4] = {r.axisX, r.axisY, r.axisZ, r.origin};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (row != 0 || column != 0) {
                log.WriteText(" ");
            }
            log.WriteFloat(columns[column][row]);
        }
    }
    log.WriteText("]\n");
}

// Creates the sun light with an "Omni Light" emittance and appends it to
// "./Lights/"; null (after the log line) when that is not possible.
Light* CreateSunLight(Scene& scene, KernelServices& kernel, const char* name)
{
    ModuleRegistry& registry = kernel.GetModuleRegistry();
    const int32_t index = registry.FindClass(String("Omni Light"), kKindEmittance);
    if (index == -1) {
        kernel.GetLogStream().WriteText("GenerateSun: Can not retrieve \"Omni Light\" module from kernel.\n");
        return nullptr;
    }
    ObjectRef emittance;
    emittance.InitNew(registry.CreateObject(index));
    if (!emittance) {
        kernel.GetLogStream().WriteText("GenerateSun: Can not create emittance/texture modules from kernel.\n");
        return nullptr;
    }
    Ref<Light> light;
    light.InitNew(new Light());
    light->emittance = emittance;
    light->SetName(String(name != nullptr ? name : ""));
    light->softShadow = 1;
    light->sunFlags |= Light::kSunBit;
    scene.lights.Append(ObjectRef(light));
    scene.EnsureCurrentLight();
    return static_cast<Light*>(scene.lights[scene.lights.Count() - 1].Get());
}

// The sun's emittance; a new empty one when it has none.
Emittance& EnsureNullEmittance(Light& sun)
{
    if (!sun.emittance) {
        sun.emittance.InitNew(new Emittance());
    }
    return static_cast<Emittance&>(*sun.emittance);
}

// Gives the sun the colour and power of sunlight for the sky's sun angles.
// Without a "Constant Spectrum Texture" class nothing changes.
void ColorSun(Light& sun, const GlobalSettings& sky, KernelServices& kernel)
{
    ModuleRegistry& registry = kernel.GetModuleRegistry();
    const int32_t index = registry.FindClass(String("Constant Spectrum Texture"), kKindTexture);
    if (index == -1) {
        return;
    }
    ObjectRef texture;
    texture.InitNew(registry.CreateObject(index));
    if (!texture) {
        return;
    }
    SpectralCurve curve(380.0f, 780.0f);
    sky.physicalSky.ComputeSunSpectrum(curve);
    Array<float>& samples = curve.SampleArray();
    float peak = 0.0f;
    for (float sample : samples) {
        peak = sample > peak ? sample : peak;
    }
    if (peak > 0.0f) {
        const float scale = 1.0f / peak;
        for (float& sample : samples) {
            sample *= scale;
        }
        curve.SetLuminance(curve.Luminance() * scale);
    }
    texture->SetParameter(String("Color"), Variant::FromSpectrum(curve), nullptr);
    EnsureNullEmittance(sun).SetChildByName(String("./Color/"), texture, ObjectKind(kKindTexture));
    EnsureNullEmittance(sun).SetParameterAt(String("Attenuation"), Variant::FromString(String("None")), nullptr);
    EnsureNullEmittance(sun).SetParameter(String("Power"), Variant::FromReal(peak), nullptr);
    EnsureNullEmittance(sun).powerUnit = kPowerUnitWattsPerNanometreSteradian;
}

}  // namespace

Light* FindSunLight(const ObjectRefArray& lights, bool acceptDisabled)
{
    for (const ObjectRef& slot : lights) {
        if (!slot) {
            continue;  // no flags and no children
        }
        Light& light = static_cast<Light&>(*slot);
        if ((light.sunFlags & Light::kSunBit) != 0 && (acceptDisabled || light.enabled != 0)) {
            return &light;
        }
        if (light.childLights.Count() != 0) {
            if (Light* found = FindSunLight(light.childLights, acceptDisabled)) {
                return found;
            }
        }
    }
    return nullptr;
}

int32_t GenerateSun(Scene& scene, KernelServices* kernel, float longitude, float latitude, int32_t timeZone, int32_t year,
                    int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, const char* name,
                    bool reposition, bool fromLocation, bool createIfMissing)
{
    GlobalSettings& sky = scene.EnsureGlobalSettings();
    Light* sun = scene.GetSun();
    bool created = false;
    if (sun == nullptr && createIfMissing) {
        if (kernel == nullptr) {
            return 0;
        }
        sun = CreateSunLight(scene, *kernel, name);
        if (sun == nullptr) {
            return 0;
        }
        created = true;
    }

    float d[3];
    if (!created && !reposition) {
        // The sky follows the light.
        if (sun == nullptr) {
            return 1;
        }
        const float towardsSun[3] = {-sun->frame.axisZ[0], -sun->frame.axisZ[1], -sun->frame.axisZ[2]};
        sky.frame.ToLocalDirection(d, towardsSun);
        sky.physicalSky.SetSunDirection(d);
    } else {
        SunPositionInput input;
        input.Init();
        input.day = day;
        input.month = month;
        input.year = year;
        input.hour = hour;
        input.minute = minute;
        input.second = second;
        input.functionMask = 0xfffe;
        input.aspect = 0.0f;
        input.latitude = latitude;
        input.longitude = longitude;
        input.pressure = 1006.0f;
        input.temperature = 27.0f;
        input.timeZone = float(timeZone);
        if (ComputeSunPosition(input) != 0) {
            if (kernel != nullptr) {
                kernel->GetLogStream().WriteText(
                    "GenerateSun: Error in input data for sun position/radiance calculation.");
            }
            return 0;
        }
        if (fromLocation) {
            const float theta = float(M_PI / 2.0 - double(input.azimuth) * M_PI / 180.0);
            const float zeta = std::acos(input.cosZenith);
            const float ct = std::cos(theta), st = std::sin(theta);
            const float cz = std::cos(zeta), sz = std::sin(zeta);
            Frame r;
            r.mode = FrameMode::Orthonormal;
            const float x[3] = {cz * ct, cz * st, -sz};
            const float y[3] = {-st, ct, 0.0f};
            const float z[3] = {sz * ct, sz * st, cz};
            for (int k = 0; k < 3; ++k) {
                r.axisX[k] = x[k];
                r.axisY[k] = y[k];
                r.axisZ[k] = z[k];
                r.origin[k] = 0.0f;
            }
            if (kernel != nullptr) {
                WritePositionLine(kernel->GetLogStream(), r);
            }
            d[0] = z[0];
            d[1] = z[1];
            d[2] = z[2];
            sky.physicalSky.SetSunDirection(d);
        } else {
            sky.physicalSky.GetSunDirection(d);
            Frame::Normalize(d);
        }
        if (sun == nullptr) {
            return 1;
        }

        // Placement: far out along the direction, looking at the centre.
        float centre[3] = {sky.frame.origin[0], sky.frame.origin[1], sky.frame.origin[2]};
        const float radius = scene.ComputeBoundingSphere(centre);
        const float distance = kSunDistanceFactor * radius;
        float position[3];
        float towardsCentre[3];
        for (int k = 0; k < 3; ++k) {
            position[k] = centre[k] + distance * (d[0] * sky.frame.axisX[k] + d[1] * sky.frame.axisY[k] +
                                                  d[2] * sky.frame.axisZ[k]);
            towardsCentre[k] = centre[k] - position[k];
        }
        MakeFrameFromPositionAndDirection(sun->frame, position, towardsCentre);
        if ((sun->sunFlags & Light::kManualSunBit) == 0) {
            sun->radius = distance * kSunSizeFactor;
        }
    }
    if (kernel != nullptr && (sun->sunFlags & Light::kManualSunBit) == 0) {
        ColorSun(*sun, sky, *kernel);
    }
    return 1;
}

}  // namespace mireo
