#pragma once
// "Template Material": the material (kind 17) through which a plug-in's
// material template renders. The plug-in supplies the texts, parameters,
// editor layout, component names and scattering functions; the module keeps
// the texture components (paths "./<name>/" or "./Component #<i>/") with
// their evaluators and is its own BSDF.

#include <cstdint>

#include "core/object/MaterialObject.h"
#include "shading/TemplateMaterialBSDF.h"

namespace mireo {

class TemplateMaterial : public MaterialObject, public TemplateMaterialBSDF {
public:
    static constexpr const char* kClassName = "Template Material";
    static constexpr const char* kRevision = "$Revision: 1285 $";

    // A new, unreferenced module around the plug-in's material template (a
    // ModuleTemplate*, may be null), which it then owns. Null without memory
    // or when the template's component count is out of range; the object is
    // then not taken.
    static TemplateMaterial* Create(void* templateObject);
    ~TemplateMaterial() override;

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

    const BSDF* GetBsdfSlotConst() const override;
    BSDF* GetBsdfSlot() override;
    uint32_t GetTextureLinkCount() const override;
    ObjectRef* GetTextureLink(uint32_t index) override;
    void RebuildRenderObjects() override;
    // The render-time evaluator of component index; null past the count.
    Ref<TextureEvaluator>* GetEvaluatorSlot(uint32_t index);

    // The path of component index: "./<name>/" or "./Component #<i>/".
    String ComponentPath(uint32_t index) const;
    // The component a path names, or -1 (not compared with the count).
    int32_t FindComponentIndex(const String& path) const;
    // Whether the module holds a plug-in template (else it reads the default).
    bool HasTemplate() const { return handle_ != nullptr; }

private:
    TemplateMaterial() = default;
    // The template for a change: a module without one first gets a default.
    MaterialTemplate* MutableTemplate();
};

}  // namespace mireo
