#pragma once
// Evaluator of the Fresnel Conductor Texture: the reflectance of a metal of
// complex index n + ik per colour channel at the angle of the given
// direction to the shading normal, brightened by the exponent 0.55. It
// answers only the colour at a hit; coordinate queries are black or zero.

#include "core/foundation/String.h"
#include "shading/ProceduralEvaluator.h"

namespace mireo {

class FresnelConductorEvaluator : public ProceduralEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 13;

    FresnelConductorEvaluator() = default;
    FresnelConductorEvaluator(const FresnelConductorEvaluator& other) = default;

    RefCounted* Duplicate() const override;
    // The reflectance for the direction's angle; the point and code are not used.
    void EvaluateColor(const float direction[3], const ShadingPoint& point, Spectrum& out,
                       uint32_t code) const override;
    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    uint32_t GetColorRepresentation() const override { return 2; }
    bool IsZero() const override { return false; }
    bool IsConstant() const override { return false; }
    bool NeedsShadingPoint() const override { return true; }

    // The three channel reflectances for the cosine c to the normal.
    void Reflectance(float c, float out[3]) const;
    // Every member of another conductor evaluator (the camera shared).
    void CopySettings(const FresnelConductorEvaluator& source);

    // The measured data file last named; n and k per red, green, blue
    // (gold until set).
    String nkFile;
    float indexOfRefraction[3] = {0.17f, 0.35f, 1.5f};
    float absorption[3] = {3.1f, 2.7f, 1.9f};
};

}  // namespace mireo
