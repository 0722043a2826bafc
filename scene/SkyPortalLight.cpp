#include "scene/SkyPortalLight.h"

#include <new>

namespace mireo {

void SkyPortalLight::Clone(ObjectRef& out) const
{
    out.Release();
    auto* copy = new (std::nothrow) SkyPortalLight();
    if (copy == nullptr) {
        return;
    }
    copy->GetLabel() = GetLabelConst();
    copy->powerUnit = powerUnit;
    copy->constantAttenuation = constantAttenuation;
    copy->linearAttenuation = linearAttenuation;
    copy->quadraticAttenuation = quadraticAttenuation;
    copy->intensity = intensity;
    copy->sideFlags = sideFlags;
    out.InitNew(copy);
}

}  // namespace mireo
