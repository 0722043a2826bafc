#include "core/foundation/WavelengthSample.h"

#include "core/foundation/SpectralTable5nm.h"

namespace mireo {

namespace {

// Fills band i from the 5 nm table at the wavelength, interpolating between
// the two rows around it. Wavelengths outside 380-780 nm read the end rows.
void FillBand(WavelengthSample& out, int i, float wavelength)
{
    int k = 0;
    float f = 0.0f;
    SpectralTablePosition(wavelength, k, f);
    const float* a = SpectralTable5nm[k];
    const float* b = SpectralTable5nm[k + 1];
    float v[kSpectralTableColumns];
    for (int c = 0; c < kSpectralTableColumns; ++c) v[c] = a[c] * (1.0f - f) + b[c] * f;
    out.wavelength[i] = wavelength;
    out.xWeight[i] = 10.0f * v[kColumnX];
    out.yWeight[i] = 10.0f * v[kColumnY];
    out.zWeight[i] = 10.0f * v[kColumnZ];
    out.white[i] = v[kColumnWhite];
    out.cyan[i] = v[kColumnWhite + 1];
    out.magenta[i] = v[kColumnWhite + 2];
    out.yellow[i] = v[kColumnWhite + 3];
    out.red[i] = v[kColumnWhite + 4];
    out.green[i] = v[kColumnWhite + 5];
    out.blue[i] = v[kColumnWhite + 6];
}

}  // namespace

void WavelengthSample::FromRandom(WavelengthSample& out, float u)
{
    for (int i = 0; i < kBands; ++i) FillBand(out, i, 380.0f + 50.0f * u + 50.0f * float(i));
}

void WavelengthSample::FromRandomPerBand(WavelengthSample& out, const float u[kBands])
{
    for (int i = 0; i < kBands; ++i) FillBand(out, i, 380.0f + 50.0f * u[i] + 50.0f * float(i));
}

bool WavelengthSample::FromTableRows(WavelengthSample& out, uint32_t block)
{
    if (block > 9) return false;
    for (int i = 0; i < kBands; ++i) {
        const int k = int(block) * kBands + i;
        const float* row = SpectralTable5nm[k];
        out.wavelength[i] = kSpectralTableFirstNm + 40.0f * float(block) + 5.0f * float(i);
        out.xWeight[i] = 10.0f * row[kColumnX];
        out.yWeight[i] = 10.0f * row[kColumnY];
        out.zWeight[i] = 10.0f * row[kColumnZ];
        for (int r = 0; r < kBasisRows; ++r) out.BasisRow(r)[i] = row[kColumnWhite + r];
    }
    return true;
}

}  // namespace mireo
