#pragma once
// "Template Texture": the texture (kind 18) through which a plug-in's
// texture template renders. The plug-in supplies its parameters, editor
// groups and colour, normal and vector evaluations at a texture-space
// point; the module adds the coordinate settings (group "Coordinates") and
// is its own render-time evaluator.

#include <cstdint>

#include "core/object/TextureObject.h"
#include "shading/TemplateModule.h"
#include "shading/TemplateTextureEvaluator.h"

namespace mireo {

class TemplateTexture : public TemplateModule<TextureObject, TemplateTexture> {
public:
    static constexpr const char* kClassName = "Template Texture";
    static constexpr const char* kRevision = "$Revision: 1326 $";
    // The items of the "Coordinates" group.
    static constexpr uint32_t kCoordinateItems = 9;
    using TemplateType = TextureTemplate;

    // A new, unreferenced texture around the plug-in's texture template (a
    // ModuleTemplate*, may be null), which it then owns; null without memory
    // (the object is then not taken).
    static TemplateTexture* Create(void* templateObject);

    void Clone(ObjectRef& out) const override;

    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;

    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    const TextureEvaluator* GetEvaluatorConst() const override;
    TextureEvaluator* GetEvaluator() override;
    // Takes the settings and a share of the template of a template
    // evaluator; false (nothing changed) for another evaluator type.
    bool SetFromEvaluator(const TextureEvaluator& evaluator) override;
    // A new standalone evaluator with a copy of the settings, sharing the
    // template object; empty without memory.
    void CreateEvaluator(Ref<TextureEvaluator>& out) const;

    const TemplateTextureEvaluator& Evaluator() const { return evaluator_; }
    TemplateTextureEvaluator& Evaluator() { return evaluator_; }

private:
    friend class TemplateModule<TextureObject, TemplateTexture>;

    TemplateTexture();
    const TextureTemplate& GetTemplate() const { return evaluator_.GetTemplate(); }
    // The template for a change: a texture without one first gets a default.
    TextureTemplate* MutableTemplate();

    TemplateTextureEvaluator evaluator_;
};

}  // namespace mireo
