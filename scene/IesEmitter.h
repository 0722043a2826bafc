#pragma once
// The render-time emitter of an "IES Light": a point whose intensity by
// direction is a regular grid resampled from a measured profile. Row r
// stands for the angle 180 r / (rows - 1) degrees from +z, column c for the
// azimuth 360 c / columns degrees from +x toward +y. Emission falls off with
// the inverse square of the distance.

#include <cstdint>
#include <vector>

#include "scene/ColorEmitter.h"

namespace mireo {

class IesEmitter : public ColorEmitter {
public:
    static constexpr float kTwoPi = 6.2831855f;

    IesEmitter()
    {
        constantAttenuation = 0.0f;
        linearAttenuation = 0.0f;
        quadraticAttenuation = 1.0f;
        sideFlags = kFrontSide | kBackSide | kEmitterSwitch;
    }

    bool EvaluateIntensity(const EmitterContext& context, const float direction[3], float distance,
                           Spectrum& out) const override;
    bool EvaluateWithCosine(const EmitterContext& context, const float direction[3], float distance,
                            Spectrum& out) const override;
    bool EmitsToward(const EmitterContext&, const float direction[3]) const override
    {
        return !table.empty() && direction[2] >= minCosine;
    }
    bool EvaluatePower(const EmitterContext& context, Spectrum& out) const override;
    bool EvaluateFilter(const float direction[3], Spectrum& out) const override;
    // Uniform over the lit cone.
    bool SampleDirection(const EmitterContext& context, EmitterSampleRecord& sample, float direction[3],
                         Spectrum& weight) const override;
    float Pdf(const EmitterContext& context, const void* point, const float direction[3],
              const void* reserved) const override;
    uint32_t GetEmitterType() const override { return EmitterTypeIes; }
    bool IsBlack() const override { return table.empty() || ColorEmitter::IsBlack(); }

    // The grid value of a direction (bilinear); false when the direction lies
    // beyond the lit cone, the table is empty or the value is not positive.
    // azimuthFraction, when not negative, stands for the direction's azimuth
    // divided by 2 pi.
    bool LookupTable(const float direction[3], float azimuthFraction, float& value) const;

    // Empties the grid; the lit cone stays.
    void ClearTable();

    // Intensities per unit of the power-to-intensity factor, rows x columns.
    std::vector<float> table;
    uint32_t rows = 0;
    uint32_t columns = 0;
    uint32_t extraPerRow = 0;
    // Largest lit angle from +z over 180 degrees, and its cosine.
    float maxAngleFraction = 1.0f;
    float minCosine = -1.0f;
};

}  // namespace mireo
