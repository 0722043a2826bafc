#include "scene/PhysicalSkyParameters.h"

#include <cmath>

#include "core/object/SpectralCurve.h"
#include "core/foundation/Spectrum.h"

namespace mireo {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

// Slope and offset in the turbidity of each Perez coefficient A..E, for x,
// y and Y.
constexpr float kPerezSlope[3][5] = {
    {-0.01925f, -0.06651f, -0.00041f, -0.06409f, -0.00325f},
    {-0.01669f, -0.09495f, -0.00792f, -0.04405f, -0.01092f},
    {0.17872f, -0.35540f, -0.02266f, 0.12064f, -0.06696f},
};
constexpr float kPerezOffset[3][5] = {
    {-0.25922f, 0.00081f, 0.21247f, -0.89887f, 0.04517f},
    {-0.26078f, 0.00921f, 0.21023f, -1.65369f, 0.05291f},
    {-1.46303f, 0.42749f, 5.32505f, -2.57705f, 0.37027f},
};

// The Perez distribution of one channel; cosTheta already floored.
float Perez(const float c[5], float cosTheta, float gamma)
{
    const float cg = std::cos(gamma);
    return (1.0f + c[0] * std::exp(c[1] / cosTheta)) *
           (1.0f + c[2] * (std::exp(c[3] * gamma) - std::exp(c[3] * kHalfPi)) + c[4] * cg * cg);
}

}  // namespace

void ConvertXyzToRgb(const float xyz[3], float rgb[3])
{
    rgb[0] = 2.689989f * xyz[0] - 1.276021f * xyz[1] - 0.413844f * xyz[2];
    rgb[1] = -1.022095f * xyz[0] + 1.978261f * xyz[1] + 0.043821f * xyz[2];
    rgb[2] = 0.061203f * xyz[0] - 0.224411f * xyz[1] + 1.162859f * xyz[2];
}

void PhysicalSkyParameters::Update()
{
    const float t = turbidity;
    const float s = sunPolarAngle;
    const float chi = (4.0f / 9.0f - t / 120.0f) * (kPi - 2.0f * s);
    zenith[2] = ((4.0453f * t - 4.9710f) * std::tan(chi) - 0.2155f * t + 2.4192f) * 1.4641289f;
    const float s2 = s * s, s3 = s2 * s;
    const float t2 = t * t;
    zenith[0] = t2 * (0.00166f * s3 - 0.00375f * s2 + 0.00209f * s) +
                t * (-0.02903f * s3 + 0.06377f * s2 - 0.03202f * s + 0.00394f) +
                (0.11693f * s3 - 0.21196f * s2 + 0.06052f * s + 0.25886f);
    zenith[1] = t2 * (0.00275f * s3 - 0.00610f * s2 + 0.00317f * s) +
                t * (-0.04214f * s3 + 0.08970f * s2 - 0.04153f * s + 0.00516f) +
                (0.15346f * s3 - 0.26756f * s2 + 0.06670f * s + 0.26688f);
    for (int channel = 0; channel < 3; ++channel) {
        for (int k = 0; k < 5; ++k) {
            perez[channel][k] = kPerezSlope[channel][k] * t + kPerezOffset[channel][k];
        }
    }
    const float elevation = std::fmax(kHalfPi - s, 0.0001f);
    spectralModel.Init(double(elevation), double(t), double(albedo));
}

float PhysicalSkyParameters::AngleToSun(float theta, float phi) const
{
    const float c = std::sin(theta) * std::sin(sunPolarAngle) * std::cos(sunAzimuth - phi) +
                    std::cos(theta) * std::cos(sunPolarAngle);
    if (c >= 1.0f) {
        return 0.0f;
    }
    if (c <= -1.0f) {
        return kPi;
    }
    return std::acos(c);
}

namespace {

// Colour from Perez values at a direction with the given cosine and angle
// to the sun.
void SkyRgb(const PhysicalSkyParameters& sky, float cosTheta, float gamma, float rgb[3])
{
    float value[3];
    const float floored = std::fmax(cosTheta, 0.0015f);
    for (int c = 0; c < 3; ++c) {
        const float atZenith = Perez(sky.perez[c], 1.0f, sky.sunPolarAngle);
        value[c] = sky.zenith[c] * Perez(sky.perez[c], floored, gamma) / atZenith;
    }
    const float x = value[0], y = value[1], luminance = value[2];
    if (!(y > 0.0f)) {
        rgb[0] = rgb[1] = rgb[2] = 0.0f;
        return;
    }
    const float xyz[3] = {x * luminance / y, luminance, (1.0f - x - y) * luminance / y};
    ConvertXyzToRgb(xyz, rgb);
}

}  // namespace

void PhysicalSkyParameters::EvaluateSkyRgb(float theta, float phi, float rgb[3]) const
{
    SkyRgb(*this, std::cos(theta), AngleToSun(theta, phi), rgb);
}

void PhysicalSkyParameters::EvaluateSkyRgbAtSun(float rgb[3]) const
{
    const float theta = std::fmin(sunPolarAngle, kHalfPi);
    SkyRgb(*this, std::cos(theta), AngleToSun(theta, sunAzimuth), rgb);
}

