#pragma once
// The "Constant Spectrum Texture": one sampled spectrum everywhere, its
// "Color" a Spectrum value.

#include "core/object/TextureObject.h"
#include "shading/ConstantSpectrumEvaluator.h"

namespace mireo {

class ConstantSpectrumTexture : public TextureObject {
public:
    static constexpr const char* kClassName = "Constant Spectrum Texture";
    static constexpr const char* kRevision = "$Revision: 223 $";

    ConstantSpectrumTexture() = default;
    // A new texture of a copy of the curve, or null.
    static ConstantSpectrumTexture* FromSampledSpectrum(const SpectralCurve& curve);

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    void Clone(ObjectRef& out) const override;
    StringArray GetParameterNames(ObjectStack* stack) override;
    // "Color": Spectrum values only; other types are refused unchanged.
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    const TextureEvaluator* GetEvaluatorConst() const override { return &evaluator_; }
    TextureEvaluator* GetEvaluator() override { return &evaluator_; }
    bool SetFromEvaluator(const TextureEvaluator& evaluator) override;
    TextureEvaluator* CreateEvaluator() const override;

    const SpectralCurve& Curve() const { return evaluator_.curve; }

private:
    ConstantSpectrumEvaluator evaluator_;
};

}  // namespace mireo
