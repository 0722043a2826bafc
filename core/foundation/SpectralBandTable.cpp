#include "core/foundation/SpectralBandTable.h"

#include "core/foundation/SpectralTable5nm.h"

namespace mireo {

namespace {

// Interpolated column of the 5 nm table.
constexpr float LookupColumn(float wavelength, int column)
{
    int k = 0;
    float f = 0.0f;
    SpectralTablePosition(wavelength, k, f);
    return SpectralTable5nm[k][column] * (1.0f - f) + SpectralTable5nm[k + 1][column] * f;
}

constexpr WavelengthSample MakeBandTable()
{
    WavelengthSample table{};
    float* weights[3] = {table.xWeight, table.yWeight, table.zWeight};
    for (int i = 0; i < WavelengthSample::kBands; ++i) {
        const float start = 390.0f + 40.0f * float(i);
        // 50 sub-samples in 0.8 nm steps through the band.
        for (int j = 0; j < 50; ++j) {
            const float wavelength = start + (float(j) + 0.5f) * 0.79999995f;
            for (int c = 0; c < 3; ++c) weights[c][i] += LookupColumn(wavelength, kColumnX + c);
        }
        table.wavelength[i] = start + 20.0f;
    }
    for (float* row : weights) {
        float sum = 0.0f;
        for (int i = 0; i < WavelengthSample::kBands; ++i) sum += row[i];
        for (int i = 0; i < WavelengthSample::kBands; ++i) row[i] /= sum;
    }
    for (int r = 0; r < WavelengthSample::kBasisRows; ++r) {
        for (int i = 0; i < WavelengthSample::kBands; ++i) table.BasisRow(r)[i] = kBandBasisRows[r][i];
    }
    return table;
}

}  // namespace

constinit const WavelengthSample SpectralBandTable = MakeBandTable();

void InitSpectralBandTable() {}

}  // namespace mireo
