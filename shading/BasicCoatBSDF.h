#pragma once
// The coated BSDF of "Basic Material": its refractive index is a stored
// constant, or, when a spectral curve is selected, the value of the curve's
// evaluator; as one number it is always the constant.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Ref.h"
#include "shading/BsdfWithReference.h"
#include "shading/SpectralCurve.h"
#include "shading/TextureEvaluator.h"

namespace mireo {

class BasicCoatBSDF : public BsdfWithReference {
public:
    static constexpr uint32_t kType = 20;
    static constexpr uint32_t kTextureCount = 7;
    // The texture slot that holds the evaluator of the index curve.
    static constexpr uint32_t kIndexCurveTexture = 6;

    BasicCoatBSDF() = default;

    uint32_t GetType() const override { return kType; }
    bool GetIOR(float& value, Ref<SpectralFunction>& curve) const override
    {
        (void)curve;
        if (indexCurveSelected != 0) {
            const Ref<TextureEvaluator>& evaluator = textures[kIndexCurveTexture];
            value = evaluator ? evaluator->GetAverageScalar() : SharedNullEvaluator().GetAverageScalar();
        } else {
            value = indexOfRefraction;
        }
        return true;
    }
    float GetIndexOfRefraction() const override { return indexOfRefraction; }

    float indexOfRefraction = 1.0f;
    uint8_t indexCurveSelected = 0;
    // Released last first, after the buffers and curves below.
    Ref<TextureEvaluator> textures[kTextureCount];
    // Reflectance and transmittance over 380 to 780 nm.
    SpectralCurve curves[2];
    Array<float> buffers[3];
};

}  // namespace mireo
