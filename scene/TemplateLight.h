#pragma once
// "Template Light": the emittance (kind 19) through which a plug-in's light
// template becomes the emitter of a light. The plug-in supplies the texts,
// parameters, editor layout and component names; the module keeps the
// texture components (paths "./<name>/" or "./Component #<i>/") with their
// evaluators and embeds an emitter of the template type.

#include <cstdint>

#include "kernel/LightTemplate.h"
#include "kernel/TemplateHandle.h"
#include "core/object/Emittance.h"
#include "scene/TemplateLightEmitter.h"
#include "shading/TemplateComponentList.h"

namespace mireo {

class TemplateLight : public Emittance, public TemplateLightEmitter {
public:
    static constexpr const char* kClassName = "Template Light";
    static constexpr const char* kRevision = "$Revision: 1285 $";

    // A new, unreferenced light around the plug-in's light template (a
    // ModuleTemplate*, may be null), which it then owns. Null without memory
    // or when the template's component count is out of range; the object is
    // then not taken.
    static TemplateLight* Create(void* templateObject);
    ~TemplateLight() override;

    String GetClassName() const override;
    String GetRevision() const override;
    String GetDescription() const override;
    void Clone(ObjectRef& out) const override;

    uint32_t GetChildCount() const override;
    const ObjectRef* GetChildSlotConst(uint32_t index) const override;
    ObjectRef* GetChildSlot(uint32_t index) override;
    Object* GetChild(uint32_t index) override;
    String GetChildName(uint32_t index) const override;
    ObjectRef* SetChildByName(const String& name, const ObjectRef& newReference, ObjectKind kind) override;

    StringArray GetMessageNames(ObjectStack* stack) override;
    bool Message(const String& text, ObjectStack* stack) override;

    StringArray GetParameterNames(ObjectStack* stack) override;
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override;
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override;
    String GetParameterHelp(const String& name, ObjectStack* stack) override;
    StringArray GetParameterOptions(const String& name, ObjectStack* stack) override;

    uint32_t GetUiGroupCount() const override;
    String GetUiGroupName(uint32_t group) const override;
    uint32_t GetUiGroupSize(uint32_t group) const override;
    UiItemFlags GetUiItemFlags(uint32_t group, uint32_t entry) const override;
    String GetUiItemName(uint32_t group, uint32_t entry) const override;

    const Emitter* GetEmitterConst() const override;
    Emitter* GetEmitter() override;
    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;
    // The render-time evaluator of component index; null past the count.
    Ref<TextureEvaluator>* GetEvaluatorSlot(uint32_t index);

    // The path of component index: "./<name>/" or "./Component #<i>/".
    String ComponentPath(uint32_t index) const;
    // The component a path names, or -1 (not compared with the count).
    int32_t FindComponentIndex(const String& path) const;
    // The plug-in's template, or the host's default light template.
    const LightTemplate& GetTemplate() const;
    static const LightTemplate& DefaultTemplate();
    bool HasTemplate() const { return handle_ != nullptr; }

    // 0 "Lumens"; copies take it over.
    int32_t unitIndex = 0;

private:
    TemplateLight() = default;
    LightTemplate* MutableTemplate();

    TemplateHandle* handle_ = nullptr;
    TemplateComponentList components_;
};

}  // namespace mireo
