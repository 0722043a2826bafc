#include "shading/CompoundTexture.h"

#include <new>

namespace mireo {

CompoundTexture::CompoundTexture(uint32_t type, const Array<ObjectRef>& textures, const Array<float>& weights,
                                 bool normalization, bool complement)
    : evaluator_(type)
{
    for (uint32_t i = 0; i < textures.Count(); ++i) {
        links.Append(textures[i]);
        if (type == CompoundEvaluator::kWeighted) evaluator_.weights.Append(i < weights.Count() ? weights[i] : 1.0f);
    }
    evaluator_.normalization = normalization ? 1 : 0;
    evaluator_.complement = complement ? 1 : 0;
    Rebuild();
}

CompoundTexture::CompoundTexture(const CompoundTexture& other)
    : TextureObject(other), links(other.links), evaluator_(other.evaluator_)
{
    Rebuild();
}

String CompoundTexture::GetClassName() const
{
    switch (evaluator_.GetEvaluatorType()) {
    case CompoundEvaluator::kWeighted: return String("Weighted Texture");
    case CompoundEvaluator::kCombined: return String("Combined Texture");
    default: return String("Synthesis Texture");
    }
}

void CompoundTexture::Clone(ObjectRef& out) const { out.ResetNew(new (std::nothrow) CompoundTexture(*this)); }

void CompoundTexture::Rebuild()
{
    evaluator_.children.Destroy();
    for (uint32_t i = 0; i < links.Count(); ++i) {
        Ref<TextureEvaluator> child;
        if (links[i] && links[i]->GetKind() == KindTexture) {
            child.Assign(static_cast<TextureObject&>(*links[i]).GetEvaluator());
        }
        evaluator_.children.Append(child);
    }
}

}  // namespace mireo
