#pragma once
// Spectral radiance of the clear sky dome after the analytic model of Hosek
// and Wilkie: eleven channels from 320 to 720 nm in 40 nm steps, each with
// nine distribution coefficients and a radiance scale cooked from the
// published datasets for a turbidity, a ground albedo and a solar
// elevation. Double precision throughout.

namespace mireo {

struct SpectralSkyModel {
    static constexpr int kChannels = 11;
    static constexpr int kCoefficients = 9;
    static constexpr double kSolarRadius = 0.00445058959258554;  // half of 0.51 degrees

    double configurations[kChannels][kCoefficients] = {};
    double radiances[kChannels] = {};
    double turbidity = 0.0;
    double solarRadius = kSolarRadius;
    double skyEmissionCorrection[kChannels] = {};
    double sunEmissionCorrection[kChannels] = {};
    double albedo = 0.0;
    double solarElevation = 0.0;

    // Cooks every channel for a solar elevation (radians above the
    // horizon), a turbidity and an albedo. Turbidity is clamped to the
    // datasets' 1..10 and albedo to 0..1.
    void Init(double elevation, double turbidityValue, double albedoValue);

    // Radiance of a view direction at angle theta from the zenith and gamma
    // from the sun (radians), at a wavelength in nm; 0 outside 280..760 nm.
    double Radiance(double theta, double gamma, double wavelength) const;

    // Rows of a channel's dataset per albedo and turbidity: the nine
    // coefficients, then the radiance, each over six elevation control points.
    static constexpr int kRows = kCoefficients + 1;
    static constexpr int kControlPoints = 6;
    static constexpr int kChannelValues = 2 * 10 * kRows * kControlPoints;

    // The blends of one channel's dataset (control points by Bernstein
    // weights of the cube-rooted elevation, then turbidity and albedo).
    static void CookConfiguration(const double* dataset, double out[kCoefficients], double turbidity, double albedo,
                                  double elevation);
    static double CookRadiance(const double* dataset, double turbidity, double albedo, double elevation);

    // The published dataset of a channel: 2 albedos (0, 1) x 10 turbidities
    // (1..10) x kRows x kControlPoints values.
    static const double* Dataset(int channel);
};

}  // namespace mireo
