#pragma once
// Render-time forms of the compound textures: ordered child evaluators
// (an empty child counts as the base evaluator). The Weighted evaluator
// (type 25) keeps a weight per child and its Normalization and Complement
// flags; Combined (26) and Synthesis (27) only the children.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Ref.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class CompoundEvaluator : public TextureEvaluator {
public:
    static constexpr uint32_t kWeighted = 25;
    static constexpr uint32_t kCombined = 26;
    static constexpr uint32_t kSynthesis = 27;

    explicit CompoundEvaluator(uint32_t type) : type_(type) {}

    uint32_t GetEvaluatorType() const override { return type_; }
    bool IsZero() const override { return children.Count() == 0; }
    bool IsConstant() const override { return false; }

    // The child at i, or null for an empty child.
    const TextureEvaluator* Child(uint32_t i) const { return i < children.Count() ? children[i].Get() : nullptr; }
    // The weight of child i (1 for other types or missing weights).
    float Weight(uint32_t i) const { return type_ == kWeighted && i < weights.Count() ? weights[i] : 1.0f; }

    Array<Ref<TextureEvaluator>> children;
    Array<float> weights;
    uint8_t normalization = 0;
    uint8_t complement = 0;

private:
    uint32_t type_;
};

}  // namespace mireo
