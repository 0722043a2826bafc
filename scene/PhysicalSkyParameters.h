#pragma once
// The physical sky block of the Global Settings: the atmosphere's user
// values and the sun's place on the sky as a polar angle from the zenith and
// an azimuth, both in radians, in the sky frame's coordinates (+X east,
// +Y north, +Z zenith).

#include <cmath>

#include "scene/SpectralSkyModel.h"

namespace mireo {

class SpectralCurve;
struct Spectrum;

// The fixed XYZ-to-RGB matrix every sky spectrum or chromaticity goes
// through on its way to RGB.
void ConvertXyzToRgb(const float xyz[3], float rgb[3]);

struct PhysicalSkyParameters {
    float turbidity = 2.5f;
    float ozone = 0.35f;         // column thickness, cm
    float waterVapor = 2.0f;     // precipitable water, cm
    float turbidityCoefficient = 0.046083659f;
    float wavelengthExponent = 1.3f;
    float albedo = 0.5f;
    float sunPolarAngle = 0.0f;
    float sunAzimuth = 0.0f;
    // Derived by Update: the Perez coefficients A..E of x, y and Y, the
    // zenith chromaticity and luminance, and the spectral model's state.
    float perez[3][5] = {};
    float zenith[3] = {};
    SpectralSkyModel spectralModel;

    PhysicalSkyParameters() { Update(); }

    // Stores the direction towards the sun (any length but 0) and updates
    // the derived values.
    void SetSunDirection(const float d[3])
    {
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        float c = length > 0.0f ? d[2] / length : 1.0f;
        c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
        sunPolarAngle = std::acos(c);
        sunAzimuth = std::atan2(d[1], d[0]) - 1.5707964f;
        Update();
    }
    // The unit vector towards the sun.
    float* GetSunDirection(float out[3]) const
    {
        const float s = std::sin(sunPolarAngle);
        const float a = sunAzimuth + float(M_PI / 2.0);
        out[0] = std::cos(a) * s;
        out[1] = std::sin(a) * s;
        out[2] = std::cos(sunPolarAngle);
        return out;
    }

    // Recomputes the derived values from the turbidity, the albedo and the
    // sun's angles; needed after any change of them, before evaluations.
    void Update();

    // The angle between a direction (polar angle, azimuth) and the sun.
    float AngleToSun(float theta, float phi) const;
    // Daylight-model (Preetham) colour of a direction; black when the
    // chromaticity y is not positive.
    void EvaluateSkyRgb(float theta, float phi, float rgb[3]) const;
    // The same at the sun, or at the horizon under a sun below it.
    void EvaluateSkyRgbAtSun(float rgb[3]) const;
    // Spectral-model radiance of a direction in the eight bands of out (at
    // the band centres of its record's band table); never negative.
    void EvaluateSpectralRadiance(float theta, float phi, Spectrum& out) const;

    // The six user values at their defaults and the sun at the zenith; the
    // derived values are left for Update.
    void SetDefaults()
    {
        turbidity = 2.5f, ozone = 0.35f, waterVapor = 2.0f;
        turbidityCoefficient = 0.046083659f, wavelengthExponent = 1.3f, albedo = 0.5f;
        sunPolarAngle = 0.0f, sunAzimuth = 0.0f;
    }

    // Rewrites the curve as the sun's spectral radiance at the ground:
    // 41 samples over 380-780 nm, all 0 for a sun 93.885 degrees or more
    // from the zenith, with its luminance.
    void ComputeSunSpectrum(SpectralCurve& curve) const;
};

}  // namespace mireo
