#pragma once
// Base of the "Weighted Texture", "Combined Texture" and "Synthesis
// Texture": child texture links and the compound evaluator over their
// evaluators (the links outlive the evaluator, which is declared after them).

#include <cstdint>

#include "core/foundation/Array.h"
#include "core/object/TextureObject.h"
#include "shading/CombinedEvaluator.h"
#include "shading/CompoundEvaluator.h"
#include "shading/SynthesisEvaluator.h"
#include "shading/WeightedEvaluator.h"

namespace mireo {

class CompoundTexture : public TextureObject {
public:
    // Links the textures (counted; an empty one stays an empty child), with
    // one weight per texture for the Weighted Texture.
    CompoundTexture(uint32_t type, const Array<ObjectRef>& textures, const Array<float>& weights,
                    bool normalization, bool complement);
    CompoundTexture(const CompoundTexture& other);

    String GetClassName() const override;
    void Clone(ObjectRef& out) const override;
    uint32_t GetChildCount() const override { return links.Count(); }
    uint32_t GetAllChildCount() const override { return links.Count(); }
    const ObjectRef* GetChildSlotConst(uint32_t index) const override
    {
        return index < links.Count() ? &links[index] : nullptr;
    }
    ObjectRef* GetChildSlot(uint32_t index) override { return index < links.Count() ? &links[index] : nullptr; }
    TextureEvaluator* GetEvaluator() override { return &Active(); }
    const CompoundEvaluator& Compound() const { return const_cast<CompoundTexture*>(this)->Active(); }

    Array<ObjectRef> links;

private:
    // The children's evaluators from the links.
    void Rebuild();

    // The evaluator of the texture's type.
    CompoundEvaluator& Active();

    uint32_t type_;
    WeightedEvaluator weighted_;
    CombinedEvaluator combined_;
    SynthesisEvaluator synthesis_;
};

}  // namespace mireo
