#pragma once
// The BSDF of "Basic Material": an outer BSDF with four textures around its
// coated BSDF, whose refractive index it answers.

#include <cstdint>

#include "core/object/Ref.h"
#include "core/object/BSDF.h"
#include "shading/BasicCoatBSDF.h"
#include "core/object/TextureEvaluator.h"

namespace mireo {

class BasicBSDF : public BSDF {
public:
    static constexpr uint32_t kType = 16;
    static constexpr uint32_t kTextureCount = 4;

    BasicBSDF() = default;

    uint32_t GetType() const override { return kType; }
    float GetIndexOfRefraction() const override { return coat.GetIndexOfRefraction(); }

    // Destroyed after the textures, which are released last first.
    BasicCoatBSDF coat;
    Ref<TextureEvaluator> textures[kTextureCount];
};

}  // namespace mireo
