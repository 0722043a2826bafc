#include "scene/SkyPreviewImage.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/foundation/Spectrum.h"
#include "scene/GlobalSettings.h"
#include "scene/PhysicalSkyParameters.h"

namespace mireo {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kFloor = 9.9999997e-6f;
constexpr float kUnscaledImage = 0.048668906f;  // 1 / GlobalSettings::kImageMapScale

void ToRgb(const Spectrum& s, float rgb[3])
{
    float xyz[3];
    s.ToXYZ(xyz);
    ConvertXyzToRgb(xyz, rgb);
}

uint8_t ToByte(float c, float k, float gamma, float fade)
{
    const float value = std::pow(std::max(c * k, 0.0f), gamma) * fade * 255.0f + 0.5f;
    if (!(value > 0.0f)) {
        return 0;
    }
    return value >= 255.0f ? 255 : static_cast<uint8_t>(value);
}

}  // namespace

void RenderPreviewImage(const GlobalSettings& settings, RgbPixelBuffer& out, uint32_t width, uint32_t height)
{
    out = RgbPixelBuffer();
    out.rows = height;
    out.columns = width;
    if (width == 0 || height == 0) {
        return;
    }
    out.pixels.Reserve(width * height);
    out.pixels.SetCount(width * height);

    const bool imageBased = settings.illumination == GlobalSettings::IlluminationImageBased;
    float normaliser[3] = {1.0f, 1.0f, 1.0f};
    if (imageBased) {
        Spectrum brightest(&SpectralBandTable);
        settings.maps[GlobalSettings::Illumination].GetBrightestColor(brightest);
        ToRgb(brightest, normaliser);
    } else if (settings.illumination == GlobalSettings::IlluminationPhysicalSky) {
        settings.physicalSky.EvaluateSkyRgbAtSun(normaliser);
    }
    const float m = std::max(kFloor, std::max(normaliser[0], std::max(normaliser[1], normaliser[2])));
    const float k = 1.0f / m;
    const float gamma = imageBased ? 0.20661156f : 0.45454544f;
    const float hy = float(height) * 0.5f, hx = float(width) * 0.5f;
    const Frame& sky = settings.frame;

    for (uint32_t i = 0; i < height; ++i) {
        for (uint32_t j = 0; j < width; ++j) {
            Rgb8Pixel& pixel = out.At(i, j);
            float y = -(float(i) - hy) / hy;
            float x = (float(j) - hx) / hx;
            const float r = std::sqrt(x * x + y * y);
            if (r > 1.0f) {
                pixel = Rgb8Pixel{0, 0, 0};
                continue;
            }
            const float fade = r >= 0.95f ? 1.0f - (r - 0.95f) * (r - 0.95f) / 0.0025000002f : 1.0f;
            float z = std::cos(std::min(r, 1.0f) * kHalfPi);
            if (!(z > kFloor)) {
                z = kFloor;
            }
            if (r >= FLT_MIN) {
                const float s = std::sqrt(std::max(0.0f, 1.0f - z * z)) / r;
                x *= s, y *= s;
            }
            const float length = std::sqrt(x * x + y * y + z * z);
            if (length >= FLT_MIN) {
                x /= length, y /= length, z /= length;
            }
            const float d[3] = {x, y, z};
            Spectrum radiance(&SpectralBandTable);
            switch (settings.illumination) {
            case GlobalSettings::IlluminationDome: {
                const float* c = settings.WorkflowBackgroundColor();
                radiance.SetRgb(c[0], c[1], c[2]);
                break;
            }
            case GlobalSettings::IlluminationImageBased:
                settings.LookupImageMap(d, settings.wrapping[GlobalSettings::Illumination],
                                        settings.rotation[GlobalSettings::Illumination], GlobalSettings::Illumination,
                                        kUnscaledImage, radiance);
                break;
            case GlobalSettings::IlluminationPhysicalSky: {
                float local[3] = {d[0], d[1], d[2]};
                if (sky.mode != FrameMode::Identity) {
                    const float* axes[3] = {sky.axisX, sky.axisY, sky.axisZ};
                    for (int a = 0; a < 3; ++a) {
                        local[a] = axes[a][0] * d[0] + axes[a][1] * d[1] + axes[a][2] * d[2];
                    }
                }
                float theta = std::acos(std::clamp(local[2], -1.0f, 1.0f));
                if (theta >= kHalfPi) {
                    theta = kPi - theta;
                }
                settings.physicalSky.EvaluateSpectralRadiance(theta, std::atan2(local[1], local[0]) - kHalfPi,
                                                              radiance);
                break;
            }
            default: radiance.SetZero(); break;
            }
            float rgb[3];
            ToRgb(radiance, rgb);
            pixel = Rgb8Pixel{ToByte(rgb[0], k, gamma, fade), ToByte(rgb[1], k, gamma, fade),
                              ToByte(rgb[2], k, gamma, fade)};
        }
    }
}

}  // namespace mireo
