#pragma once
// The component through which a template module (material, light or
// texture) reaches its plug-in's functions. The base answers zero to every
// getter; a template module with no plug-in component reads the shared null
// component of its form.

#include <cstdint>

#include "core/object/StaticDefault.h"

namespace mireo {

class TemplateComponent {
public:
    TemplateComponent() = default;
    virtual ~TemplateComponent() = default;

    // A new base component of the same form, owned by the caller.
    virtual TemplateComponent* Clone() const = 0;
    // Getter number index of the plug-in; the base writes and answers zero.
    virtual uint32_t GetValue(uint32_t index, void* out) const
    {
        (void)index;
        (void)out;
        return 0;
    }
};

template <uint32_t Operations>
class TemplateComponentForm : public TemplateComponent {
public:
    // Operations of the form, the destructor and Clone included.
    static constexpr uint32_t kOperationCount = Operations;

    TemplateComponent* Clone() const override { return new TemplateComponentForm(); }
};

using MaterialTemplateComponent = TemplateComponentForm<41>;
using LightTemplateComponent = TemplateComponentForm<37>;
using TextureTemplateComponent = TemplateComponentForm<33>;

inline MaterialTemplateComponent& SharedNullMaterialTemplate()
{
    return SharedDefaultSlot<MaterialTemplateComponent, DefaultRank::SharedNullMaterialTemplate>::Get();
}
inline LightTemplateComponent& SharedNullLightTemplate()
{
    return SharedDefaultSlot<LightTemplateComponent, DefaultRank::SharedNullLightTemplate>::Get();
}
inline TextureTemplateComponent& SharedNullTextureTemplate()
{
    return SharedDefaultSlot<TextureTemplateComponent, DefaultRank::SharedNullTextureTemplate>::Get();
}

}  // namespace mireo
