#pragma once
// Intermediate base of the material BSDFs: the material's bump or
// normal-map evaluator, released with the BSDF.

#include "core/object/Ref.h"
#include "core/object/BSDF.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class BsdfWithReference : public BSDF {
public:
    BsdfWithReference() = default;

    Ref<TextureEvaluator> bumpMap;
};

}  // namespace mireo
