// What the light set reads of the environment to sample it as a light.

#include <algorithm>
#include <cmath>

#include "scene/GlobalSettings.h"

namespace mireo {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegreesToRadians = 0.017453292f;

float Clamp1(float x)
{
    return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
}

// The unit direction of a sample point in the frame it belongs to.
void SampleDirection(float a, float b, float out[3])
{
    const float z = 2.0f * b - 1.0f;
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    out[0] = std::cos(kTwoPi * a) * s;
    out[1] = std::sin(kTwoPi * a) * s;
    out[2] = z;
}

}  // namespace

void GlobalSettings::GetIlluminationFrame(Frame& out) const
{
    out = frame;
    if (illumination != IlluminationImageBased) {
        return;
    }
    float gamma = rotation[Illumination] * kDegreesToRadians;
    if (wrapping[Illumination] != WrapAngularProbe) {
        gamma -= kHalfPi;
    }
    const float c = std::cos(gamma), s = std::sin(gamma);
    if (frame.mode == FrameMode::Identity) {
        out = Frame();
        out.axisX[0] = c, out.axisX[1] = s, out.axisX[2] = 0.0f;
        out.axisY[0] = -s, out.axisY[1] = c, out.axisY[2] = 0.0f;
        out.mode = FrameMode::Orthonormal;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        out.axisX[i] = c * frame.axisX[i] + s * frame.axisY[i];
        out.axisY[i] = -s * frame.axisX[i] + c * frame.axisY[i];
    }
    out.mode = std::max(frame.mode, FrameMode::Orthonormal);
}

uint32_t GlobalSettings::GetIlluminationMapHeight() const
{
    if (illumination != IlluminationImageBased) {
        return 0;
    }
    uint32_t rows = 0, columns = 0;
    GetMapSize(Illumination, rows, columns);
    return rows;
}

uint32_t GlobalSettings::GetMaxMapWidth() const
{
    uint32_t widest = 0;
    const bool counts[3] = {illumination == IlluminationImageBased, mapEnabled[Reflection], mapEnabled[Refraction]};
    for (uint32_t map = Illumination; map <= Refraction; ++map) {
        if (counts[map]) {
            uint32_t rows = 0, columns = 0;
            GetMapSize(ImageMap(map), rows, columns);
            widest = std::max(widest, columns);
        }
    }
    return widest;
}

void GlobalSettings::LookupImageMapRgbAt(float out[3], float a, float b, uint32_t mapWrapping, ImageMap map) const
{
    out[0] = out[1] = out[2] = 0.0f;
    const float z = Clamp1(2.0f * b - 1.0f);
    float u = 0.0f, v = 0.0f;
    bool repeatU = false;
    switch (mapWrapping) {
    case WrapSpherical:
        u = 1.0f - a;
        v = 0.5f - std::asin(z) / kPi;
        repeatU = true;
        break;
    case WrapHemispherical:
        u = 1.0f - a;
        v = 1.0f - std::asin(z) * (2.0f / kPi);
        repeatU = true;
        break;
    case WrapAngularProbe: {
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const float x = std::cos(kTwoPi * a) * s;
        const float y = std::sin(kTwoPi * a) * s;
        const float rho2 = x * x + z * z;
        const float q = rho2 == 0.0f ? 0.0f : std::acos(Clamp1(y)) / (kTwoPi * std::sqrt(rho2));
        u = 0.5f + x * q;
        v = 0.5f - z * q;
        break;
    }
    default: return;
    }
    SampleMap(map, out, u, v, repeatU, false);
}

void GlobalSettings::EvaluateIlluminationRgbAt(float out[3], float a, float b) const
{
    switch (illumination) {
    case IlluminationDome: {
        const float* c = WorkflowBackgroundColor();
        out[0] = c[0], out[1] = c[1], out[2] = c[2];
        return;
    }
    case IlluminationImageBased: {
        LookupImageMapRgbAt(out, a, b, wrapping[Illumination], Illumination);
        const float k = intensity[Illumination];
        out[0] *= k, out[1] *= k, out[2] *= k;
        return;
    }
    case IlluminationPhysicalSky: {
        float local[3];
        SampleDirection(a, b, local);
        float sky[3] = {local[0], local[1], local[2]};
        if (frame.mode != FrameMode::Identity) {
            float world[3];
            for (int i = 0; i < 3; ++i) {
                world[i] = local[0] * frame.axisX[i] + local[1] * frame.axisY[i] + local[2] * frame.axisZ[i];
            }
            const float* axes[3] = {frame.axisX, frame.axisY, frame.axisZ};
            for (int k = 0; k < 3; ++k) {
                sky[k] = axes[k][0] * world[0] + axes[k][1] * world[1] + axes[k][2] * world[2];
            }
        }
        float theta = std::acos(Clamp1(sky[2]));
        if (theta >= kHalfPi) {
            theta = kPi - theta;  // the ground mirrors the sky
        }
        physicalSky.EvaluateSkyRgb(theta, std::atan2(sky[1], sky[0]) - kHalfPi, out);
        return;
    }
    default: out[0] = out[1] = out[2] = 0.0f; return;
    }
}

float GlobalSettings::GetIlluminationPowerScale() const
{
    return illumination == IlluminationImageBased ? intensity[Illumination] * kImageMapScale : 1.0f;
}

}  // namespace mireo
