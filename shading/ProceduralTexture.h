#pragma once
// Base of the two-colour procedural textures: the object side of a texture
// whose evaluator (a ProceduralTextureEvaluator member) holds every setting.
// Parameters: "Low Color", "High Color", the pattern's own names, then the
// coordinate group and the adjustment group; three editor groups: the
// pattern's options, "Coordinates" and "Tone Mapping".

#include "core/object/TextureObject.h"
#include "shading/ProceduralTextureEvaluator.h"

namespace mireo {

class ProceduralTexture : public TextureObject {
public:
    ~ProceduralTexture() override;

    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;
    bool GetParameterRange(const String& name, float& minimum, float& maximum, float& step,
                           ObjectStack* stack) override;

    uint32_t GetUiGroupCount() const override { return 3; }
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    const TextureEvaluator* GetEvaluatorConst() const override { return &Evaluator(); }
    TextureEvaluator* GetEvaluator() override { return &Evaluator(); }
    // Only an evaluator of the texture's own type; every setting is copied.
    bool SetFromEvaluator(const TextureEvaluator& evaluator) override;
    // A standalone copy holding one reference; later edits do not reach it.
    TextureEvaluator* CreateEvaluator() const override;

    virtual ProceduralTextureEvaluator& Evaluator() = 0;
    virtual const ProceduralTextureEvaluator& Evaluator() const = 0;

protected:
    // The pattern's own parameters after the two colours, and its editor
    // group name; the pattern's editor group lists the colours and then them.
    virtual void AppendPatternNames(StringArray& out) const;
    virtual const char* OptionsGroupName() const = 0;
    // 1 answered true, 0 answered false, -1 not a pattern name.
    virtual int GetPatternParameter(const String& name, Variant& value) const;
    virtual int SetPatternParameter(const String& name, const Variant& value);
};

}  // namespace mireo
