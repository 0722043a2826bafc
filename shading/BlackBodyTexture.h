#pragma once
// The "Black Body Texture": the spectrum of a black body at its
// "Temperature" (kelvin), scaled so that its largest value over 380-780 nm
// is 1. The scale is recomputed whenever the temperature is set by name;
// constructors and copies carry it unchanged.

#include "core/object/TextureObject.h"
#include "shading/BlackBodyEvaluator.h"

namespace mireo {

class BlackBodyTexture : public TextureObject {
public:
    static constexpr const char* kClassName = "Black Body Texture";
    static constexpr const char* kRevision = "$Revision: 223 $";

    BlackBodyTexture() = default;
    // A new texture of the temperature (kelvin) and radiance factor, or null.
    static BlackBodyTexture* FromSettings(float kelvin, float factor);

    String GetClassName() const override { return String(kClassName); }
    String GetRevision() const override { return String(kRevision); }
    void Clone(ObjectRef& out) const override;
    StringArray GetParameterNames(ObjectStack* stack) override;
    // "Temperature" as a Real; any value converts (one that does not reads as 0).
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    const TextureEvaluator* GetEvaluatorConst() const override { return &evaluator_; }
    TextureEvaluator* GetEvaluator() override { return &evaluator_; }
    bool SetFromEvaluator(const TextureEvaluator& evaluator) override;
    TextureEvaluator* CreateEvaluator() const override;

    const BlackBodyEvaluator& Evaluator() const { return evaluator_; }

private:
    BlackBodyEvaluator evaluator_;
};

}  // namespace mireo
