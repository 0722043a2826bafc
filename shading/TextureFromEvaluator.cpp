#include "shading/TextureFromEvaluator.h"

#include <new>
#include <utility>

#include "core/foundation/Array.h"
#include "core/object/TextureObject.h"
#include "shading/BitmapEvaluator.h"
#include "shading/BitmapTexture.h"
#include "shading/BlackBodyTexture.h"
#include "shading/CompoundTexture.h"
#include "shading/ConstantEvaluator.h"
#include "shading/ConstantSpectrumTexture.h"
#include "shading/ConstantTexture.h"

namespace mireo {

namespace {

bool FromRegisteredClass(ObjectRef& out, const TextureEvaluator& evaluator, const TextureClassSource& classes)
{
    const uint32_t type = evaluator.GetEvaluatorType();
    for (int32_t index = classes.NextTextureClass(-1); index != -1; index = classes.NextTextureClass(index)) {
        ObjectRef candidate;
        classes.CreateTexture(index, candidate);
        if (!candidate || candidate->GetKind() != KindTexture) candidate.InitNew(new (std::nothrow) TextureObject());
        if (!candidate) continue;
        auto& texture = static_cast<TextureObject&>(*candidate);
        const TextureEvaluator* own = texture.GetEvaluator();
        if (own != nullptr && own->GetEvaluatorType() == type) {
            texture.SetFromEvaluator(evaluator);
            out = std::move(candidate);
            return true;
        }
    }
    return false;
}

void FromCompound(ObjectRef& out, const CompoundEvaluator& compound, const TextureClassSource* classes,
                  bool skipTrivial)
{
    const uint32_t type = compound.GetEvaluatorType();
    const bool weighted = type == CompoundEvaluator::kWeighted;
    Array<ObjectRef> textures;
    Array<float> weights;
    for (uint32_t i = 0; i < compound.children.Count(); ++i) {
        if (weighted && skipTrivial && compound.Weight(i) == 0.0f) continue;
        const TextureEvaluator* child = compound.Child(i);
        ObjectRef t;
        CreateTextureFromEvaluator(t, child != nullptr ? *child : SharedNullEvaluator(), classes, skipTrivial);
        if (skipTrivial && !t) continue;
        textures.Append(t);
        if (weighted) weights.Append(compound.Weight(i));
    }
    if (skipTrivial && textures.Count() == 0) return;
    if (skipTrivial && textures.Count() == 1 && !(weighted && compound.complement != 0)) {
        out = textures[0];
        return;
    }
    out.ResetNew(new (std::nothrow) CompoundTexture(type, textures, weights, compound.normalization != 0,
                                                    compound.complement != 0));
}

}  // namespace

void CreateTextureFromEvaluator(ObjectRef& out, const TextureEvaluator& evaluator, const TextureClassSource* classes,
                                bool skipTrivial)
{
    out.Release();
    if (evaluator.IsProcedural() && classes != nullptr && FromRegisteredClass(out, evaluator, *classes)) return;
    switch (evaluator.GetEvaluatorType()) {
    case ConstantEvaluator::kEvaluatorType: {
        const float* rgb = static_cast<const ConstantEvaluator&>(evaluator).Rgb();
        if (skipTrivial && rgb[0] == 0.0f && rgb[1] == 0.0f && rgb[2] == 0.0f) return;
        out.ResetNew(ConstantTexture::FromRGB(rgb));
        return;
    }
    case BlackBodyEvaluator::kEvaluatorType: {
        const auto& body = static_cast<const BlackBodyEvaluator&>(evaluator);
        out.ResetNew(BlackBodyTexture::FromSettings(body.temperature, body.radiance));
        return;
    }
    case ConstantSpectrumEvaluator::kEvaluatorType:
        out.ResetNew(
            ConstantSpectrumTexture::FromSampledSpectrum(static_cast<const ConstantSpectrumEvaluator&>(evaluator).curve));
        return;
    case BitmapEvaluator::kEvaluatorType:
        out.ResetNew(new (std::nothrow) BitmapTexture(static_cast<const BitmapEvaluator&>(evaluator)));
        return;
    case CompoundEvaluator::kWeighted:
    case CompoundEvaluator::kCombined:
    case CompoundEvaluator::kSynthesis:
        FromCompound(out, static_cast<const CompoundEvaluator&>(evaluator), classes, skipTrivial);
        return;
    default: return;
    }
}

void CreateTextureFromEvaluatorRef(ObjectRef& out, const Ref<TextureEvaluator>* evaluator,
                                   const TextureClassSource* classes, bool skipTrivial)
{
    out.Release();
    if (evaluator == nullptr) return;
    CreateTextureFromEvaluator(out, *evaluator ? **evaluator : SharedNullEvaluator(), classes, skipTrivial);
}

}  // namespace mireo
