#include "shading/TemplateMaterial.h"

#include <new>

#include "shading/TemplateParameters.h"

namespace mireo {

TemplateMaterial::~TemplateMaterial()
{
    ReleaseTemplate();
}

MaterialTemplate* TemplateMaterial::MutableTemplate()
{
    if (handle_ == nullptr) {
        handle_ = TemplateParameters::HandleForNew(new (std::nothrow) MaterialTemplate());
    }
    return handle_ != nullptr ? static_cast<MaterialTemplate*>(handle_->Get()) : nullptr;
}

void TemplateMaterial::Clone(ObjectRef& out) const
{
    out.Release();
    TemplateMaterial* copy = new (std::nothrow) TemplateMaterial();
    if (copy == nullptr) {
        return;
    }
    static_cast<MaterialObject&>(*copy) = static_cast<const MaterialObject&>(*this);
    copy->componentFlags = componentFlags;
    copy->secondaryFlags = secondaryFlags;
    copy->weight = weight;
    if (!CopyTemplateInto(*copy)) {
        delete copy;
        return;
    }
    out.ResetNew(copy);
}

}  // namespace mireo
