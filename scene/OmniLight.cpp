#include "scene/OmniLight.h"

#include <new>

namespace mireo {

void OmniLight::Clone(ObjectRef& out) const
{
    out.Release();
    auto* copy = new (std::nothrow) OmniLight(*this);
    if (copy == nullptr) {
        return;
    }
    copy->TakeOwnColorTexture();
    out.InitNew(copy);
}

StringArray OmniLight::GetParameterNames(ObjectStack*)
{
    StringArray names;
    for (const char* name : {"Power", "Efficacy", "Unit", "Attenuation"}) {
        names.Append(String(name));
    }
    return names;
}

}  // namespace mireo
