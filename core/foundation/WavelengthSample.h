#pragma once
// The record behind a Spectrum: eight wavelengths, the colour weights of
// each and the seven RGB basis spectra at each. The static band table and
// the per-path wavelength samples share this layout.

#include <cstdint>

namespace mireo {

struct WavelengthSample {
    static constexpr int kBands = 8;
    static constexpr int kBasisRows = 7;

    alignas(32) float wavelength[kBands];  // nm
    alignas(32) float xWeight[kBands];
    alignas(32) float yWeight[kBands];
    alignas(32) float zWeight[kBands];
    alignas(32) float white[kBands];
    alignas(32) float cyan[kBands];
    alignas(32) float magenta[kBands];
    alignas(32) float yellow[kBands];
    alignas(32) float red[kBands];
    alignas(32) float green[kBands];
    alignas(32) float blue[kBands];

    // Basis row by number, in the order white, cyan, magenta, yellow, red,
    // green, blue (the order of SpectrumBasis::Row).
    constexpr const float* BasisRow(int row) const { return const_cast<WavelengthSample*>(this)->BasisRow(row); }
    constexpr float* BasisRow(int row)
    {
        switch (row) {
        case 0: return white;
        case 1: return cyan;
        case 2: return magenta;
        case 3: return yellow;
        case 4: return red;
        case 5: return green;
        default: return blue;
        }
    }

    // One wavelength in each 50 nm stratum of 380-780 nm, all from the one
    // number u in [0, 1): wavelength[i] = 380 + 50 u + 50 i.
    static void FromRandom(WavelengthSample& out, float u);
    // The same with one number per band.
    static void FromRandomPerBand(WavelengthSample& out, const float u[kBands]);
    // The eight 5 nm table rows 8 block .. 8 block + 7, uninterpolated
    // (wavelengths 380 + 40 block + 5 i). False, out unchanged, for a block
    // outside 0..9.
    static bool FromTableRows(WavelengthSample& out, uint32_t block);
};

static_assert(sizeof(WavelengthSample) == 88 * sizeof(float));

// Eight stratified wavelengths with their weights and basis values, drawn
// from the sampler's NextValue: one shared number when oneNumber is true,
// one per band otherwise. Any sampler type with a NextValue() returning a
// number in [0, 1) serves.
template <typename SamplerT>
void SampleWavelengths(WavelengthSample& out, SamplerT& sampler, bool oneNumber)
{
    if (oneNumber) {
        WavelengthSample::FromRandom(out, float(sampler.NextValue()));
        return;
    }
    float u[WavelengthSample::kBands];
    for (float& value : u) value = float(sampler.NextValue());
    WavelengthSample::FromRandomPerBand(out, u);
}

}  // namespace mireo
