#pragma once
// A standalone copy of a texture's evaluator that later edits of the
// texture do not reach, already holding one reference; null when the
// evaluator has no copy or memory is short.

#include "core/object/TextureEvaluator.h"

namespace mireo {

inline TextureEvaluator* StandaloneCopy(const TextureEvaluator& evaluator)
{
    auto* copy = static_cast<TextureEvaluator*>(evaluator.Duplicate());
    if (copy != nullptr) {
        copy->SetCountWord(RefCounted::kFirstReference);
    }
    return copy;
}

}  // namespace mireo
