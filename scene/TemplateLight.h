#pragma once
// "Template Light": the emittance (kind 19) through which a plug-in's light
// template becomes the emitter of a light. The plug-in supplies the texts,
// parameters, editor layout and component names; the module keeps the
// texture components (paths "./<name>/" or "./Component #<i>/") with their
// evaluators and embeds an emitter of the template type.

#include <cstdint>

#include "core/runtime/LightTemplate.h"
#include "core/runtime/TemplateHandle.h"
#include "core/object/Emittance.h"
#include "scene/TemplateLightEmitter.h"
#include "shading/TemplateComponentList.h"
#include "shading/TemplateModule.h"

namespace mireo {

class TemplateLight : public TemplateComponentModule<Emittance, TemplateLight>, public TemplateLightEmitter {
public:
    static constexpr const char* kClassName = "Template Light";
    static constexpr const char* kRevision = "$Revision: 1285 $";
    using TemplateType = LightTemplate;

    // A new, unreferenced light around the plug-in's light template (a
    // ModuleTemplate*, may be null), which it then owns. Null without memory
    // or when the template's component count is out of range; the object is
    // then not taken.
    static TemplateLight* Create(void* templateObject) { return CreateAround(templateObject); }
    ~TemplateLight() override;

    void Clone(ObjectRef& out) const override;

    const Emitter* GetEmitterConst() const override { return this; }
    Emitter* GetEmitter() override { return this; }

    // The plug-in's template, or the host's default light template.
    const LightTemplate& GetTemplate() const;
    static const LightTemplate& DefaultTemplate();

    // 0 "Lumens"; copies take it over.
    int32_t unitIndex = 0;

private:
    friend class TemplateModule<Emittance, TemplateLight>;
    friend class TemplateComponentModule<Emittance, TemplateLight>;

    TemplateLight() = default;
    LightTemplate* MutableTemplate();

    TemplateHandle* handle_ = nullptr;
    TemplateComponentList components_;
};

}  // namespace mireo
