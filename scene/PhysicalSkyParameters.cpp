#include "scene/PhysicalSkyParameters.h"

#include <cmath>

#include "shading/SpectralCurve.h"

namespace mireo {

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
