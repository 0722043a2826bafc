#pragma once
// Render-time form of the bitmap texture: samples the pixel stores of its
// bitmap entry. Its lookup state is counted without locks: an evaluator and
// its copies are made and destroyed by one thread at a time.

#include <cstdint>

#include "core/object/PlainRefCounted.h"
#include "core/object/Ref.h"
#include "shading/BitmapEntry.h"
#include "shading/TextureEvaluator.h"

namespace mireo {

class BitmapEvaluator : public TextureEvaluator {
public:
    static constexpr uint32_t kEvaluatorType = 4;

    BitmapEvaluator() = default;

    uint32_t GetEvaluatorType() const override { return kEvaluatorType; }
    bool IsZero() const override { return false; }
    bool IsConstant() const override { return false; }

    // Released second: the entry, with a locked update.
    Ref<BitmapEntry> entry;
    // Released first, with a plain update.
    Ref<PlainRefCounted> lookupState;
};

}  // namespace mireo
