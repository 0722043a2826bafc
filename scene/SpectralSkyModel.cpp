#include "scene/SpectralSkyModel.h"

#include <cmath>

namespace mireo {

namespace {

// Bernstein weights of degree 5 at the cube root of the elevation's share of
// a right angle.
void ElevationWeights(double elevation, double w[6])
{
    const double s = std::cbrt(elevation / (M_PI / 2.0));
    const double t = 1.0 - s;
    w[0] = t * t * t * t * t;
    w[1] = 5.0 * t * t * t * t * s;
    w[2] = 10.0 * t * t * t * s * s;
    w[3] = 10.0 * t * t * s * s * s;
    w[4] = 5.0 * t * s * s * s * s;
    w[5] = s * s * s * s * s;
}

// The four (albedo, turbidity row) blocks and their weights; the upper
// turbidity row is skipped at turbidity 10.
struct BlockBlend {
    int row;  // turbidity row of the lower blocks, 0..9
    double weights[4];  // (albedo 0, row), (albedo 1, row), (albedo 0, row + 1), (albedo 1, row + 1)
    bool upper;
};

BlockBlend Blend(double turbidity, double albedo)
{
    const int t = int(turbidity);
    const double r = turbidity - t;
    const double a = albedo;
    BlockBlend b{};
    b.row = t - 1;
    b.weights[0] = (1.0 - a) * (1.0 - r);
    b.weights[1] = a * (1.0 - r);
    b.weights[2] = (1.0 - a) * r;
    b.weights[3] = a * r;
    b.upper = t != 10;
    return b;
}

}  // namespace

void SpectralSkyModel::CookConfiguration(const double* data, double out[kCoefficients], double turbidity,
                                         double albedo, double elevation)
{
    double w[6];
    ElevationWeights(elevation, w);
    const BlockBlend b = Blend(turbidity, albedo);
    for (int k = 0; k < kCoefficients; ++k) {
        out[k] = 0.0;
    }
    const int blocks = b.upper ? 4 : 2;
    for (int block = 0; block < blocks; ++block) {
        const int albedoIndex = block & 1;
        const int row = b.row + (block >> 1);
        const double* rows = data + (albedoIndex * 10 + row) * kRows * kControlPoints;
        for (int k = 0; k < kCoefficients; ++k) {
            double value = 0.0;
            for (int p = 0; p < kControlPoints; ++p) {
                value += w[p] * rows[k * kControlPoints + p];
            }
            out[k] += b.weights[block] * value;
        }
    }
}

double SpectralSkyModel::CookRadiance(const double* data, double turbidity, double albedo, double elevation)
{
    double w[6];
    ElevationWeights(elevation, w);
    const BlockBlend b = Blend(turbidity, albedo);
    double result = 0.0;
    const int blocks = b.upper ? 4 : 2;
    for (int block = 0; block < blocks; ++block) {
        const int albedoIndex = block & 1;
        const int row = b.row + (block >> 1);
        const double* points = data + ((albedoIndex * 10 + row) * kRows + kCoefficients) * kControlPoints;
        double value = 0.0;
        for (int p = 0; p < kControlPoints; ++p) {
            value += w[p] * points[p];
        }
        result += b.weights[block] * value;
    }
    return result;
}

void SpectralSkyModel::Init(double elevation, double turbidityValue, double albedoValue)
{
    // The datasets hold turbidity rows 1 to 10 and albedos 0 and 1 only.
    const double t = !(turbidityValue >= 1.0) ? 1.0 : (turbidityValue > 10.0 ? 10.0 : turbidityValue);
    const double a = !(albedoValue >= 0.0) ? 0.0 : (albedoValue > 1.0 ? 1.0 : albedoValue);
    const double e = !(elevation >= 0.0) ? 0.0 : (elevation > M_PI / 2.0 ? M_PI / 2.0 : elevation);
    solarRadius = kSolarRadius;
    turbidity = t;
    albedo = a;
    solarElevation = e;
    for (int c = 0; c < kChannels; ++c) {
        CookConfiguration(Dataset(c), configurations[c], t, a, e);
        radiances[c] = CookRadiance(Dataset(c), t, a, e);
        skyEmissionCorrection[c] = 1.0;
        sunEmissionCorrection[c] = 1.0;
    }
}

double SpectralSkyModel::Radiance(double theta, double gamma, double wavelength) const
{
    const double x = (wavelength - 320.0) / 40.0;
    if (!(x > -1.0 && x < 11.0)) {
        return 0.0;  // 280 nm or less, 760 nm or more, or no number
    }
    const int k = int(x);  // toward zero
    const double f = x - double(k);
    const double cz = std::fmax(std::cos(theta), 0.0);
    const double cosGamma = std::cos(gamma);
    auto channel = [&](int c) {
        const double* p = configurations[c];
        const double expM = std::exp(p[4] * gamma);
        const double rayM = cosGamma * cosGamma;
        const double mieM = (1.0 + rayM) / std::pow(1.0 + p[8] * p[8] - 2.0 * p[8] * cosGamma, 1.5);
        const double zenith = std::sqrt(cz);
        const double value = (1.0 + p[0] * std::exp(p[1] / (cz + 0.01))) *
                             (p[2] + p[3] * expM + p[5] * rayM + p[6] * mieM + p[7] * zenith);
        return value * radiances[c] * skyEmissionCorrection[c];
    };
    const double low = channel(k);
    if (f < 1e-6) {
        return low;
    }
    double result = (1.0 - f) * low;
    if (k < kChannels - 1) {
        result += f * channel(k + 1);
    }
    return result;
}

}  // namespace mireo
