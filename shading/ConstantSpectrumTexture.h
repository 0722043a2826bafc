#pragma once
// The "Constant Spectrum Texture": one sampled spectrum everywhere.

#include "core/object/TextureObject.h"
#include "shading/ConstantSpectrumEvaluator.h"

namespace mireo {

class ConstantSpectrumTexture : public TextureObject {
public:
    static constexpr const char* kClassName = "Constant Spectrum Texture";

    ConstantSpectrumTexture() = default;
    // A new texture of a copy of the curve, or null.
    static ConstantSpectrumTexture* FromSampledSpectrum(const SpectralCurve& curve);

    String GetClassName() const override { return String(kClassName); }
    void Clone(ObjectRef& out) const override;
    TextureEvaluator* GetEvaluator() override { return &evaluator_; }
    bool SetFromEvaluator(const TextureEvaluator& evaluator) override;

private:
    ConstantSpectrumEvaluator evaluator_;
};

}  // namespace mireo
