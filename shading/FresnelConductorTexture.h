#pragma once
// The "Fresnel Conductor Texture": a metal's Fresnel reflectance as a
// colour, from n and k entered as RGB triples or read from a measured N-K
// data file.

#include "core/object/TextureObject.h"
#include "shading/FresnelConductorEvaluator.h"

namespace mireo {

class FresnelConductorTexture : public TextureObject {
public:
    static constexpr const char* kClassName = "Fresnel Conductor Texture";
    static constexpr const char* kRevision = "$Revision: 88 $";

    FresnelConductorTexture() = default;
    ~FresnelConductorTexture() override;

    String GetClassName() const override;
    String GetRevision() const override;
    // The label and every setting.
    void Clone(ObjectRef& out) const override;
    // "Index of Refraction" and "Absorption" (RGB values only) and "N-K
    // File" (String or File; a file that cannot be read answers false and
    // leaves n and k, but its name stays).
    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    // The measured data files for "N-K File".
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;

    // One group, "Fresnel Conductor Options", of the three parameters.
    uint32_t GetUiGroupCount() const override { return 1; }
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    const TextureEvaluator* GetEvaluatorConst() const override { return &evaluator_; }
    TextureEvaluator* GetEvaluator() override { return &evaluator_; }
    // Only another conductor evaluator; every member is copied.
    bool SetFromEvaluator(const TextureEvaluator& evaluator) override;
    // A standalone copy holding one reference; later edits do not reach it.
    TextureEvaluator* CreateEvaluator() const override;

    const FresnelConductorEvaluator& Evaluator() const { return evaluator_; }

private:
    FresnelConductorEvaluator evaluator_;
};

}  // namespace mireo
