#pragma once
// Eight spectral values and the record that gives their wavelengths, colour
// weights and RGB basis: the static band table or the wavelength sample of
// the path being traced. Arithmetic is fixed-length over the eight values
// (one 256-bit register) and inline; a result takes the basis record of its
// left operand.

#include <cstdint>

#include "core/foundation/SpectralBandTable.h"
#include "core/foundation/SpectrumBasis.h"
#include "core/foundation/WavelengthSample.h"

namespace mireo {

struct Spectrum {
    static constexpr int kBands = WavelengthSample::kBands;

    alignas(32) float values[kBands];
    const WavelengthSample* basis;  // not owned

    // Black on the band table, or on the given record.
    constexpr Spectrum() : values{}, basis(&SpectralBandTable) {}
    constexpr explicit Spectrum(const WavelengthSample* record) : values{}, basis(record) {}
    // Every value v.
    constexpr Spectrum(float v, const WavelengthSample* record) : values{v, v, v, v, v, v, v, v}, basis(record) {}

    // The RGB colour as a spectrum on the given record.
    static Spectrum FromRgb(float r, float g, float b, const WavelengthSample* record = &SpectralBandTable)
    {
        Spectrum out(record, NoInit{});
        out.SetRgb(r, g, b);
        return out;
    }
    // Sets the values to the RGB colour on this spectrum's own record.
    void SetRgb(float r, float g, float b);
    static void FromRgb(Spectrum& out, float r, float g, float b) { out.SetRgb(r, g, b); }

    // X = sum values[i] xWeight[i] of the record, Y and Z alike.
    void ToXYZ(float xyz[3]) const;
    float Luminance() const { return Weighted(basis->yWeight); }

    void Fill(float v) { for (float& x : values) x = v; }
    void SetZero() { Fill(0.0f); }
    bool IsBlack() const;
    float Average() const;
    float MaxValue() const;

    float& operator[](int i) { return values[i]; }
    float operator[](int i) const { return values[i]; }

    Spectrum& operator+=(const Spectrum& o) { for (int i = 0; i < kBands; ++i) values[i] += o.values[i]; return *this; }
    Spectrum& operator-=(const Spectrum& o) { for (int i = 0; i < kBands; ++i) values[i] -= o.values[i]; return *this; }
    Spectrum& operator*=(const Spectrum& o) { for (int i = 0; i < kBands; ++i) values[i] *= o.values[i]; return *this; }
    Spectrum& operator/=(const Spectrum& o) { for (int i = 0; i < kBands; ++i) values[i] /= o.values[i]; return *this; }
    Spectrum& operator*=(float s) { for (float& x : values) x *= s; return *this; }
    Spectrum& operator/=(float s) { return *this *= 1.0f / s; }

    friend Spectrum operator+(Spectrum a, const Spectrum& b) { return a += b; }
    friend Spectrum operator-(Spectrum a, const Spectrum& b) { return a -= b; }
    friend Spectrum operator*(Spectrum a, const Spectrum& b) { return a *= b; }
    friend Spectrum operator/(Spectrum a, const Spectrum& b) { return a /= b; }
    friend Spectrum operator*(Spectrum a, float s) { return a *= s; }
    friend Spectrum operator*(float s, Spectrum a) { return a *= s; }
    friend Spectrum operator/(Spectrum a, float s) { return a /= s; }

    // this += a * s (the accumulation of shading sums).
    Spectrum& AddScaled(const Spectrum& a, float s) { for (int i = 0; i < kBands; ++i) values[i] += a.values[i] * s; return *this; }

    // Band-by-band forms with an out argument; out may be an operand and
    // takes the record of the first operand.
    static void Add(const Spectrum& a, Spectrum& out, const Spectrum& b);
    void Subtract(Spectrum& out, const Spectrum& other) const;
    void Multiply(Spectrum& out, const Spectrum& other) const;

private:
    struct NoInit {};
    Spectrum(const WavelengthSample* record, NoInit) : basis(record) {}  // values left for the caller
    // Sums in two groups of four so the products and the first additions
    // stay in vector registers.
    static float Sum8(const float* v)
    {
        float h[4];
        for (int j = 0; j < 4; ++j) h[j] = v[j] + v[j + 4];
        return (h[0] + h[2]) + (h[1] + h[3]);
    }
    float Weighted(const float* weights) const
    {
        alignas(32) float p[kBands];
        for (int i = 0; i < kBands; ++i) p[i] = values[i] * weights[i];
        return Sum8(p);
    }
};

inline void Spectrum::ToXYZ(float xyz[3]) const
{
    xyz[0] = Weighted(basis->xWeight);
    xyz[1] = Weighted(basis->yWeight);
    xyz[2] = Weighted(basis->zWeight);
}

inline bool Spectrum::IsBlack() const
{
    bool black = true;
    for (float x : values) black &= (x == 0.0f);
    return black;
}

inline float Spectrum::Average() const
{
    return Sum8(values) * (1.0f / kBands);
}

inline float Spectrum::MaxValue() const
{
    float m = values[0];
    for (int i = 1; i < kBands; ++i) m = values[i] > m ? values[i] : m;
    return m;
}

inline void Spectrum::Add(const Spectrum& a, Spectrum& out, const Spectrum& b)
{
    const WavelengthSample* record = a.basis;
    for (int i = 0; i < kBands; ++i) out.values[i] = a.values[i] + b.values[i];
    out.basis = record;
}

inline void Spectrum::Subtract(Spectrum& out, const Spectrum& other) const
{
    const WavelengthSample* record = basis;
    for (int i = 0; i < kBands; ++i) out.values[i] = values[i] - other.values[i];
    out.basis = record;
}

inline void Spectrum::Multiply(Spectrum& out, const Spectrum& other) const
{
    const WavelengthSample* record = basis;
    for (int i = 0; i < kBands; ++i) out.values[i] = values[i] * other.values[i];
    out.basis = record;
}

inline SpectrumBasis SpectrumBasis::SelectForRgb(const float rgb[3], const Spectrum& spectrum)
{
    SpectrumBasis d = Decompose(rgb[0], rgb[1], rgb[2]);
    d.whiteRow = spectrum.basis->white;
    d.secondaryRow = spectrum.basis->BasisRow(d.secondary);
    d.primaryRow = spectrum.basis->BasisRow(d.primary);
    return d;
}

inline void Spectrum::SetRgb(float r, float g, float b)
{
    const float rgb[3] = {r, g, b};
    const SpectrumBasis d = SpectrumBasis::SelectForRgb(rgb, *this);
    for (int i = 0; i < kBands; ++i) {
        values[i] = d.whiteWeight * d.whiteRow[i] + d.secondaryWeight * d.secondaryRow[i] +
                    d.primaryWeight * d.primaryRow[i];
    }
}

// 683 x the integral of v y-bar over 8 x blocks values on the 5 nm grid from
// 380 nm, each step the exact integral of the two linear pieces, the last
// value held; 0 for 0 blocks or more than 10.
float SampledLuminousIntegral(const float* values, uint32_t blocks);
// The value SampledLuminousIntegral has for a flat spectrum of 1 over ten blocks.
constexpr float GetSpectralLumenScale() { return 72982.97f; }
// Luminous efficacy in lm/W used by the display's exposure scaling.
constexpr float GetLuminousEfficacy() { return 179.0f; }

}  // namespace mireo
