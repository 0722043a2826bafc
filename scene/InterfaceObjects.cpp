#include "scene/InterfaceObjects.h"

#include <new>

#include "core/object/Appearance.h"
#include "core/object/Model.h"

namespace mireo {

void EnsureAppearance(ObjectRef& slot)
{
    if (!slot) {
        slot.InitNew(new (std::nothrow) Appearance());
    }
}

void EnsureModel(ObjectRef& slot)
{
    if (!slot) {
        slot.InitNew(new (std::nothrow) Model());
    }
}

}  // namespace mireo
