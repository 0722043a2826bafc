#include "shading/CompoundEvaluator.h"

#include <new>

#include "shading/CombinedEvaluator.h"
#include "shading/SynthesisEvaluator.h"
#include "shading/WeightedEvaluator.h"

namespace mireo {

CompoundEvaluator* CompoundEvaluator::Create(uint32_t type)
{
    switch (type) {
    case kWeighted: return new (std::nothrow) WeightedEvaluator();
    case kCombined: return new (std::nothrow) CombinedEvaluator();
    case kSynthesis: return new (std::nothrow) SynthesisEvaluator();
    default: return nullptr;
    }
}

void CompoundEvaluator::CloneChildren()
{
    for (uint32_t i = 0; i < children.Count(); ++i) {
        children[i].ResetNew(static_cast<TextureEvaluator*>(Layer(i).Duplicate()));
    }
}

}  // namespace mireo
