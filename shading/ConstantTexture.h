#pragma once
// The Constant Texture: one RGB colour everywhere, kept with the constant
// evaluator built from it.

#include "core/object/TextureObject.h"
#include "shading/ConstantEvaluator.h"

namespace mireo {

class ConstantTexture : public TextureObject {
public:
    static constexpr const char* kClassName = "Constant Texture";

    ConstantTexture() = default;
    ConstantTexture(float red, float green, float blue) : evaluator_(red, green, blue) {}
    // A Constant Texture of the colour (red, green, blue).
    static ConstantTexture* FromRGB(const float rgb[3]);
    ~ConstantTexture() override;

    String GetClassName() const override;
    String GetRevision() const override;
    // "Color": the entered colour as an RGB value; only RGB values are taken.
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    // Both colour triples of a constant evaluator, as they are.
    bool SetFromEvaluator(const TextureEvaluator& evaluator) override;
    TextureEvaluator* CreateEvaluator() const override;
    // The label and the colour.
    void Clone(ObjectRef& out) const override;
    const TextureEvaluator* GetEvaluatorConst() const override;
    TextureEvaluator* GetEvaluator() override;

    // The colour of the referenced Constant Texture, red, green, blue. An
    // empty reference or a texture of another class gives black.
    static void GetColor(float out[3], const ObjectRef& texture);

private:
    ConstantEvaluator evaluator_;
};

// A new Constant Texture of the colour in its only reference; empty when it
// cannot be made.
void MakeConstantTexture(ObjectRef& out, const float rgb[3]);

}  // namespace mireo