void PhysicalSkyParameters::EvaluateSpectralRadiance(float theta, float phi, Spectrum& out) const
{
    const double gamma = AngleToSun(theta, phi);
    constexpr float kScale = (1.0f / 683.0f) * 72982.97f;
    for (int i = 0; i < Spectrum::kBands; ++i) {
        const float radiance = float(spectralModel.Radiance(theta, gamma, out.basis->wavelength[i]));
        // The fitted model can dip below zero; radiance cannot.
        out.values[i] = radiance > 0.0f ? radiance * kScale : 0.0f;
    }
}

namespace {

constexpr int kSunSamples = 41;

// Absorption coefficients of ozone, uniformly mixed gases and water vapour
// and the extraterrestrial solar spectrum, 380 to 780 nm in 10 nm steps.
struct SunSpectrumRow {
    float ozone, gases, water, solar;
};

constexpr SunSpectrumRow kSunTable[kSunSamples] = {
    {0.0f, 0.0f, 0.0f, 16559.0f},        {0.0f, 0.0f, 0.0f, 16233.7f},        {0.0f, 0.0f, 0.0f, 21127.5f},
    {0.0f, 0.0f, 0.0f, 25888.2f},        {0.0f, 0.0f, 0.0f, 25829.1f},        {0.0f, 0.0f, 0.0f, 24232.3f},
    {0.0f, 0.0f, 0.0f, 26760.5f},        {0.003f, 0.0f, 0.0f, 29658.3f},      {0.006f, 0.0f, 0.0f, 30545.4f},
    {0.009f, 0.0f, 0.0f, 30057.5f},      {0.014f, 0.0f, 0.0f, 30663.7f},      {0.021f, 0.0f, 0.0f, 28830.4f},
    {0.03f, 0.0f, 0.0f, 28712.1f},       {0.04f, 0.0f, 0.0f, 27825.0f},       {0.048f, 0.0f, 0.0f, 27100.6f},
    {0.063f, 0.0f, 0.0f, 27233.6f},      {0.075f, 0.0f, 0.0f, 26361.3f},      {0.085f, 0.0f, 0.0f, 25503.8f},
    {0.103f, 0.0f, 0.0f, 25060.2f},      {0.12f, 0.0f, 0.0f, 25311.6f},       {0.12f, 0.0f, 0.0f, 25355.9f},
    {0.115f, 0.0f, 0.0f, 25134.2f},      {0.125f, 0.0f, 0.0f, 24631.5f},      {0.12f, 0.0f, 0.0f, 24173.2f},
    {0.105f, 0.0f, 0.0f, 23685.3f},      {0.09f, 0.0f, 0.0f, 23212.1f},       {0.079f, 0.0f, 0.0f, 22827.7f},
    {0.067f, 0.0f, 0.0f, 22339.8f},      {0.057f, 0.0f, 0.0f, 21970.2f},      {0.048f, 0.0f, 0.0f, 21526.7f},
    {0.036f, 0.0f, 0.0f, 21097.9f},      {0.028f, 0.0f, 0.016f, 20728.3f},    {0.023f, 0.0f, 0.024f, 20240.4f},
    {0.018f, 0.0f, 0.0125f, 19870.8f},   {0.014f, 0.0f, 1.0f, 19427.2f},      {0.011f, 0.0f, 0.87f, 19072.4f},
    {0.01f, 0.0f, 0.061f, 18628.9f},     {0.009f, 0.0f, 0.001f, 18259.2f},    {0.007f, 3.0f, 0.00001f, 17889.5f},
    {0.004f, 0.21f, 0.00001f, 17519.8f}, {0.0f, 0.0f, 0.0006f, 17150.1f},
};

}  // namespace

void PhysicalSkyParameters::ComputeSunSpectrum(SpectralCurve& curve) const
{
    curve.SetRange(380.0f, 780.0f);
    curve.SetLuminance(0.0f);
    Array<float>& samples = curve.SampleArray();
    samples.SetCount(0);
    if (!samples.Reserve(kSunSamples)) {
        return;
    }
    for (int i = 0; i < kSunSamples; ++i) {
        samples[i] = 0.0f;
    }
    samples.SetCount(kSunSamples);

    const float degrees = sunPolarAngle * 57.29578f;
    const float aboveCutOff = 93.885f - degrees;
    if (!(aboveCutOff > 0.0f)) {
        return;  // the sun is too far below the horizon (or the angle is no number)
    }
    const float airMass = 1.0f / (std::cos(sunPolarAngle) + 0.15f * std::pow(std::fmax(aboveCutOff, 1.885f), -1.253f));
    const float beta = turbidity * turbidityCoefficient - 0.04586026f;
    for (int i = 0; i < kSunSamples; ++i) {
        const SunSpectrumRow& row = kSunTable[i];
        const float lambda = float(380 + 10 * i) * 0.001f;  // micrometres
        const float rayleigh = std::exp(-0.008735f * airMass * std::pow(lambda, -4.08f));
        const float aerosol = std::exp(-beta * airMass * std::pow(lambda, -wavelengthExponent));
        const float ozoneT = std::exp(-row.ozone * airMass * ozone);
        const float gasesM = row.gases * airMass;
        const float gases = std::exp(-1.41f * gasesM / std::pow(1.0f + 118.93f * gasesM, 0.45f));
        const float waterM = row.water * waterVapor * airMass;
        const float water = std::exp(-0.2385f * waterM / std::pow(1.0f + 20.07f * waterM, 0.45f));
        samples[i] = 6.744301e-5f * aerosol * ozoneT * gases * water * rayleigh * row.solar;
    }
    curve.SetLuminance(curve.ColorMatchingMean(kColumnY));
}

}  // namespace mireo
