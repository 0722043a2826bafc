#pragma once
// Evaluator of the Checker Texture: a 3D checkerboard of eight cells per
// texture unit, even cells (the one at the origin corner among them) in the
// High Color, odd cells in the Low Color, with a linear transition band
// 0.01 cell wide just above each cell boundary.

#include "shading/ProceduralTextureEvaluator.h"

namespace mireo {

class CheckerEvaluator : public ProceduralTextureEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 8;

    RefCounted* Duplicate() const override;
    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    float GetBumpStepDivisor() const override { return 8.0f; }
    float Blend(const float point[3]) const override;
};

}  // namespace mireo
