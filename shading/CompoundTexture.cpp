#include "shading/CompoundTexture.h"

#include <new>

namespace mireo {

CompoundTexture::CompoundTexture(uint32_t type, const Array<ObjectRef>& textures, const Array<float>& weights,
                                 bool normalization, bool complement)
    : type_(type == CompoundEvaluator::kWeighted || type == CompoundEvaluator::kCombined ? type
                                                                                          : CompoundEvaluator::kSynthesis)
{
    CompoundEvaluator& evaluator = Active();
    for (uint32_t i = 0; i < textures.Count(); ++i) {
        links.Append(textures[i]);
        if (type == CompoundEvaluator::kWeighted) evaluator.weights.Append(i < weights.Count() ? weights[i] : 1.0f);
    }
    evaluator.normalization = normalization ? 1 : 0;
    evaluator.complement = complement ? 1 : 0;
    Rebuild();
}

CompoundTexture::CompoundTexture(const CompoundTexture& other)
    : TextureObject(other),
      links(other.links),
      type_(other.type_),
      weighted_(other.weighted_),
      combined_(other.combined_),
      synthesis_(other.synthesis_)
{
    Rebuild();
}

CompoundEvaluator& CompoundTexture::Active()
{
    switch (type_) {
    case CompoundEvaluator::kWeighted: return weighted_;
    case CompoundEvaluator::kCombined: return combined_;
    default: return synthesis_;
    }
}

String CompoundTexture::GetClassName() const
{
    switch (type_) {
    case CompoundEvaluator::kWeighted: return String("Weighted Texture");
    case CompoundEvaluator::kCombined: return String("Combined Texture");
    default: return String("Synthesis Texture");
    }
}

void CompoundTexture::Clone(ObjectRef& out) const { out.ResetNew(new (std::nothrow) CompoundTexture(*this)); }

void CompoundTexture::Rebuild()
{
    CompoundEvaluator& evaluator = Active();
    evaluator.children.Destroy();
    for (uint32_t i = 0; i < links.Count(); ++i) {
        Ref<TextureEvaluator> child;
        if (links[i] && links[i]->GetKind() == KindTexture) {
            child.Assign(static_cast<TextureObject&>(*links[i]).GetEvaluator());
        }
        evaluator.children.Append(child);
    }
}

}  // namespace mireo
