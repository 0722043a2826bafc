#pragma once
// Common part of the evaluators that combine other evaluators (the
// Weighted (type 25), Combined (26) and Synthesis (27) textures): the child
// list in layer order, where an empty child counts as the empty evaluator;
// the Weighted evaluator also keeps a weight per child and its
// normalization and complement flags. Children are shared by counted
// references; a copy shares them too, Duplicate gives each class a deep
// copy through CloneChildren.

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/Ref.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

using EvaluatorRef = Ref<TextureEvaluator>;
using EvaluatorRefArray = Array<EvaluatorRef>;

class CompoundEvaluator : public TextureEvaluator {
public:
    static constexpr uint32_t kWeighted = 25;
    static constexpr uint32_t kCombined = 26;
    static constexpr uint32_t kSynthesis = 27;
    // Products of more children than this take two heap arrays per call.
    static constexpr uint32_t kFixedProductChildren = 6;

    // A new evaluator of a compound type without children (count word 0),
    // or null for another type or without memory.
    static CompoundEvaluator* Create(uint32_t type);

    uint32_t GetEvaluatorType() const override { return type_; }

    uint32_t ChildCount() const { return children.Count(); }
    // The child at i, or null for an empty child.
    const TextureEvaluator* Child(uint32_t i) const { return i < children.Count() ? children[i].Get() : nullptr; }
    // The child at i; the empty evaluator for an empty child.
    const TextureEvaluator& Layer(uint32_t i) const
    {
        const TextureEvaluator* child = Child(i);
        return child != nullptr ? *child : SharedNullEvaluator();
    }
    // The weight of child i (1 for other types or a missing weight).
    float Weight(uint32_t i) const { return type_ == kWeighted && i < weights.Count() ? weights[i] : 1.0f; }
    // Appends a child (null allowed), sharing its reference; false without memory.
    bool AppendChild(TextureEvaluator* child) { return children.Append(EvaluatorRef(child)); }

    EvaluatorRefArray children;
    // Weighted only: one weight per child, divide by their sum (else clamp
    // to [0, 1]), complement the results.
    Array<float> weights;
    uint8_t normalization = 0;
    uint8_t complement = 0;

protected:
    explicit CompoundEvaluator(uint32_t type) : type_(type) {}
    CompoundEvaluator(const CompoundEvaluator& other) = default;

    // Replaces every entry by its child's own copy (the empty evaluator's
    // for an empty entry, which has none: the entry stays empty).
    void CloneChildren();

private:
    uint32_t type_;
};

}  // namespace mireo
