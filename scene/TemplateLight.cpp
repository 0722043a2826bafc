#include "scene/TemplateLight.h"

#include <new>

#include "shading/TemplateParameters.h"

namespace mireo {

TemplateLight::~TemplateLight()
{
    ReleaseTemplate();
}

const LightTemplate& TemplateLight::DefaultTemplate()
{
    // Never destroyed: lights may outlive static destruction.
    alignas(DefaultLightTemplate) static unsigned char storage[sizeof(DefaultLightTemplate)];
    static const DefaultLightTemplate* object = ::new (storage) DefaultLightTemplate();
    return *object;
}

const LightTemplate& TemplateLight::GetTemplate() const
{
    return handle_ != nullptr ? *static_cast<const LightTemplate*>(handle_->Get()) : DefaultTemplate();
}

LightTemplate* TemplateLight::MutableTemplate()
{
    if (handle_ == nullptr) {
        handle_ = TemplateParameters::HandleForNew(new (std::nothrow) DefaultLightTemplate());
    }
    return handle_ != nullptr ? static_cast<LightTemplate*>(handle_->Get()) : nullptr;
}

void TemplateLight::Clone(ObjectRef& out) const
{
    out.Release();
    TemplateLight* copy = new (std::nothrow) TemplateLight();
    if (copy == nullptr) {
        return;
    }
    static_cast<Object&>(*copy) = static_cast<const Object&>(*this);
    copy->unitIndex = unitIndex;
    copy->constantAttenuation = constantAttenuation;
    copy->linearAttenuation = linearAttenuation;
    copy->quadraticAttenuation = quadraticAttenuation;
    copy->intensity = intensity;
    copy->sideFlags = sideFlags;
    if (!CopyTemplateInto(*copy)) {
        delete copy;
        return;
    }
    out.ResetNew(copy);
}

}  // namespace mireo
