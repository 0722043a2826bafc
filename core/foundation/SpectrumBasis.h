#pragma once
// The decomposition of an RGB colour into the seven basis spectra: the
// smallest component as white, the step to the middle one as the secondary
// basis of the two larger components, the rest as the primary basis of the
// largest. Spectra from RGB, on any record, are weighted sums of three rows.

#include <cstdint>

namespace mireo {

struct Spectrum;

struct SpectrumBasis {
    // Basis rows, in the order of the record's basis fields and of the 5 nm
    // table's basis columns.
    enum Row : uint8_t { White = 0, Cyan, Magenta, Yellow, Red, Green, Blue };

    float whiteWeight = 0.0f;
    float secondaryWeight = 0.0f;
    float primaryWeight = 0.0f;
    Row secondary = Cyan;
    Row primary = Blue;
    // The three rows of the record chosen by SelectForRgb (null otherwise).
    const float* whiteRow = nullptr;
    const float* secondaryRow = nullptr;
    const float* primaryRow = nullptr;

    // The weights and rows of the decomposition. Equal components give pure
    // white; negative components are used as they come.
    static constexpr SpectrumBasis Decompose(float r, float g, float b);
    // The decomposition with the three rows of the spectrum's record: value i
    // is whiteWeight whiteRow[i] + secondaryWeight secondaryRow[i] +
    // primaryWeight primaryRow[i].
    static SpectrumBasis SelectForRgb(const float rgb[3], const Spectrum& spectrum);
};

constexpr SpectrumBasis SpectrumBasis::Decompose(float r, float g, float b)
{
    SpectrumBasis d;
    if (r <= g && r <= b) {
        d.whiteWeight = r;
        d.secondary = Cyan;
        if (g > b) {
            d.secondaryWeight = b - r;
            d.primary = Green;
            d.primaryWeight = g - b;
        } else {
            d.secondaryWeight = g - r;
            d.primary = Blue;
            d.primaryWeight = b - g;
        }
    } else if (g > b) {
        d.whiteWeight = b;
        d.secondary = Yellow;
        if (r <= g) {
            d.secondaryWeight = r - b;
            d.primary = Green;
            d.primaryWeight = g - r;
        } else {
            d.secondaryWeight = g - b;
            d.primary = Red;
            d.primaryWeight = r - g;
        }
    } else {
        d.whiteWeight = g;
        d.secondary = Magenta;
        if (r <= b) {
            d.secondaryWeight = r - g;
            d.primary = Blue;
            d.primaryWeight = b - r;
        } else {
            d.secondaryWeight = b - g;
            d.primary = Red;
            d.primaryWeight = r - b;
        }
    }
    return d;
}

}  // namespace mireo
