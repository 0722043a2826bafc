#include "shading/ThinFilmMaterial.h"

#include <new>

#include "core/object/Variant.h"

namespace mireo {

void ThinFilmMaterial::Clone(ObjectRef& out) const { out.ResetNew(new (std::nothrow) ThinFilmMaterial(*this)); }

bool ThinFilmMaterial::GetParameter(const String& name, Variant& value, ObjectStack* stack)
{
    if (name == "Index of Refraction") {
        value = Variant::FromReal(ior);
        return true;
    }
    if (name == "Thickness") {
        value = Variant::FromReal(thickness);
        return true;
    }
    return MaterialObject::GetParameter(name, value, stack);
}

bool ThinFilmMaterial::SetParameter(const String& name, const Variant& value, ObjectStack* stack)
{
    float* field = name == "Index of Refraction" ? &ior : name == "Thickness" ? &thickness : nullptr;
    if (field == nullptr) return MaterialObject::SetParameter(name, value, stack);
    if (!value.GetReal(*field)) return false;
    RaiseRevision();
    return true;
}

}  // namespace mireo
