#pragma once
// The "Black Body Texture": a black body of a temperature as a colour.

#include "core/object/TextureObject.h"
#include "shading/BlackBodyEvaluator.h"

namespace mireo {

class BlackBodyTexture : public TextureObject {
public:
    static constexpr const char* kClassName = "Black Body Texture";

    BlackBodyTexture() = default;
    // A new texture of the temperature (kelvin) and radiance factor, or null.
    static BlackBodyTexture* FromSettings(float kelvin, float factor);

    String GetClassName() const override { return String(kClassName); }
    void Clone(ObjectRef& out) const override;
    TextureEvaluator* GetEvaluator() override { return &evaluator_; }
    bool SetFromEvaluator(const TextureEvaluator& evaluator) override;

private:
    BlackBodyEvaluator evaluator_;
};

}  // namespace mireo
