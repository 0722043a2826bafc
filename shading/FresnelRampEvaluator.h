#pragma once
// Evaluator of the Fresnel Ramp Texture: a colour from the angle between
// the given direction and the shading normal, either by an analytic ramp
// (linear in the cosine, or a dielectric's Fresnel reflectance or
// transmittance, shaped by an exponent) between a low and a high colour, or
// by a tabulated curve over the cosine (gray between the two colours, RGB
// or HSV) of packed entries: 11 bits red, 11 green, 10 blue, high to low.
// Colours are used as entered; coordinates and adjustments are not read.

#include <cstdint>

#include "core/foundation/Array.h"
#include "shading/ProceduralEvaluator.h"

namespace mireo {

class FresnelRampEvaluator : public ProceduralEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 12;
    enum RampType : int32_t {
        LinearIncreasing = 0,
        LinearDecreasing = 1,
        FresnelReflectance = 2,
        FresnelTransmittance = 3,
        GrayCurve = 4,
        RgbCurves = 5,
        HsvCurves = 6,
    };
    // Entries of the tables the texture builds itself.
    static constexpr uint32_t kTabulatedEntries = 91;

    FresnelRampEvaluator() = default;
    FresnelRampEvaluator(const FresnelRampEvaluator& other) = default;

    RefCounted* Duplicate() const override;

    // The ramp colour for the direction (u, 0, 0.1).
    void EvaluateColorAt(float u, float v, float w, Spectrum& out, uint32_t code,
                         const TextureProjectionArray* projections) const override;
    void EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                       uint32_t code) const override;
    void GetAverageColor(Spectrum& out) const override;
    void GetBrightestColor(Spectrum& out) const override;
    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    uint32_t GetColorRepresentation() const override { return 2; }
    bool IsZero() const override { return false; }
    bool IsConstant() const override { return false; }
    bool NeedsShadingPoint() const override { return true; }

    // The ramp colour as RGB for a direction in the shading frame.
    void EvaluateRgb(const float direction[3], float rgb[3]) const;
    // The analytic ramp value (types 0-3) with the exponent applied.
    float AnalyticValue(const float direction[3]) const;
    // Low to high colour by the value, clamped at both ends.
    void Between(float value, float rgb[3]) const;

    void SetLowColor(const float rgb[3]);
    void SetHighColor(const float rgb[3]);
    // Grows the table to count entries (new ones 0); never shortens it.
    bool GrowCurveTable(uint32_t count);
    // Moves a borrowed table into storage of its own before it is written.
    bool OwnCurve();
    void CopySettings(const FresnelRampEvaluator& source);

    // Packing of one entry's channels (clamped to [0, 1]) and their values.
    static uint32_t Encode(const float rgb[3]);
    static uint32_t EncodeGray(float gray);
    static void Decode(uint32_t entry, float out[3]);
    // The direction of tabulated entry j: cosine max(1e-5, 1 - j / 90).
    static void TabulatedDirection(uint32_t j, float direction[3]);

    int32_t rampType = FresnelReflectance;
    float indexOfRefraction = 1.5f;
    float exponent = 1.0f;
    float low[3] = {0.0f, 0.0f, 0.0f};
    float high[3] = {1.0f, 1.0f, 1.0f};
    float mid[3] = {0.5f, 0.5f, 0.5f};
    Array<uint32_t> curve;

private:
    void CurveRgb(float cosine, float rgb[3]) const;
    void DecodeForType(uint32_t entry, float rgb[3]) const;
};

}  // namespace mireo
