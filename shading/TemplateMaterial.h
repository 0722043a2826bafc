#pragma once
// "Template Material": the material (kind 17) through which a plug-in's
// material template renders. The plug-in supplies the texts, parameters,
// editor layout, component names and scattering functions; the module keeps
// the texture components (paths "./<name>/" or "./Component #<i>/") with
// their evaluators and is its own BSDF.

#include <cstdint>

#include "core/object/MaterialObject.h"
#include "shading/TemplateMaterialBSDF.h"
#include "shading/TemplateModule.h"

namespace mireo {

class TemplateMaterial : public TemplateComponentModule<MaterialObject, TemplateMaterial>,
                         public TemplateMaterialBSDF {
public:
    static constexpr const char* kClassName = "Template Material";
    static constexpr const char* kRevision = "$Revision: 1285 $";
    using TemplateType = MaterialTemplate;

    // A new, unreferenced module around the plug-in's material template (a
    // ModuleTemplate*, may be null), which it then owns. Null without memory
    // or when the template's component count is out of range; the object is
    // then not taken.
    static TemplateMaterial* Create(void* templateObject) { return CreateAround(templateObject); }
    ~TemplateMaterial() override;

    void Clone(ObjectRef& out) const override;

    const BSDF* GetBsdfSlotConst() const override { return this; }
    BSDF* GetBsdfSlot() override { return this; }
    void RebuildRenderObjects() override {}

private:
    friend class TemplateModule<MaterialObject, TemplateMaterial>;
    friend class TemplateComponentModule<MaterialObject, TemplateMaterial>;

    TemplateMaterial() = default;
    // The template for a change: a module without one first gets a default.
    MaterialTemplate* MutableTemplate();
};

}  // namespace mireo
