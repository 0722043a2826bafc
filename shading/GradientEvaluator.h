#pragma once
// Evaluator of the Gradient Texture: along the direction the colour rises
// from the Low Color to the High Color over 99 % of each unit period and
// falls back over the last 1 %. The direction is stored as set; a zero
// direction gives the Low Color everywhere.

#include "shading/ProceduralTextureEvaluator.h"

namespace mireo {

class GradientEvaluator : public ProceduralTextureEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 11;

    RefCounted* Duplicate() const override;
    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    float Blend(const float point[3]) const override;
    void CopySettings(const ProceduralTextureEvaluator& source) override;

    float direction[3] = {1.0f, 0.0f, 0.0f};
};

}  // namespace mireo
